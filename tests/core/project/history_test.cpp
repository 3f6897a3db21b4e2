// The history on plain tables: every mutation point is journaled and undone
// and redone exactly, copies are never journaled, scopes make steps, and the
// bounds drop the oldest steps first.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/project.h"

namespace kestrel {
namespace {

Grid Numbered(int rows) {
  Grid grid(3, rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 3; ++c) grid.SetCell(c, r, std::to_string(r) + ":" + std::to_string(c));
  }
  return grid;
}

struct Tables {
  Grid page{3, 1};
  Grid list{2, 1};
  History history{{&page, &list}};
  Tables() {
    history.Suspend();
    page = Numbered(6);
    history.Clear();
  }
  void Edit(const std::function<void()>& change) {
    history.Begin({0, 2, 1});
    change();
    history.End({0, 3, 1});
  }
};

TEST(History, EveryMutationPointIsUndoneAndRedoneExactly) {
  struct Case {
    const char* what;
    std::function<void(Grid&)> change;
  };
  const Case cases[] = {
      {"cell", [](Grid& g) { g.SetCell(1, 2, "changed"); }},
      {"same cell twice", [](Grid& g) { g.SetCell(1, 2, "a"), g.SetCell(1, 2, "b"); }},
      {"row",
       [](Grid& g) {
         g.SetRow(3, {"x", "y"});
       }},
      {"copy row", [](Grid& g) { g.CopyRow(0, 5); }},
      {"clear row", [](Grid& g) { g.ClearRow(1); }},
      {"insert rows", [](Grid& g) { g.InsertRowsAt(2, 3), g.SetCell(0, 3, "new"); }},
      {"erase rows", [](Grid& g) { g.EraseRows(1, 3); }},
      {"grow", [](Grid& g) { g.SetRowCount(9), g.SetCell(2, 8, "end"); }},
      {"shrink", [](Grid& g) { g.SetRowCount(2); }},
      {"erase at",
       [](Grid& g) {
         g.EraseRowsAt({0, 2, 5});
       }},
      {"insert at",
       [](Grid& g) {
         g.InsertEmptyRowsAt({1, 3, 8}), g.SetCell(0, 8, "last");
       }},
      {"erase if",
       [](Grid& g) { g.EraseRowsIf(1, [](const auto& row) { return row[0] != "3:0"; }); }},
      {"assign", [](Grid& g) { g = Numbered(2); }},
      {"a mix",
       [](Grid& g) {
         g.EraseRowsAt({1, 4});
         g.InsertRowsAt(0, 2);
         g.SetCell(0, 0, "top");
         g.SetRowCount(3);
         g.CopyRow(2, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tables t;
    const Grid before = t.page;
    const uint64_t start = t.history.Revision();
    t.Edit([&] { c.change(t.page); });
    const Grid after = t.page;
    ASSERT_FALSE(after == before);
    EXPECT_NE(t.history.Revision(), start);
    const auto undone = t.history.Undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->currentRow, 2) << "where the edit began";
    EXPECT_EQ(t.page, before);
    EXPECT_EQ(t.history.Revision(), start);
    const auto redone = t.history.Redo();
    ASSERT_TRUE(redone);
    EXPECT_EQ(redone->currentRow, 3) << "where it ended";
    EXPECT_EQ(t.page, after);
    EXPECT_FALSE(t.history.ChangedOutsideScope());
  }
}

TEST(History, CopiesAreNotJournaledAndEmptyScopesLeaveNothing) {
  Tables t;
  Grid copy = t.page;
  copy.SetCell(0, 0, "working copy");
  copy.EraseRows(0, 2);
  t.Edit([] {});
  t.Edit([&] { t.page.SetCell(0, 0, t.page.Cell(0, 0)); });  // the same text
  EXPECT_FALSE(t.history.CanUndo());
  EXPECT_FALSE(t.history.ChangedOutsideScope());

  // Nested scopes are one step; a change outside every scope is kept too.
  t.history.Begin({});
  t.Edit([&] { t.page.SetCell(0, 0, "inner"); });
  t.list.SetCell(0, 0, "outer");
  t.history.End({});
  EXPECT_EQ(t.history.UndoSteps(), 1);
  t.page.SetCell(1, 1, "stray");
  EXPECT_TRUE(t.history.ChangedOutsideScope());
  t.history.Undo();
  EXPECT_EQ(t.page.Cell(1, 1), "1:1");
  t.history.Undo();
  EXPECT_EQ(t.page.Cell(0, 0), "0:0");
  EXPECT_EQ(t.list.Cell(0, 0), "");
}

TEST(History, ANewEditDropsTheRedoStepsAndBoundsDropTheOldest) {
  Tables t;
  t.Edit([&] { t.page.SetCell(0, 0, "a"); });
  t.Edit([&] { t.page.SetCell(0, 0, "b"); });
  t.history.Undo();
  t.Edit([&] { t.page.SetCell(0, 0, "c"); });
  EXPECT_FALSE(t.history.CanRedo());
  t.history.Undo();
  EXPECT_EQ(t.page.Cell(0, 0), "a");

  Grid page(1, 1);
  History bounded({&page}, HistoryLimits{3, size_t{1} << 20});
  for (int i = 1; i <= 5; ++i) {
    bounded.Begin({});
    page.SetCell(0, 0, std::to_string(i));
    bounded.End({});
  }
  EXPECT_EQ(bounded.UndoSteps(), 3);
  while (bounded.CanUndo()) bounded.Undo();
  EXPECT_EQ(page.Cell(0, 0), "2") << "the two oldest steps are gone";
}

TEST(History, LargeStepsAreKeptSmallAndComeBackWhole) {
  Grid page(42, 1);
  History history({&page});
  history.Begin({});
  page.SetRowCount(20001);
  for (int r = 1; r < page.RowCount(); ++r) {
    for (int c = 0; c < 20; ++c) page.SetCell(c, r, "cell " + std::to_string(c % 5));
  }
  history.End({});
  const Grid full = page;
  EXPECT_LT(history.Bytes(), size_t{2} << 20);
  history.Undo();
  EXPECT_EQ(page.RowCount(), 1);
  history.Redo();
  EXPECT_EQ(page, full);
}

TEST(Project, UnsavedFollowsTheRevisionThroughUndo) {
  Project project;
  EXPECT_FALSE(project.Unsaved());
  History& history = project.Journal();
  history.Begin({});
  project.EditPage().SetCell(0, 1, "x");
  history.End({});
  EXPECT_TRUE(project.Unsaved());
  project.MarkSaved();
  EXPECT_FALSE(project.Unsaved());
  history.Undo();
  EXPECT_TRUE(project.Unsaved());
  history.Redo();
  EXPECT_FALSE(project.Unsaved());
  project.StartFreshUnsaved();
  EXPECT_TRUE(project.Unsaved());
  EXPECT_FALSE(history.CanUndo());
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// A scope that takes back what it did leaves the tables, the revision and
// the history as if it had not run; an inner scope's rollback keeps what
// the outer scope did; labels name the steps.
TEST(History, RollBackTakesBackTheScopeAloneAndLabelsNameSteps) {
  Grid page{3, 1};
  History history{{&page}};
  history.Suspend();
  page = Numbered(4);
  history.Clear();
  const Grid start = page;
  const uint64_t revision = history.Revision();

  history.Begin({});
  page.SetCell(0, 1, "a");
  page.InsertRowsAt(2, 2);
  page.SetCell(0, 1, "b");
  history.RollBack();
  EXPECT_EQ(page, start);
  EXPECT_EQ(history.Revision(), revision);
  history.End({});
  EXPECT_FALSE(history.CanUndo());

  history.Begin({});
  history.Label("背景");
  page.SetCell(1, 1, "kept");
  history.Begin({});
  history.Label("inner");
  page.SetCell(1, 1, "gone");
  page.EraseRows(0, 2);
  history.RollBack();
  history.End({});
  EXPECT_EQ(page.Cell(1, 1), "kept");
  EXPECT_EQ(page.RowCount(), 4);
  history.End({});
  EXPECT_EQ(history.UndoLabel(), "背景");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(page, start);
  EXPECT_EQ(history.RedoLabel(), "背景");
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(page.Cell(1, 1), "kept");
}

}  // namespace
}  // namespace kestrel
