// Story statistics and the estimated reading time.
#include <gtest/gtest.h>

#include "scenario/page_operations_fixture.h"
#include "scenario/story_statistics.h"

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
