// The carry-over walks: how far each reaches and what it leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor/carry_over.h"
#include "core/scenario/vocabulary.h"
#include "core/scenario/columns.h"
#include "support/tables.h"

namespace kestrel {
namespace {

const std::string FI(kFadeIn), FO(kFadeOut), CI(kCutIn), CO(kCutOut), K(kKeep);

// A page table whose rows 1.. hold the given background name and action.
Grid Background(const std::vector<std::pair<std::string, std::string>>& rows) {
  Grid t(col::kPageColumns, static_cast<int>(rows.size()) + 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    t.SetCell(col::kBgp, static_cast<int>(i) + 1, rows[i].first);
    t.SetCell(col::kBgpAct, static_cast<int>(i) + 1, rows[i].second);
  }
  return t;
}

using testing::SectionColumn;

TEST(PropagateMaterialForward, RenamesTheRunUpToItsEnd) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"stops at an entering row",
       {{"A", FI}, {"A", K}, {"A", K}, {"A", K}, {"B", FI}},
       {"A", "C", "C", "C", "B"}},
      {"stops at another name", {{"A", FI}, {"A", K}, {"B", K}, {"A", K}}, {"A", "C", "B", "A"}},
      {"stops at an empty name", {{"A", FI}, {"", ""}, {"A", K}}, {"A", "", "A"}},
      {"the same name entering again ends the run",
       {{"A", FI}, {"A", K}, {"A", CI}, {"A", K}},
       {"A", "C", "A", "A"}},
      {"runs to the last row", {{"A", FI}, {"A", K}, {"A", FO}}, {"A", "C", "C"}},
  };
  for (const auto& c : cases) {
    Grid t = Background(c.rows);
    const std::vector<std::string> actions = SectionColumn(t, col::kBgpAct);
    PropagateMaterialForward(t, 1, "C", "A", col::kBgp);
    EXPECT_EQ(SectionColumn(t, col::kBgp), c.names) << c.what;
    EXPECT_EQ(SectionColumn(t, col::kBgpAct), actions) << c.what << ": actions stay";
  }
  // An empty old name never starts a walk.
  Grid t = Background({{"", ""}, {"", K}});
  PropagateMaterialForward(t, 1, "C", "", col::kBgp);
  EXPECT_EQ(SectionColumn(t, col::kBgp), (std::vector<std::string>{"", ""}));
}

TEST(PropagateCharaForward, TakesAnyCharacterOfTheRunAtMost999RowsAhead) {
  Grid t(col::kPageColumns, 6);
  const std::vector<std::pair<std::string, std::string>> slot = {
      {"X", FI}, {"X", K}, {"Y", K}, {"Z", ""}, {"W", CI}};
  for (int r = 1; r <= 5; ++r) {
    t.SetCell(col::kLeftName, r, slot[r - 1].first);
    t.SetCell(col::kLeftPattern, r, "p");
    t.SetCell(col::kLeftAct, r, slot[r - 1].second);
  }
  PropagateCharaForward(t, 1, "N", "q", col::kLeftName);
  EXPECT_EQ(SectionColumn(t, col::kLeftName), (std::vector<std::string>{"X", "N", "N", "N", "W"}));
  EXPECT_EQ(SectionColumn(t, col::kLeftPattern),
            (std::vector<std::string>{"p", "q", "q", "q", "p"}));
  EXPECT_EQ(SectionColumn(t, col::kCenterName), (std::vector<std::string>(5, "")));

  Grid empty(col::kPageColumns, 4);
  empty.SetCell(col::kCenterName, 2, "");
  empty.SetCell(col::kCenterName, 3, "Y");
  PropagateCharaForward(empty, 1, "N", "q", col::kCenterName);
  EXPECT_EQ(SectionColumn(empty, col::kCenterName), (std::vector<std::string>{"", "", "Y"}));

  Grid longRun(col::kPageColumns, 1 + 1200);
  for (int r = 1; r < longRun.RowCount(); ++r) {
    longRun.SetCell(col::kRightName, r, "X");
    longRun.SetCell(col::kRightAct, r, K);
  }
  PropagateCharaForward(longRun, 1, "N", "", col::kRightName);
  EXPECT_EQ(longRun.Cell(col::kRightName, 1000), "N");
  EXPECT_EQ(longRun.Cell(col::kRightName, 1001), "X");
}

TEST(ClearAfterLeaving, EmptiesUpToTheNextEnteringRow) {
  Grid t = Background({{"A", FI}, {"A", K}, {"A", K}, {"A", K}, {"B", FI}, {"B", K}});
  ClearAfterLeaving(t, 2, CO, col::kBgpAct);
  EXPECT_EQ(SectionColumn(t, col::kBgp), (std::vector<std::string>{"A", "A", "", "", "B", "B"}));
  EXPECT_EQ(SectionColumn(t, col::kBgpAct), (std::vector<std::string>{FI, K, "", "", FI, K}));

  for (const std::string& notLeaving : {FI, CI, K, std::string()}) {
    Grid same = Background({{"A", FI}, {"A", K}, {"A", K}});
    ClearAfterLeaving(same, 1, notLeaving, col::kBgpAct);
    EXPECT_EQ(SectionColumn(same, col::kBgp), (std::vector<std::string>{"A", "A", "A"}))
        << notLeaving;
  }
  // On the last row there is nothing to clear.
  Grid last = Background({{"A", FI}, {"A", FO}});
  ClearAfterLeaving(last, 2, FO, col::kBgpAct);
  EXPECT_EQ(SectionColumn(last, col::kBgp), (std::vector<std::string>{"A", "A"}));
}

TEST(ClearCharaAfterLeaving, EmptiesNamePatternAndAction) {
  Grid t(col::kPageColumns, 5);
  for (int r = 1; r <= 4; ++r) {
    t.SetCell(col::kCenterName, r, "X");
    t.SetCell(col::kCenterPattern, r, "p");
    t.SetCell(col::kCenterAct, r, r == 4 ? FI : K);
    t.SetCell(col::kLeftName, r, "L");
  }
  ClearCharaAfterLeaving(t, 1, FO, col::kCenterAct);
  EXPECT_EQ(SectionColumn(t, col::kCenterName), (std::vector<std::string>{"X", "", "", "X"}));
  EXPECT_EQ(SectionColumn(t, col::kCenterPattern), (std::vector<std::string>{"p", "", "", "p"}));
  EXPECT_EQ(SectionColumn(t, col::kCenterAct), (std::vector<std::string>{K, "", "", FI}));
  EXPECT_EQ(SectionColumn(t, col::kLeftName), (std::vector<std::string>(4, "L")));
}

TEST(CarryOverToNextRow, FillsOnlyAnUnsetNextAction) {
  struct Case {
    std::string shown;       // the action the current row shows
    std::string nextAction;  // before
    std::string nextName, nextActionAfter;
  };
  const Case cases[] = {
      {FI, "", "A", K}, {CI, " ", "A", K}, {K, "", "A", K},  {FO, "", "", ""},
      {CO, "", "", ""}, {"", "", "", ""},  {FI, CO, "", CO}, {FI, K, "", K},
  };
  for (const auto& c : cases) {
    Grid t = Background({{"A", c.shown}, {"", c.nextAction}});
    CarryOverToNextRow(t, 1, c.shown, col::kBgp, col::kBgpAct);
    EXPECT_EQ(t.Cell(col::kBgp, 2), c.nextName) << c.shown << " / '" << c.nextAction << "'";
    EXPECT_EQ(t.Cell(col::kBgpAct, 2), c.nextActionAfter) << c.shown;
  }
  Grid last = Background({{"A", FI}});
  CarryOverToNextRow(last, 1, FI, col::kBgp, col::kBgpAct);
  EXPECT_EQ(last.RowCount(), 2);
}

TEST(CarryOverCharaToNextRow, CopiesNameAndPattern) {
  Grid t(col::kPageColumns, 3);
  t.SetCell(col::kRightName, 1, "X");
  t.SetCell(col::kRightPattern, 1, "smile");
  t.SetCell(col::kRightAct, 1, FI);
  t.SetCell(col::kRightAct, 2, " ");
  CarryOverCharaToNextRow(t, 1, FI, col::kRightName, col::kRightPattern, col::kRightAct);
  EXPECT_EQ(t.Cell(col::kRightName, 2), "X");
  EXPECT_EQ(t.Cell(col::kRightPattern, 2), "smile");
  EXPECT_EQ(t.Cell(col::kRightAct, 2), K);
}

}  // namespace
}  // namespace kestrel
