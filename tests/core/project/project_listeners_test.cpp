// The document's listeners: told once per completed change, with the rows,
// columns and tables it touched, for edits, undo and redo alike.
#include <gtest/gtest.h>

#include <vector>

#include "app/project.h"

namespace kestrel {
namespace {

struct Listened : ::testing::Test {
  Project project;
  std::vector<ProjectChanges> told;
  Listened() {
    project.Listeners().Listen([this](const ProjectChanges& c) { told.push_back(c); });
    project.EditPage().SetRowCount(6);
    project.StartFresh();
    project.Listeners().Tell();
    told.clear();
  }
  void Step(const std::function<void()>& change) {
    project.Journal().Begin({});
    change();
    project.Journal().End({});
    project.Listeners().Tell();
  }
};

TEST_F(Listened, ACompletedEditIsToldOnceWithWhatItTouched) {
  Step([&] {
    project.EditPage().SetCell(col::kText, 2, "a");
    project.EditPage().SetCell(col::kBgp, 3, "sky");
  });
  ASSERT_EQ(told.size(), 1u);
  const ProjectChanges& c = told[0];
  EXPECT_FALSE(c.everything);
  EXPECT_TRUE(c.PageCell(col::kText, 2));
  EXPECT_TRUE(c.PageRow(3));
  EXPECT_FALSE(c.PageRow(1));
  EXPECT_FALSE(c.PageRow(4));
  EXPECT_FALSE(c.PageCell(col::kSe, 2));
  EXPECT_FALSE(c.PageRowsMoved());
  EXPECT_FALSE(c.Materials());

  // Nothing changed: nobody is told.
  project.Listeners().Tell();
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(Listened, UndoRedoAndRowMovesAreToldLikeEdits) {
  Step([&] { project.EditPage().InsertRowsAt(2, 1); });
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].PageRowsMoved());
  EXPECT_TRUE(told[0].PageRow(5));   // moved down
  EXPECT_FALSE(told[0].PageRow(1));  // above the insert

  Step([&] { project.EditMaterials().Of(MaterialKind::Bgm).SetCell(0, 0, "tune"); });
  ASSERT_EQ(told.size(), 2u);
  EXPECT_TRUE(told[1].MaterialList(static_cast<int>(MaterialKind::Bgm)));
  EXPECT_FALSE(told[1].MaterialList(static_cast<int>(MaterialKind::Bgp)));
  EXPECT_FALSE(told[1].page.Any());

  project.Journal().Undo();
  project.Listeners().Tell();
  ASSERT_EQ(told.size(), 3u);
  EXPECT_TRUE(told[2].MaterialList(static_cast<int>(MaterialKind::Bgm)));
  project.Journal().Redo();
  project.Listeners().Tell();
  EXPECT_EQ(told.size(), 4u);

  project.StartFresh();
  project.Listeners().Tell();
  ASSERT_EQ(told.size(), 5u);
  EXPECT_TRUE(told[4].everything);
  EXPECT_TRUE(told[4].PageCell(col::kText, 1));
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// The tables are taken to write only inside a scope or while a file is read;
// taken anywhere else, the history knows, whether a change follows or not.
TEST_F(Listened, TakingATableToWriteOutsideAScopeIsRecorded) {
  History& history = project.Journal();
  Step([&] { project.EditPage().SetCell(col::kText, 1, "a"); });
  Step([&] { (void)project.EditMaterials(); });
  EXPECT_FALSE(history.ChangedOutsideScope());
  {
    ProjectReading reading(project);
    project.EditPage().SetCell(col::kText, 1, "read");
  }
  EXPECT_FALSE(history.ChangedOutsideScope());
  (void)project.EditPage();
  EXPECT_TRUE(history.ChangedOutsideScope());
  project.StartFresh();
  (void)project.EditMaterials();
  EXPECT_TRUE(history.ChangedOutsideScope());
}

// Moving the cursor is told as such, once it differs, and is no step.
TEST_F(Listened, ACursorMoveIsToldAndIsNoStep) {
  project.SetCursor({3, 2});
  project.SetCursor({3, 2});
  project.Listeners().Tell();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].cursor);
  EXPECT_TRUE(told[0].CursorMoved());
  EXPECT_FALSE(told[0].page.Any());
  EXPECT_EQ(project.Cursor(), (Cursor{3, 2}));
  EXPECT_FALSE(project.Journal().CanUndo());
  project.SetCursor({3, 2});
  project.Listeners().Tell();
  EXPECT_EQ(told.size(), 1u);
}

}  // namespace
}  // namespace kestrel
