// Deleting and inserting pages on the page table, and the overflow split.
#include <gtest/gtest.h>

#include "app/messages.h"
#include "core/scenario/page_operations.h"
#include "core/scenario/page_operations_fixture.h"
#include "core/text/display_lines.h"

namespace kestrel {
namespace {

using testing::PageTable;
using testing::SectionColumn;
using Strings = std::vector<std::string>;

TEST(DeletePageRows, KeepsPagesConsecutiveAndPutsTheEditorOnTheNextPage) {
  struct Case {
    const char* name;
    int pageTopRow;
    Strings rows;  // column 0 of the section rows after the delete
    Strings pages;
    PagePlace place;
  };
  // Pages of 2, 1 and 3 sections: rows 1-2, 3, 4-6.
  const Case cases[] = {
      {"page 1", 1, {"p2s1", "p3s1", "p3s2", "p3s3"}, {"1", "2", "2", "2"}, {1, 1}},
      {"middle page",
       3,
       {"p1s1", "p1s2", "p3s1", "p3s2", "p3s3"},
       {"1", "1", "2", "2", "2"},
       {3, 3}},
      {"last page", 4, {"p1s1", "p1s2", "p2s1"}, {"1", "1", "2"}, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid t = PageTable({2, 1, 3});
    const auto place = DeletePageRows(t, c.pageTopRow);
    ASSERT_TRUE(place) << Message(place);
    EXPECT_EQ(*place, c.place);
    EXPECT_EQ(SectionColumn(t, col::kBgp), c.rows);
    EXPECT_EQ(SectionColumn(t, col::kPage), c.pages);
    EXPECT_EQ(t.Cell(col::kPageCount, 1), "2");
  }
}

TEST(DeletePageRows, LastPageOfSeveralSectionsLandsOnTheFirstRowOfTheNewLastPage) {
  Grid t = PageTable({1, 3, 2});
  const auto place = DeletePageRows(t, 5);
  ASSERT_TRUE(place);
  EXPECT_EQ(*place, (PagePlace{2, 2}));
  EXPECT_EQ(t.RowCount(), 5);
  EXPECT_EQ(t.Cell(col::kPageCount, 1), "2");
}

TEST(DeletePageRows, RefusesTheOnlyPageAndDamagedNumbersWithoutChangingAnything) {
  Grid only = PageTable({3});
  const Grid onlyBefore = only;
  EXPECT_FALSE(DeletePageRows(only, 1));
  EXPECT_EQ(only, onlyBefore);

  Grid t = PageTable({1, 1, 1});
  t.SetCell(col::kPage, 3, "x");
  const Grid before = t;
  const auto result = DeletePageRows(t, 1);
  EXPECT_FALSE(result);
  EXPECT_NE(Message(result).find("'x'"), std::string::npos);
  EXPECT_EQ(t, before);

  t = PageTable({1, 1});
  t.SetCell(col::kPageCount, 1, "");
  EXPECT_FALSE(DeletePageRows(t, 2));
  EXPECT_EQ(t.RowCount(), 3);
}

TEST(InsertPageRow, AddsAnEmptyPageAfterTheCurrentOneAndRenumbersTheRest) {
  Grid t = PageTable({1, 2, 1});
  // The current row is section 2 of page 2, a shared row.
  t.SetCell(col::kWindowColor, 3, "255");
  t.SetCell(col::kWindowAlpha, 3, "40");
  t.SetCell(col::kTxtSpeed, 3, "10");
  t.SetCell(col::kActionSpeed, 3, "60");
  t.SetCell(col::kActionWait, 3, "70");
  const auto row = InsertPageRow(t, 2, 3);
  ASSERT_TRUE(row);
  EXPECT_EQ(*row, 4);
  EXPECT_EQ(SectionColumn(t, col::kBgp), (Strings{"p1s1", "p2s1", "p2s2", "", "p3s1"}));
  EXPECT_EQ(SectionColumn(t, col::kPage), (Strings{"1", "2", "2", "3", "4"}));
  EXPECT_EQ(t.Cell(col::kPageCount, 1), "4");

  const std::vector<std::pair<int, const char*>> filled = {
      {col::kStageColor, "202"},  // the current page's last section
      {col::kEffectColor, "0"},   {col::kEffectBar, "0"},    {col::kSectionPoints, "0"},
      {col::kSection, "1"},       {col::kSectionCount, "1"}, {col::kPage, "3"},
      {col::kWindowColor, "255"}, {col::kWindowAlpha, "40"}, {col::kTxtSpeed, "10"},
      {col::kActionSpeed, "60"},  {col::kActionWait, "70"}};
  for (int c = 0; c < col::kPageColumns; ++c) {
    std::string expected;
    for (const auto& [column, value] : filled) {
      if (column == c) expected = value;
    }
    EXPECT_EQ(t.Cell(c, 4), expected) << "column " << c;  // the flag stays empty: shared
  }
}

// The new page is shared: from a row with options of its own ("1", or the
// "0" of an appended page) it takes the values of the first shared row,
// also when that row lies after it; with no shared row, the current row's.
TEST(InsertPageRow, FromAnOwnRowTheNewPageTakesTheSharedValues) {
  const int kOptionColumns[] = {col::kWindowColor, col::kWindowAlpha, col::kTxtSpeed,
                                col::kActionSpeed, col::kActionWait};
  struct Case {
    const char* name;
    Strings flags;  // of pages 1 .. 3
    int pageTopRow;
    int sourceRow;  // after the insert
  };
  const Case cases[] = {
      {"own, shared before", {"", "1", ""}, 2, 1},
      {"appended, shared before", {"", "0", ""}, 2, 1},
      {"own, shared only after", {"1", "1", ""}, 2, 4},
      {"shared current row", {"1", "", ""}, 2, 2},
      {"no shared row", {"1", "1", "0"}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid t = PageTable({1, 1, 1});
    for (int r = 1; r <= 3; ++r) {
      t.SetCell(col::kOwnOptions, r, c.flags[r - 1]);
      for (int column : kOptionColumns) t.SetCell(column, r, std::to_string(r * 10 + column));
    }
    ASSERT_TRUE(InsertPageRow(t, c.pageTopRow, c.pageTopRow));
    EXPECT_EQ(t.Cell(col::kOwnOptions, 3), "");
    for (int column : kOptionColumns) {
      EXPECT_EQ(t.Cell(column, 3), t.Cell(column, c.sourceRow)) << "column " << column;
    }
  }
}

TEST(InsertPageRow, AfterTheLastPageTheNewPageIsTheLast) {
  Grid t = PageTable({1, 3});
  const auto row = InsertPageRow(t, 2, 2);
  ASSERT_TRUE(row);
  EXPECT_EQ(*row, 5);
  EXPECT_EQ(SectionColumn(t, col::kPage), (Strings{"1", "2", "2", "2", "3"}));
  EXPECT_EQ(t.Cell(col::kPageCount, 1), "3");

  t.SetCell(col::kPage, 5, "?");
  const Grid before = t;
  EXPECT_FALSE(InsertPageRow(t, 1, 1));
  EXPECT_EQ(t, before);
}

// Text of `count` lines "line1" .. "lineN", joined by line breaks.
std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? "\n" : "") + ("line" + std::to_string(i));
  return text;
}

TEST(SplitAfterDisplayLines, CutsAfterTheDisplayLinesThatFitAndLosesNothing) {
  const std::string wide(60, 'w');  // one line that wraps: 52 cells, then 8
  struct Case {
    std::string text;
    int lines;
    std::string kept, overflow;
    bool cut;
  };
  const Case cases[] = {
      {Lines(6), 4, Lines(4), "line5\nline6", true},
      {Lines(4), 4, Lines(4), "", false},
      {Lines(3), 4, Lines(3), "", false},
      {"", 4, "", "", false},
      {Lines(4) + "\n", 4, Lines(4) + "\n", "", false},  // a final break adds no line
      {Lines(4) + "\n\nlast", 4, Lines(4), "\nlast", true},
      {Lines(3) + "\n" + wide + "\nend", 4, Lines(3) + "\n" + wide.substr(0, 52),
       wide.substr(52) + "\nend", true},
      {Lines(12), 10, Lines(10), "line11\nline12", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TextSplit split = SplitAfterDisplayLines(c.text, c.lines, kDisplayLineCells);
    EXPECT_EQ(split.kept, c.kept);
    EXPECT_EQ(split.overflow, c.overflow);
    EXPECT_EQ(split.cut, c.cut);
    if (split.cut) {
      const bool onBreak = c.text.size() > split.kept.size() && c.text[split.kept.size()] == '\n';
      EXPECT_EQ((onBreak ? split.kept + "\n" : split.kept) + split.overflow, c.text);
    }
  }
}

TEST(SplitAfterDisplayLines, WrapsDoubleByteTextByItsCells) {
  // 26 double-byte characters fill a display line; the 27th starts the next.
  std::string line;
  for (int i = 0; i < 27; ++i) line += "あ";
  const std::string text = "一\n二\n三\n" + line;
  const TextSplit split = SplitAfterDisplayLines(text, 4, kDisplayLineCells);
  ASSERT_TRUE(split.cut);
  EXPECT_EQ(split.overflow, "あ");
  EXPECT_EQ(split.kept + split.overflow, text);
}

TEST(MoveOverflowLines, WorksOnTheStoredFormOfBothPages) {
  Grid t = PageTable({1, 1});
  t.SetCell(col::kText, 1, PageTextToStored(Lines(6)));
  EXPECT_EQ(t.Cell(col::kText, 1), "line1\\nline2\\nline3\\nline4\\nline5\\nline6");
  EXPECT_EQ(MoveOverflowLines(t, 1, 2, 4, kDisplayLineCells), Lines(4));
  EXPECT_EQ(t.Cell(col::kText, 1), "line1\\nline2\\nline3\\nline4");
  EXPECT_EQ(t.Cell(col::kText, 2), "line5\\nline6");

  t.SetCell(col::kText, 2, "");
  EXPECT_EQ(MoveOverflowLines(t, 1, 2, 4, kDisplayLineCells), Lines(4));
  EXPECT_EQ(t.Cell(col::kText, 1), "line1\\nline2\\nline3\\nline4");
  EXPECT_EQ(t.Cell(col::kText, 2), "");
}

TEST(PageText, StoredLineBreaksRoundTrip) {
  EXPECT_EQ(PageTextFromStored("a\\nb\\n\\nc"), "a\nb\n\nc");
  EXPECT_EQ(PageTextToStored("a\nb\r\n\nc"), "a\\nb\\n\\nc");
  EXPECT_EQ(PageTextFromStored("a\\b\\"), "a\\b\\");  // a lone backslash stays
}

}  // namespace
}  // namespace kestrel
