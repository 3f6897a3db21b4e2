// Find and replace over the page texts: width folding, places of matches,
// and replacements refused for pages they would make too long.
#include <gtest/gtest.h>

#include <tuple>

#include "app/messages.h"
#include "core/editor/find_replace.h"
#include "core/text/display_lines.h"
#include "core/scenario/page_operations.h"
#include "core/scenario/page_operations_fixture.h"

namespace kestrel {
namespace {

using Ints = std::vector<int>;
using Ranges = std::vector<std::pair<size_t, size_t>>;

TEST(FindInText, FoldsFullAndHalfWidthFormsWhenAsked) {
  struct Case {
    const char* text;
    const char* needle;
    bool fold;
    Ranges found;
  };
  const Case cases[] = {
      {"ABCABC", "BC", false, {{1, 3}, {4, 6}}},
      {"aaaa", "aa", false, {{0, 2}, {2, 4}}},
      {"Ａlice", "Alice", false, {}},
      {"Ａlice", "Alice", true, {{0, 7}}},
      {"Alice", "Ａｌｉｃｅ", true, {{0, 5}}},
      {"ｶﾞｰﾃﾞﾝ", "ガーデン", true, {{0, 18}}},
      {"ガーデン", "ｶﾞｰﾃﾞﾝ", true, {{0, 12}}},
      {"ｶﾞｰﾃﾞﾝ", "カ", true, {}},  // half of a voiced letter is no match
      {"ﾊﾟﾝとﾊﾞﾝ", "パン", true, {{0, 9}}},
      {"一　二", "一 二", true, {{0, 9}}},
      {"ｶ", "カ", true, {{0, 3}}},
      {"anything", "", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.needle);
    EXPECT_EQ(FindInText(c.text, c.needle, {c.fold}), c.found);
  }
}

Grid Story() {
  Grid t = testing::PageTable({1, 3, 1});
  t.SetCell(col::kTxtType, 0, "1");
  t.SetCell(col::kText, 1, "アリスは言った。\\nＡｌｉｃｅ");
  // Page 2: sections end after lines 1 and 2.
  t.SetCell(col::kText, 2, "一行目Alice\\n二行目\\n三行目 Alice と Alice");
  t.SetCell(col::kText, 5, "");
  return t;
}

TEST(FindInPages, GivesPageSectionAndDisplayLineOfEveryMatch) {
  const Grid t = Story();
  const auto plain = FindInPages(t, "Alice", {});
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0], (TextMatch{2, 2, 1, 1, 9, 14}));
  EXPECT_EQ(plain[1].section, 3);
  EXPECT_EQ(plain[1].line, 3);
  EXPECT_EQ(plain[2].page, 2);
  const auto folded = FindInPages(t, "alice", {true});
  EXPECT_TRUE(folded.empty());  // folding is about width, not case
  const auto wide = FindInPages(t, "Alice", {true});
  ASSERT_EQ(wide.size(), 4u);
  EXPECT_EQ(wide[0].page, 1);
  EXPECT_EQ(wide[0].line, 2);
  EXPECT_EQ(DisplayLineText("一行目Alice\n二行目", 2), "二行目");
  for (const auto& [text, pos, line] : {std::tuple{"ab\ncd", 0, "ab"},
                                        {"ab\ncd", 2, "ab"},
                                        {"ab\ncd", 3, "cd"},
                                        {"\ncd", 0, ""},
                                        {"\ncd", 1, "cd"},
                                        {"ab\n", 3, ""}}) {
    EXPECT_EQ(WrittenLineAt(text, pos), line) << text << " at " << pos;
  }

  // A line wrapped by the 52-cell rule counts as two display lines.
  Grid wrapped = testing::PageTable({1});
  wrapped.SetCell(col::kText, 1, std::string(52, 'x') + "Alice");
  const auto onWrap = FindInPages(wrapped, "Alice", {});
  ASSERT_EQ(onWrap.size(), 1u);
  EXPECT_EQ(onWrap[0].line, 2);
}

TEST(ReplaceInPages, ReplacesEveryMatchAndRefusesPagesThatWouldGrowTooLong) {
  Grid t = Story();
  // Four-line display: page 2 has three lines; a replacement that wraps
  // its last line makes five.
  t.SetCell(col::kTxtType, 0, "0");
  t.SetCell(col::kText, 3, "");
  const std::string longName(60, 'Z');
  const auto outcome = ReplaceInPages(t, "Alice", longName, {true});
  ASSERT_TRUE(outcome) << Message(outcome);
  EXPECT_EQ(outcome->replaced, 1);
  EXPECT_EQ(outcome->changedPages, Ints{1});
  EXPECT_EQ(outcome->refusedPages, Ints{2});
  EXPECT_EQ(t.Cell(col::kText, 1), "アリスは言った。\\n" + longName);
  EXPECT_EQ(t.Cell(col::kText, 2), "一行目Alice\\n二行目\\n三行目 Alice と Alice");
  EXPECT_EQ(RefusedPagesText(outcome->refusedPages),
            "長くなりすぎるため置換しなかったページ: 2");

  // A short replacement fits; only the given match when one is named.
  const auto matches = FindInPages(t, "Alice", {});
  ASSERT_EQ(matches.size(), 3u);
  const auto one = ReplaceInPages(t, "Alice", "アリス", {}, &matches[1]);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->replaced, 1);
  EXPECT_EQ(t.Cell(col::kText, 2), "一行目Alice\\n二行目\\n三行目 アリス と Alice");
}

TEST(ReplaceInPages, RefusesReplacementsAProjectCannotStoreWithoutChangingAnything) {
  Grid t = Story();
  const Grid before = t;
  for (const char* replacement : {"😀", "a\\nb", "a\nb"}) {
    EXPECT_FALSE(ReplaceInPages(t, "Alice", replacement, {}));
    EXPECT_EQ(t, before);
  }
  // The longest page text a project may store.
  Grid full = testing::PageTable({1});
  full.SetCell(col::kTxtType, 0, "1");
  full.SetCell(col::kText, 1, std::string(995, 'a') + "Bob");
  const auto outcome = ReplaceInPages(full, "Bob", "Robert", {});
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->refusedPages, Ints{1});
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// The quick search over stored texts and the one over converted texts agree.
TEST(FindInPages, StoredAndConvertedSearchesAgree) {
  Grid t = testing::PageTable({1, 1});
  t.SetCell(col::kText, 1, "n\\nnn\\n\\nan\\nb");
  t.SetCell(col::kText, 2, "aaa\\naa");
  for (const char* needle : {"n", "nn", "an", "b", "a", "aa", "x"}) {
    SCOPED_TRACE(needle);
    // A needle with a line break takes the converted search.
    const auto quick = FindInPages(t, needle, {});
    std::vector<TextMatch> converted;
    for (int row : {1, 2}) {
      const std::string text = PageTextFromStored(t.Cell(col::kText, row));
      for (const auto& [b, e] : FindInText(text, needle, {})) {
        TextMatch m{row, row, 1, 1, b, e};
        PlaceMatch(t, m);
        converted.push_back(m);
      }
    }
    EXPECT_EQ(quick, converted);
    auto unplaced = FindInPages(t, needle, {}, false);
    for (TextMatch& m : unplaced) PlaceMatch(t, m);
    EXPECT_EQ(unplaced, converted);
  }
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// The quick bound is never below the lines the display-line rule lays out.
TEST(DisplayLinesAtMost, NeverBelowTheLaidOutLines) {
  const char* const pieces[] = {"a", " ", "　", "あ", "ｶ", "ﾞ", "カ", "\t", "\n", "ﾟ", "漢字",
                                "\xEF\xBE\xA0" /* half-width Hangul filler */, "€"};
  uint32_t seed = 12345;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = static_cast<int>(seed % 400);
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245 + 12345;
      text += pieces[(seed >> 16) % std::size(pieces)];
    }
    seed = seed * 1103515245 + 12345;
    ASSERT_GE(DisplayLinesAtMost(text), DisplayLineSpans(text).size()) << text;
  }
}

}  // namespace
}  // namespace kestrel
