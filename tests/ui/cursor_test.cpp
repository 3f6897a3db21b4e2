// The editor's cursor: the document holds where the editor stands, every
// move is one edit that tells the listeners once, carries what it carries
// inside the step and leaves no change outside a scope.
#include <functional>

#include "core/editor/editor_fixture.h"
#include "core/scenario/sections.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

struct CursorTest : testing::EditorFixture {
  History& history = form.project.Journal();
  int told = 0, toldCursor = 0, toldPictures = 0;
  int listener = form.project.Listeners().Listen([this](const ProjectChanges& changes) {
    ++told;
    if (changes.cursor) ++toldCursor;
    if (changes.pictures) ++toldPictures;
  });

  CursorTest() {
    AddBackgrounds({"room", "street"});
    TenLines();
    GrowTo(4);
    nav.jumpBar.UserSetPosition(2);
    nav.jumpButton.Click();
    ApplyMarkers({2});
    form.project.StartFresh();
    form.TellListeners();
    told = toldCursor = 0;
  }
  ~CursorTest() override { form.project.Listeners().Forget(listener); }

  std::string Page() const { return std::string(t.Cell(col::kPage, form.Row())); }
  std::string Section() const { return std::string(t.Cell(col::kSection, form.Row())); }
};

TEST_F(CursorTest, EveryMoveIsToldOnceAndShowsTheRowArrivedAt) {
  ASSERT_EQ(Page(), "2");
  struct Move {
    const char* name;
    std::function<void(CursorTest&)> run;
    std::string page, section;
  };
  const std::vector<Move> moves = {
      {"next section", [](CursorTest& c) { c.form.Run(Command::NextSection); }, "2", "2"},
      {"previous section", [](CursorTest& c) { c.form.Run(Command::PreviousSection); }, "2", "1"},
      {"next page", [](CursorTest& c) { c.form.Run(Command::NextPage); }, "3", "1"},
      {"previous page", [](CursorTest& c) { c.form.Run(Command::PreviousPage); }, "2", "2"},
      {"the page buttons", [](CursorTest& c) { c.nav.nextPageButton.Click(); }, "3", "1"},
      {"jump",
       [](CursorTest& c) {
         c.nav.jumpBar.UserSetPosition(4);
         c.nav.jumpButton.Click();
       },
       "4", "1"},
      {"the overview's page", [](CursorTest& c) { c.form.overview.OpenPage(1); }, "1", "1"},
  };
  for (const Move& move : moves) {
    told = toldCursor = 0;
    move.run(*this);
    EXPECT_EQ(Page(), move.page) << move.name;
    EXPECT_EQ(Section(), move.section) << move.name;
    EXPECT_EQ(form.PageTop(), PageTopOf(t, form.Row())) << move.name;
    EXPECT_EQ(toldCursor, 1) << move.name;
    EXPECT_EQ(told, 1) << move.name;
    EXPECT_EQ(nav.currentPageLabel.Caption(), move.page) << move.name;
    EXPECT_EQ(nav.currentSectionLabel.Caption(), move.section) << move.name;
    EXPECT_FALSE(history.ChangedOutsideScope()) << move.name;
  }
}

// A move carries the tracks of the row it leaves into the next row; the
// carry finishes the edit made on that row, so one undo takes back both.
TEST_F(CursorTest, TheCarriedTracksBelongToTheEditOfTheRowLeft) {
  nav.jumpBar.UserSetPosition(3);
  nav.jumpButton.Click();
  const int row = form.Row();
  Choose(ed.BGPCombo, "street");
  const int steps = history.UndoSteps();
  form.Run(Command::NextPage);
  EXPECT_EQ(form.Row(), row + 1);
  EXPECT_EQ(t.Cell(col::kBgp, row + 1), "street");
  EXPECT_EQ(t.Cell(col::kBgpAct, row + 1), K);
  EXPECT_EQ(ed.BGPCombo.Text(), "street");
  EXPECT_EQ(history.UndoSteps(), steps);
  form.Run(Command::Undo);
  EXPECT_EQ(form.Row(), row);
  for (int r : {row, row + 1}) {
    EXPECT_EQ(t.Cell(col::kBgp, r), "");
    EXPECT_EQ(t.Cell(col::kBgpAct, r), "");
  }
  EXPECT_EQ(ed.BGPCombo.Text(), "");
  EXPECT_FALSE(history.ChangedOutsideScope());
}

// Undo puts the cursor back where the step was made and tells it.
TEST_F(CursorTest, UndoStandsWhereTheStepWasMade) {
  ed.MainTxt.UserSetText("page two");
  form.Run(Command::NextPage);
  form.Run(Command::NextPage);
  ASSERT_EQ(Page(), "4");
  toldCursor = 0;
  history.EndBurst();
  form.Run(Command::Undo);
  form.Run(Command::Undo);
  form.Run(Command::Undo);
  EXPECT_EQ(Page(), "2");
  EXPECT_GE(toldCursor, 1);
  EXPECT_EQ(ed.MainTxt.Text(), "");
  EXPECT_FALSE(history.ChangedOutsideScope());
}

// A picture file that changed on disk is a change of the document's own
// kind, told once, that neither moves the editor nor touches a cell.
TEST_F(CursorTest, APictureFileThatChangedIsTold) {
  form.PictureFilesChanged();
  EXPECT_EQ(toldPictures, 1);
  EXPECT_EQ(toldCursor, 0);
  EXPECT_EQ(told, 1);
}

// The options are told as such: a page's own or the project's, not a
// background.
TEST_F(CursorTest, TheOptionsAreToldAsSuch) {
  std::vector<bool> options;
  const int id = form.project.Listeners().Listen(
      [&](const ProjectChanges& changes) { options.push_back(changes.Options()); });
  form.options.windowAlphaBar.UserSetPosition(40);
  Choose(ed.BGPCombo, "room");
  form.options.txtSpeedBar.UserSetPosition(3);
  form.project.Listeners().Forget(id);
  EXPECT_EQ(options, (std::vector<bool>{true, false, true}));
}

// The main tab says from the row, not from the options tab's box, that the
// page has its own window settings: after a move, and after an undo.
TEST_F(CursorTest, TheOwnSettingsNoteFollowsTheRow) {
  form.options.optionCheckBox.UserToggle();
  ASSERT_EQ(t.Cell(col::kOwnOptions, form.Row()), "1");
  EXPECT_TRUE(ed.ownOptionsLabel.Visible());
  form.Run(Command::NextPage);
  EXPECT_FALSE(ed.ownOptionsLabel.Visible());
  form.Run(Command::PreviousPage);  // the page's last section, which shares
  EXPECT_FALSE(ed.ownOptionsLabel.Visible());
  form.Run(Command::PreviousSection);
  EXPECT_TRUE(ed.ownOptionsLabel.Visible());
  form.Run(Command::Undo);
  EXPECT_NE(t.Cell(col::kOwnOptions, form.Row()), "1");
  EXPECT_FALSE(ed.ownOptionsLabel.Visible());
}

}  // namespace
}  // namespace kestrel
