// The grid and the row helpers at their bounds, and the new-row rule.
#include <gtest/gtest.h>

#include "core/scenario/vocabulary.h"
#include "core/scenario/columns.h"
#include "core/scenario/row_helpers.h"

namespace kestrel {
namespace {

Grid Numbered(int rows) {
  Grid g(2, rows);
  for (int r = 0; r < rows; ++r) g.SetCell(0, r, std::to_string(r));
  return g;
}

std::vector<std::string> Column0(const Grid& g) {
  std::vector<std::string> out;
  for (int r = 0; r < g.RowCount(); ++r) out.push_back(g.Cell(0, r));
  return out;
}

TEST(Grid, ReadingOutsideGivesEmptyAndShrinkingLeavesNothing) {
  Grid g = Numbered(3);
  EXPECT_EQ(g.Cell(0, 3), "");
  EXPECT_EQ(g.Cell(5, 0), "");
  g.SetCell(0, 9, "ignored");
  EXPECT_EQ(g.RowCount(), 3);
  g.SetRowCount(1);
  g.SetRowCount(3);
  EXPECT_EQ(Column0(g), (std::vector<std::string>{"0", "", ""}));
}

TEST(RowHelpers, InsertRows) {
  Grid g = Numbered(3);
  InsertRows(g, 1, 2);
  EXPECT_EQ(Column0(g), (std::vector<std::string>{"0", "", "", "1", "2"}));
  InsertRows(g, g.RowCount(), 1);  // at the row count: appends
  EXPECT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Cell(0, 5), "");
  InsertRows(g, 0, 0);
  InsertRows(g, -1, 3);
  EXPECT_EQ(g.RowCount(), 6);
}

TEST(RowHelpers, DeleteRows) {
  struct Case {
    int first, last;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {1, 2, {"0", "3"}},
      {2, 1, {"0", "3"}},            // swapped bounds
      {2, 99, {"0", "1"}},           // clamped to the last row
      {4, 9, {"0", "1", "2", "3"}},  // beyond the last row: nothing
      {0, 3, {""}},                  // everything: one empty row remains
  };
  for (const auto& c : cases) {
    Grid g = Numbered(4);
    DeleteRows(g, c.first, c.last);
    EXPECT_EQ(Column0(g), c.left) << c.first << ".." << c.last;
  }
}

TEST(RowHelpers, ClearAllRows) {
  Grid g = Numbered(4);
  ClearAllRows(g);
  EXPECT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.Cell(0, 0), "");
}

TEST(RowHelpers, NextChangeRowFindPageRowCountRowsToBlank) {
  Grid t(col::kPageColumns, 5);
  for (int r = 1; r <= 4; ++r) t.SetCell(col::kPage, r, r <= 2 ? "1" : (r == 3 ? "2" : "3"));
  EXPECT_EQ(NextChangeRow(col::kPage, 1, t), 3);
  EXPECT_EQ(NextChangeRow(col::kPage, 4, t), 5);  // the last page: the row count
  EXPECT_EQ(FindPageRow(t, 2), 3);
  EXPECT_EQ(FindPageRow(t, 7), std::nullopt);
  EXPECT_EQ(FindPageRow(t, 0), std::nullopt);  // row 0 is never a page

  t.SetCell(col::kSaveBgpFile, 2, " ");
  EXPECT_EQ(CountRowsToBlank(col::kSaveBgpFile, t), 3);
  EXPECT_EQ(CountRowsToBlank(col::kSaveBgmFile, t), 5);
}

TEST(DeriveSectionRow, KeepsWhatEnteredAndDropsWhatLeft) {
  Grid t(col::kPageColumns, 3);
  t.SetCell(col::kBgp, 1, "sky");
  t.SetCell(col::kBgpAct, 1, std::string(kFadeIn));
  t.SetCell(col::kBgm, 1, "tune");
  t.SetCell(col::kBgmAct, 1, std::string(kCutOut));
  t.SetCell(col::kLeftName, 1, "A");
  t.SetCell(col::kLeftPattern, 1, "smile");
  t.SetCell(col::kLeftAct, 1, std::string(kFadeOut));
  t.SetCell(col::kCenterName, 1, "B");
  t.SetCell(col::kCenterPattern, 1, "calm");
  t.SetCell(col::kCenterAct, 1, std::string(kKeep));
  t.SetCell(col::kRightName, 1, "C");
  t.SetCell(col::kRightAct, 1, std::string(kCutIn));
  t.SetCell(col::kSe, 1, "bang");
  t.SetCell(col::kEffectKind, 1, "フェード");
  t.SetCell(col::kEffectBar, 1, "30");
  t.SetCell(col::kStageColor, 1, "255");

  DeriveSectionRow(t, 1, 2);
  EXPECT_EQ(t.Cell(col::kBgp, 2), "sky");
  EXPECT_EQ(t.Cell(col::kBgpAct, 2), kKeep);
  EXPECT_EQ(t.Cell(col::kBgm, 2), "");
  EXPECT_EQ(t.Cell(col::kBgmAct, 2), "");
  EXPECT_EQ(t.Cell(col::kLeftName, 2), "");
  EXPECT_EQ(t.Cell(col::kLeftPattern, 2), "");
  EXPECT_EQ(t.Cell(col::kLeftAct, 2), "");
  EXPECT_EQ(t.Cell(col::kCenterName, 2), "B");
  EXPECT_EQ(t.Cell(col::kCenterAct, 2), kKeep);
  EXPECT_EQ(t.Cell(col::kRightAct, 2), kKeep);
  EXPECT_EQ(t.Cell(col::kSe, 2), "");
  EXPECT_EQ(t.Cell(col::kEffectKind, 2), "");
  EXPECT_EQ(t.Cell(col::kEffectBar, 2), "0");
  EXPECT_EQ(t.Cell(col::kStageColor, 2), "255");
}

}  // namespace
}  // namespace kestrel
