// Hard line ends, the break-flag commands and the cut of the import text
// into pages, with a narrow wrap width where wrapping matters.
#include "core/import/pagination.h"

#include <gtest/gtest.h>

#include "core/scenario/columns.h"
#include "core/scenario/page_operations.h"
#include "core/scenario/page_operations_fixture.h"

namespace kestrel {
namespace {

using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

BreakFlags Flags(std::initializer_list<int> set, int size = kMinImportBreaks) {
  BreakFlags flags(size, 0);
  for (int i : set) flags[i] = 1;
  return flags;
}

TEST(HardLineEnds, MarkLinesEndedByABreakNotByWrapping) {
  struct Case {
    std::string text;
    int cells;
    Ints ends;
  } cases[] = {
      {"", 52, {}},
      {"AB", 52, {}},
      {"AB\nCD\nEF", 52, {0, 1}},
      {"AB\nCD\n", 52, {0, 1}},
      {"A\n\n\nB", 52, {0, 1, 2}},  // blank lines are hard line ends of their own
      {"ABCDEF\nG", 4, {1}},        // ABCD | EF | G: only EF ends with a break
      {"ABCD\nE", 4, {0}},          // a full line followed by the break
      {"AB\r\nCD", 52, {0}},
      {"\n", 52, {0}},
      {"あいう\nえ", 4, {1}},  // あい | う | え
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HardLineEnds(c.text, c.cells), c.ends) << c.text;
  }
}

TEST(BreakFlags, ResizeKeepsValuesAndNeverGoesBelowTheMinimum) {
  BreakFlags flags = Flags({3, 30}, 40);
  ResizeBreaks(flags, 31);
  EXPECT_EQ(flags.size(), 31u);
  EXPECT_EQ(flags[3], 1);
  EXPECT_EQ(flags[30], 1);
  ResizeBreaks(flags, 2);
  EXPECT_EQ(flags.size(), 23u);
  EXPECT_EQ(flags[3], 1);
  ResizeBreaks(flags, 50);
  EXPECT_EQ(flags.size(), 50u);
  EXPECT_EQ(flags[49], 0);
  EXPECT_FALSE(BreakAt(flags, 50));
  EXPECT_FALSE(BreakAt(flags, -1));
  ToggleBreak(flags, 50);  // outside: nothing
  EXPECT_EQ(flags.size(), 50u);
}

TEST(BreakFlags, ParagraphEndsSkipBlankFollowersAndTheLastEnd) {
  // A, empty, B, C (no break after C): ends 0, 1, 2; only line 1 is
  // followed by a non-blank paragraph.
  BreakFlags flags = Flags({0, 3, 22});
  SetBreaksAtParagraphEnds(flags, "A\n\nB\nC");
  EXPECT_EQ(flags, Flags({1, 22}));  // beyond the text: left alone

  BreakFlags wrapped(kMinImportBreaks, 0);
  SetBreaksAtParagraphEnds(wrapped, "ABCDEF\nGH\nI", 4);  // ABCD EF | GH | I
  EXPECT_EQ(wrapped, Flags({1}));  // the last hard line end (line 2) gets none
}

TEST(BreakFlags, MovingUpAndDown) {
  // Up from caret line 0: every flag from line 0 on moves up; the last
  // line's flag is duplicated above it.
  BreakFlags up = Flags({1, 4});
  MoveBreaksUp(up, 0, 5);
  EXPECT_EQ(up, Flags({0, 3, 4}));

  BreakFlags upMid = Flags({1, 3});
  MoveBreaksUp(upMid, 3, 5);  // from line 2 on
  EXPECT_EQ(upMid, Flags({1, 2}));

  BreakFlags down = Flags({1, 2, 4});
  MoveBreaksDown(down, 2, 5);  // line 4's old flag is dropped
  EXPECT_EQ(down, Flags({1, 3}));

  BreakFlags downEnd = Flags({1});
  MoveBreaksDown(downEnd, 40, 5);  // a caret beyond the array touches nothing
  EXPECT_EQ(downEnd, Flags({1}));
}

TEST(BreakFlags, ClearCoversTheTextAndAtLeastTheMinimum) {
  BreakFlags flags = Flags({0, 22, 25}, 30);
  ClearBreaks(flags, 3);
  EXPECT_EQ(flags, Flags({25}, 30));
  ClearBreaks(flags, 30);
  EXPECT_EQ(flags, Flags({}, 30));
}

TEST(CutImportPages, CutsAtFlagsAndConsumesThem) {
  struct Case {
    std::string text;
    int cells;
    std::initializer_list<int> flags;
    bool blank;
    Strings pages;
  } cases[] = {
      // No flag: one page, hard line ends as stored breaks.
      {"AB\nCD\nEF", 52, {}, false, {"AB\\nCD\\nEF"}},
      // The worked example, with and without the leading blank line.
      {"AB\nCD\nEF", 52, {0}, false, {"AB", "CD\\nEF"}},
      {"AB\nCD\nEF", 52, {0}, true, {"\\nAB", "\\nCD\\nEF"}},
      // Three lines, flags on 0 and 1: three pages.
      {"A\nB\nC", 52, {0, 1}, false, {"A", "B", "C"}},
      // A wrapped line with a flag on its first display line is split there;
      // without one its display lines join without separator.
      {"ABCDEF\nG", 4, {0}, false, {"ABCD", "EF\\nG"}},
      {"ABCDEF\nG", 4, {}, false, {"ABCDEF\\nG"}},
      // A flag beyond the text is neither counted nor consumed.
      {"A", 52, {5}, false, {"A"}},
      // A page of blank lines stays without the leading blank line.
      {"A\n\nB", 52, {1}, true, {"\\nA\\n", "\\nB"}},
      {"\nB", 52, {0}, true, {"", "\\nB"}},
      // A final line break adds nothing.
      {"A\nB\n", 52, {}, false, {"A\\nB"}},
  };
  for (const Case& c : cases) {
    BreakFlags flags = Flags(c.flags);
    EXPECT_EQ(CutImportPages(c.text, flags, c.blank, c.cells), c.pages) << c.text;
    const int lines = static_cast<int>(DisplayLines(c.text, c.cells).size());
    for (int i = 0; i < lines; ++i) EXPECT_EQ(flags[i], 0) << c.text << " line " << i;
  }
  BreakFlags beyond = Flags({5});
  CutImportPages("A", beyond, false);
  EXPECT_EQ(beyond[5], 1);
}

// A page never holds more display lines than the text window shows (the
// blank first line counted): the rest goes on to the next page, and the
// pages so ended are named.
TEST(CutImportPages, EndsAPageWhereTheWindowIsFull) {
  struct Case {
    std::string text;
    int cells;
    int maxLines;
    std::initializer_list<int> flags;
    bool blank;
    Strings pages;
    Ints endedAtLimit;
  } cases[] = {
      {"A\nB\nC\nD\nE", 52, 4, {}, true, {"\\nA\\nB\\nC", "\\nD\\nE"}, {0}},
      {"A\nB\nC\nD\nE", 52, 4, {}, false, {"A\\nB\\nC\\nD", "E"}, {0}},
      // A flag where the window is full ends the page as the author said.
      {"A\nB\nC\nD\nE", 52, 4, {2}, true, {"\\nA\\nB\\nC", "\\nD\\nE"}, {}},
      {"A\nB\nC\nD\nE", 52, 4, {0}, true, {"\\nA", "\\nB\\nC\\nD", "\\nE"}, {1}},
      // A wrapped line goes on, unseparated, on the next page.
      {"ABCDEFGHIJ", 2, 4, {}, false, {"ABCDEFGH", "IJ"}, {0}},
      // Empty lines count as lines.
      {"A\n\n\n\nB", 52, 4, {}, true, {"\\nA\\n\\n", "\\n\\nB"}, {0}},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11", 52, 10, {}, true,
       {"\\n1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9", "\\n10\\n11"}, {0}},
      // A window of one line still takes a line of the text per page.
      {"A\nB", 52, 1, {}, true, {"\\nA", "\\nB"}, {0}},
      {"A\nB", 52, 0, {}, true, {"\\nA\\nB"}, {}},
  };
  for (const Case& c : cases) {
    BreakFlags flags = Flags(c.flags);
    Ints ended;
    const Strings pages = CutImportPages(c.text, flags, c.blank, c.cells, c.maxLines, &ended);
    EXPECT_EQ(pages, c.pages) << c.text << " in " << c.maxLines;
    EXPECT_EQ(ended, c.endedAtLimit) << c.text << " in " << c.maxLines;
    for (const std::string& page : pages) {
      if (c.maxLines == 0) continue;
      EXPECT_LE(DisplayLines(PageTextFromStored(page), c.cells).size(),
                static_cast<size_t>(std::max(c.maxLines, 2)))
          << page;
    }
  }
}

TEST(AppendImportedPages, NewPagesCarryTheStageAndContinueTheNumbering) {
  Grid t = testing::PageTable({1, 2});
  const int last = t.RowCount() - 1;  // page 2, section 2
  t.SetCell(col::kBgp, last, "sky");
  t.SetCell(col::kBgpAct, last, "フェードアウト");
  t.SetCell(col::kBgm, last, "theme");
  t.SetCell(col::kBgmAct, last, "カットイン");
  t.SetCell(col::kLeftName, last, "aki");
  t.SetCell(col::kLeftPattern, last, "smile");
  t.SetCell(col::kLeftAct, last, "キープ");
  t.SetCell(col::kRightName, last, "mio");
  t.SetCell(col::kRightPattern, last, "cry");
  t.SetCell(col::kRightAct, last, "カットアウト");
  t.SetCell(col::kSe, last, "bang");
  t.SetCell(col::kEffectKind, last, "フラッシュ");
  t.SetCell(col::kEffectBar, last, "15");
  t.SetCell(col::kOwnOptions, last, "1");

  const int first = AppendImportedPages(t, {"one", "two\\nlines"});
  ASSERT_EQ(first, 4);
  ASSERT_EQ(t.RowCount(), 6);
  EXPECT_EQ(t.Cell(col::kPageCount, 1), "4");
  for (int r = first; r < 6; ++r) {
    EXPECT_EQ(t.Cell(col::kPage, r), std::to_string(r - 1));
    EXPECT_EQ(t.Cell(col::kBgp, r), "");
    EXPECT_EQ(t.Cell(col::kBgpAct, r), "");
    EXPECT_EQ(t.Cell(col::kBgm, r), "theme");
    EXPECT_EQ(t.Cell(col::kBgmAct, r), "キープ");
    EXPECT_EQ(t.Cell(col::kLeftName, r), "aki");
    EXPECT_EQ(t.Cell(col::kLeftAct, r), "キープ");
    EXPECT_EQ(t.Cell(col::kRightName, r), "");
    EXPECT_EQ(t.Cell(col::kRightPattern, r), "");
    EXPECT_EQ(t.Cell(col::kSe, r), "");
    EXPECT_EQ(t.Cell(col::kEffectKind, r), "");
    EXPECT_EQ(t.Cell(col::kEffectBar, r), "0");
    EXPECT_EQ(t.Cell(col::kSection, r), "1");
    EXPECT_EQ(t.Cell(col::kSectionCount, r), "1");
    EXPECT_EQ(t.Cell(col::kSectionPoints, r), "0");
    EXPECT_EQ(t.Cell(col::kStageColor, r), "202");  // kept from the last row
    EXPECT_EQ(t.Cell(col::kOwnOptions, r), "1");
    EXPECT_EQ(t.Cell(col::kTxtSpeed, r), "30");
  }
  EXPECT_EQ(t.Cell(col::kText, 4), "one");
  EXPECT_EQ(t.Cell(col::kText, 5), "two\\nlines");
  EXPECT_EQ(t.Cell(col::kBgp, last), "sky");  // the template row is untouched

  const Grid before = t;
  EXPECT_EQ(AppendImportedPages(t, {}), 6);
  EXPECT_EQ(t, before);
}

}  // namespace
}  // namespace kestrel
