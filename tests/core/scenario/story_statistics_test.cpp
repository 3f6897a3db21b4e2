// Story statistics and the estimated reading time.
#include <gtest/gtest.h>

#include "core/scenario/page_operations_fixture.h"
#include "core/scenario/story_statistics.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

TEST(StoryStatistics, CountsPagesSectionsCharactersAndTheReadingTime) {
  Grid t = testing::PageTable({2, 1});
  // Page 1: section 1 is line 1 (3 characters), section 2 line 2 (2);
  // page 2 has no text.
  t.SetCell(col::kText, 1, "あいう\\nえお");
  t.SetCell(col::kSectionPoints, 1, "10");
  t.SetCell(col::kTxtSpeed, 1, "10");
  t.SetCell(col::kTxtSpeed, 2, "20");
  t.SetCell(col::kText, 3, "");
  const StoryStatistics stats = ComputeStoryStatistics(t);
  EXPECT_EQ(stats.pages, 2);
  EXPECT_EQ(stats.sections, 3);
  EXPECT_EQ(stats.characters, 5);
  EXPECT_EQ(stats.readingMs, (3 * (10 + 40) + 1500) + (2 * (20 + 40) + 1500) + 1500);
}

TEST(StoryStatistics, SectionsEndAfterDisplayLinesNotWrittenLines) {
  Grid t = testing::PageTable({3, 2});
  // Page 1: display lines x*52, x*8, yy, zzz; sections end after lines 2
  // and 3. Page 2: its first section is "ab", the second the rest.
  t.SetCell(col::kText, 1, std::string(60, 'x') + "\\nyy\\nzzz");
  t.SetCell(col::kSectionPoints, 1, "230");
  t.SetCell(col::kText, 4, "ab\\ncd\\nef");
  t.SetCell(col::kSectionPoints, 4, "10");
  for (int r = 1; r <= 5; ++r) t.SetCell(col::kTxtSpeed, r, IntToText(r));
  const auto section = [](int chars, int speed) { return chars * (speed + 40) + 1500; };
  const StoryStatistics stats = ComputeStoryStatistics(t);
  EXPECT_EQ(stats.characters, 65 + 6);
  EXPECT_EQ(stats.readingMs,
            section(60, 1) + section(2, 2) + section(3, 3) + section(2, 4) + section(4, 5));
}

// The characters are counted eight bytes at a time: every length around
// the words, every kind of character and break at every place in a word.
TEST(StoryStatistics, CharactersAreCountedWhateverTheirPlaceInTheText) {
  const struct {
    std::string piece;
    int characters;
  } pieces[] = {{"a", 1}, {"é", 1}, {"あ", 1}, {"ｶ", 1}, {"\\n", 0}, {"😀", 1}, {" ", 1}};
  for (size_t lead = 0; lead < 9; ++lead) {
    for (const auto& p : pieces) {
      for (int times = 1; times <= 9; ++times) {
        std::string text(lead, 'x');
        int expected = static_cast<int>(lead);
        for (int k = 0; k < times; ++k) {
          text += p.piece;
          expected += p.characters;
        }
        Grid t = testing::PageTable({1});
        t.SetCell(col::kText, 1, text);
        EXPECT_EQ(ComputeStoryStatistics(t).characters, expected)
            << lead << " x, then " << times << " of " << p.piece;
      }
    }
  }
  // Long texts too: thousands of words.
  for (const int times : {255, 256, 1000, 3001}) {
    std::string text;
    for (int k = 0; k < times; ++k) text += "あa\\nｶ";
    Grid t = testing::PageTable({1});
    t.SetCell(col::kText, 1, text);
    EXPECT_EQ(ComputeStoryStatistics(t).characters, 3 * times) << times;
  }
}

// Stored texts keep a break as a backslash and "n"; other backslashes are
// characters, and a real break (never written by the program) is a break.
TEST(StoryStatistics, StoredBreaksAndBackslashes) {
  const auto section = [](int chars, int speed) { return chars * (speed + 40) + 1500; };
  const struct {
    const char* stored;
    const char* points;
    int characters;
    int64_t readingMs;
  } cases[] = {
      {"ab\\\\nc\\nd", "10", 5, section(3, 10) + section(2, 20)},  // "ab\", "c", "d"
      {"ab\ncd", "10", 4, section(2, 10) + section(2, 20)},
      {"ab\\ncd", "30", 4, section(4, 10) + section(0, 20)},  // fewer lines than the point
      {"\\n\\nab", "20", 2, section(0, 10) + section(2, 20)},
      {"ab\\", "10", 3, section(3, 10) + section(0, 20)},
  };
  for (const auto& c : cases) {
    Grid t = testing::PageTable({2});
    t.SetCell(col::kText, 1, c.stored);
    t.SetCell(col::kSectionPoints, 1, c.points);
    t.SetCell(col::kTxtSpeed, 1, "10");
    t.SetCell(col::kTxtSpeed, 2, "20");
    const StoryStatistics stats = ComputeStoryStatistics(t);
    EXPECT_EQ(stats.characters, c.characters) << c.stored;
    EXPECT_EQ(stats.readingMs, c.readingMs) << c.stored;
  }
}

TEST(StoryStatistics, ReadingTimeInWords) {
  EXPECT_EQ(ReadingTimeText(0), "0秒");
  EXPECT_EQ(ReadingTimeText(11'600), "12秒");
  EXPECT_EQ(ReadingTimeText(59'600), "1分");
  EXPECT_EQ(ReadingTimeText(89'000), "1分");
  EXPECT_EQ(ReadingTimeText(90'000), "2分");
  EXPECT_EQ(ReadingTimeText(3'720'000), "1時間2分");
}

}  // namespace
}  // namespace kestrel
