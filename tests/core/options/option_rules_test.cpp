// Spreading a value over the shared rows, and cutting pages to one section.
#include <gtest/gtest.h>

#include "core/options/option_rules.h"
#include "core/scenario/page_operations_fixture.h"

namespace kestrel {
namespace {

using testing::PageTable;
using testing::SectionColumn;
using Strings = std::vector<std::string>;

TEST(SetRowOption, ASharedRowSpreadsToSharedRowsOnlyAndOtherRowsKeepTheirs) {
  // Flags of rows 1 .. 5: shared, own, appended page, shared, a stray value.
  const Strings flags = {"", "1", "0", "", "x"};
  struct Case {
    int row;
    Strings alpha;
  };
  const Case cases[] = {
      {1, {"40", "80", "80", "40", "80"}}, {4, {"40", "80", "80", "40", "80"}},
      {2, {"80", "40", "80", "80", "80"}}, {3, {"80", "80", "40", "80", "80"}},
      {5, {"80", "80", "80", "80", "40"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Grid t = PageTable({1, 1, 1, 1, 1});
    for (int r = 1; r <= 5; ++r) t.SetCell(col::kOwnOptions, r, flags[r - 1]);
    SetRowOption(t, col::kWindowAlpha, c.row, "40");
    EXPECT_EQ(SectionColumn(t, col::kWindowAlpha), c.alpha);
    EXPECT_EQ(t.Cell(col::kWindowAlpha, 0), "");  // the header row is no section row
  }
}

TEST(FirstSharedRow, SkipsOwnAndAppendedRows) {
  Grid t = PageTable({1, 1, 1});
  t.SetCell(col::kOwnOptions, 1, "1");
  t.SetCell(col::kOwnOptions, 2, "0");
  EXPECT_EQ(FirstSharedRow(t), 3);
  t.SetCell(col::kOwnOptions, 3, "1");
  EXPECT_EQ(FirstSharedRow(t), std::nullopt);
}

TEST(CutToFirstSections, KeepsTheFirstSectionOfEveryPage) {
  Grid t = PageTable({1, 3, 2, 1});
  EXPECT_TRUE(HasSeveralSections(t));
  CutToFirstSections(t);
  EXPECT_FALSE(HasSeveralSections(t));
  EXPECT_EQ(SectionColumn(t, col::kBgp), (Strings{"p1s1", "p2s1", "p3s1", "p4s1"}));
  EXPECT_EQ(SectionColumn(t, col::kText), (Strings{"text 1", "text 2", "text 3", "text 4"}));
  EXPECT_EQ(SectionColumn(t, col::kPage), (Strings{"1", "2", "3", "4"}));
  EXPECT_EQ(SectionColumn(t, col::kSectionPoints), (Strings{"0", "0", "0", "0"}));
  EXPECT_EQ(SectionColumn(t, col::kSectionCount), (Strings{"1", "1", "1", "1"}));
  EXPECT_EQ(t.Cell(col::kPageCount, 1), "4");
  EXPECT_EQ(t.Cell(col::kTxtType, 0), "1");  // row 0 stays
  EXPECT_FALSE(HasSeveralSections(PageTable({1, 1})));
}

TEST(CustomColorSlotText, IsTheColourNumberInSixHexDigits) {
  EXPECT_EQ(CustomColorSlotText('C', 255), "ColorC=0000FF");
  EXPECT_EQ(CustomColorSlotText('C', 0x123456), "ColorC=123456");
  EXPECT_EQ(CustomColorSlotText('C', 0), "ColorC=000000");
}

}  // namespace
}  // namespace kestrel
