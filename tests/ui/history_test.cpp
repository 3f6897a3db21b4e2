// The project's undo history through the form: every kind of edit is undone
// and redone exactly, undo shows where the edit was made, typing merges into
// bursts, looking leaves no step, the title follows unsaved work and the
// undo and redo commands are enabled only with a step to take.
#include <functional>

#include "core/editor/editor_fixture.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

struct HistoryForm : testing::EditorFixture {
  struct Snapshot {
    Grid page;
    MaterialLists lists;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const { return {t, form.materials}; }
  History& history = form.project.Journal();

  // Goes to the page and section with the editor's own moves.
  void StandOn(int page, int section) {
    nav.jumpBar.UserSetPosition(page);
    nav.jumpButton.Click();
    for (int s = 1; s < section; ++s) nav.nextSectionButton.Click();
  }

  // What the editor shows is the row it stands on.
  std::string Shown() const {
    std::string out;
    const int row = form.Row();
    if (nav.currentPageLabel.Caption() != t.Cell(col::kPage, row)) out += "page label; ";
    if (nav.currentSectionLabel.Caption() != t.Cell(col::kSection, row)) out += "section label; ";
    std::string text;
    for (char c : ed.MainTxt.Text()) text += c == '\n' ? std::string("\\n") : std::string(1, c);
    if (text != t.Cell(col::kText, form.PageTop())) out += "page text; ";
    if (ed.BGPCombo.Text() != t.Cell(col::kBgp, row)) out += "background; ";
    if (IntToText(ed.EffectBar.Position()) != t.Cell(col::kEffectBar, row)) out += "effect bar; ";
    if (IntToText(form.options.windowAlphaBar.Position()) != t.Cell(col::kWindowAlpha, row))
      out += "alpha bar; ";
    if (IntToText(form.options.txtTypeRadio.ItemIndex()) != t.Cell(col::kTxtType, 0))
      out += "text type; ";
    return out;
  }

  HistoryForm() {
    AddBackgrounds({"room", "street", "park"});
    AddCharacters({{"girl", "smile", "girl1.png"}, {"boy", "calm", "boy.png"}});
    TenLines();
    ed.MainTxt.UserSetText("one\ntwo\nthree");
    GrowTo(3);
    StandOn(2, 1);
    ed.MainTxt.UserSetText("a\nb\nc\nd");
    ApplyMarkers({2});
    form.project.StartFresh();
    form.RefreshEditState();
  }
};

TEST_F(HistoryForm, EveryKindOfEditIsUndoneAndRedoneWhereItWasMade) {
  struct Edit {
    const char* what;
    int page, section;  // where the editor stands for it
    std::function<void()> make;
  };
  MaterialTab& mt = form.materialTab;
  const std::vector<Edit> edits = {
      {"typed page text", 2, 1, [&] { ed.MainTxt.UserSetText("a\nb\nc\nd\ne"); }},
      {"a choice in a list", 2, 2, [&] { Choose(ed.BGPCombo, "street"); }},
      {"a character", 2, 2, [&] { Choose(ed.slots[0].name, "girl"); }},
      {"an effect", 2, 2, [&] { ed.EffectCombo.UserSelect(0); }},
      {"the effect slider", 2, 2, [&] { ed.EffectBar.UserSetPosition(35); }},
      {"an option slider", 3, 1, [&] { form.options.windowAlphaBar.UserSetPosition(12); }},
      {"own options", 3, 1, [&] { form.options.optionCheckBox.UserToggle(); }},
      {"a page inserted", 2, 1, [&] { form.Run(Command::InsertPage); }},
      {"a page deleted", 3, 1, [&] { form.Run(Command::DeletePage); }},
      {"a section set", 1, 1,
       [&] {
         ApplyMarkers({1, 2});
       }},
      {"a material renamed", 2, 2,
       [&] {
         form.SetMaterialSheet();
         mt.ViewOf(MaterialKind::Bgp).UserSelectCell(0, 1);
         mt.materialNameEdit.UserSetText("avenue");
         mt.renameMaterialButton.Click();
       }},
      {"a material moved", 2, 2,
       [&] {
         form.SetMaterialSheet();
         mt.ViewOf(MaterialKind::Bgp).UserSelectCell(0, 0);
         mt.materialDownButton.Click();
       }},
      {"a material deleted", 2, 2,
       [&] {
         form.SetMaterialSheet();
         mt.ViewOf(MaterialKind::Bgp).UserSelectCell(0, 1);
         mt.deleteMaterialButton.Click();
       }},
      {"an import", 1, 1,
       [&] {
         form.SetImportSheet();
         form.importTab.ImportTxt.UserSetText("imported one\nimported two");
         form.importTab.SetBreakButton.Click();
         form.importTab.importButton.Click();
       }},
      {"the switch to 4 lines", 2, 2,
       [&] {
         form.SetOptionSheet();
         platform.messageAnswers = {MessageAnswer::Ok};
         form.options.txtTypeRadio.UserSelect(0);
       }},
      {"the switch to 10 lines", 2, 1,
       [&] {
         form.SetOptionSheet();
         form.options.txtTypeRadio.UserSelect(1);
       }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    form.SetMainSheet();
    StandOn(edit.page, edit.section);
    const Snapshot before = Take();
    const int row = form.Row();
    edit.make();
    const int tab = form.MainPage.Index();
    const EditPlace afterPlace = form.Place();
    // From somewhere else, undo comes back to where the edit was made. (The
    // move carries the edited row's tracks on, which completes the edit.)
    form.SetMainSheet();
    StandOn(1, 1);
    const Snapshot after = Take();
    ASSERT_FALSE(after == before);
    form.Run(Command::Undo);
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(form.Row(), row);
    EXPECT_EQ(t.Cell(col::kPage, form.Row()), IntToText(edit.page));
    EXPECT_EQ(t.Cell(col::kSection, form.Row()), IntToText(edit.section));
    EXPECT_EQ(form.MainPage.Index(), tab);
    EXPECT_EQ(Shown(), "");

    form.Run(Command::Redo);
    EXPECT_TRUE(Take() == after);
    EXPECT_EQ(form.Place(), afterPlace);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(history.CanRedo());
  }
  // Every edit is still there to be undone, back to the start.
  while (history.CanUndo()) form.Run(Command::Undo);
  EXPECT_FALSE(form.project.Unsaved());
}

TEST_F(HistoryForm, LookingLeavesNoStep) {
  const Snapshot start = Take();
  form.Run(Command::NextPage);
  form.Run(Command::NextSection);
  form.Run(Command::PreviousPage);
  StandOn(3, 1);
  StandOn(2, 2);
  for (Command tab : {Command::MaterialSheet, Command::ImportSheet, Command::CheckSheet,
                      Command::OptionSheet, Command::MainSheet}) {
    form.Run(tab);
  }
  form.MainPage.UserSelect(kOptionSheet);
  form.Run(Command::Publish);
  EXPECT_TRUE(Take() == start);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(form.project.Unsaved());
  EXPECT_FALSE(history.ChangedOutsideScope());
}

// A row of its own action wait, turned back to the shared options, is only
// shown when the editor steps onto it again: the shared rows keep theirs.
TEST_F(HistoryForm, ShowingARowNeverSpreadsItsValues) {
  OptionsTab& o = form.options;
  StandOn(3, 1);
  o.optionCheckBox.UserToggle();  // own options
  o.actionWaitBar.UserSetPosition(90);
  o.optionCheckBox.UserToggle();  // shared again; the wait stays its own
  ASSERT_EQ(t.Cell(col::kActionWait, form.Row()), "90");
  const Snapshot shown = Take();
  const int steps = history.UndoSteps();
  StandOn(1, 1);
  StandOn(3, 1);
  EXPECT_EQ(o.actionWaitBar.Position(), 90);
  EXPECT_TRUE(Take() == shown);
  EXPECT_EQ(t.Cell(col::kActionWait, 1), "50");
  EXPECT_EQ(history.UndoSteps(), steps);
}

TEST_F(HistoryForm, TypingMergesIntoBurstsThatAPauseACaretJumpOrACommandEnds) {
  auto now = std::chrono::steady_clock::time_point{};
  form.clock = [&] { return now; };
  // As the text box does: the caret stands after what was typed.
  const auto type = [&](const std::string& text, size_t caret) {
    ed.MainTxt.UserSetText(text);
    ed.MainTxt.SetSelection(caret, 0);
    now += std::chrono::milliseconds(200);
  };
  StandOn(1, 1);
  const std::string start = t.Cell(col::kText, 1);
  ed.MainTxt.SetSelection(13, 0);
  type("one\ntwo\nthree!", 14);
  type("one\ntwo\nthree!!", 15);
  type("one\ntwo\nthree!", 14);  // a backspace
  type("one\ntwo\nthree!!!", 16);
  EXPECT_EQ(history.UndoSteps(), 1);
  now += std::chrono::seconds(5);  // a pause
  type("one\ntwo\nthree!!!?", 17);
  EXPECT_EQ(history.UndoSteps(), 2);
  ed.MainTxt.SetSelection(0, 0);  // the caret moves elsewhere
  type("Xone\ntwo\nthree!!!?", 1);
  EXPECT_EQ(history.UndoSteps(), 3);
  type("XYone\ntwo\nthree!!!?", 2);
  EXPECT_EQ(history.UndoSteps(), 3);
  form.Run(Command::DisplayWindow);  // another command
  type("XYZone\ntwo\nthree!!!?", 3);
  EXPECT_EQ(history.UndoSteps(), 4);

  form.Run(Command::Undo);
  EXPECT_EQ(ed.MainTxt.Text(), "XYone\ntwo\nthree!!!?");
  form.Run(Command::Undo);
  EXPECT_EQ(ed.MainTxt.Text(), "one\ntwo\nthree!!!?");
  form.Run(Command::Undo);
  EXPECT_EQ(ed.MainTxt.Text(), "one\ntwo\nthree!!!");
  form.Run(Command::Undo);
  EXPECT_EQ(t.Cell(col::kText, 1), start);
}

TEST_F(HistoryForm, UndoBelongsToTheFocusedBoxWhereItHasItsOwn) {
  ed.MainTxt.UserSetText("changed");
  struct Case {
    TextBox* focused;
    bool projectUndo;
  };
  const Case cases[] = {
      {&form.materialTab.materialNameEdit, false},
      {&form.importTab.ImportTxt, false},
      {&ed.MainTxt, true},
      {nullptr, true},
  };
  for (const Case& c : cases) {
    if (c.focused) c.focused->SetFocused(true);
    EXPECT_EQ(form.TextUndoHasFocus(), !c.projectUndo);
    form.Run(Command::Undo);
    EXPECT_EQ(t.Cell(col::kText, form.PageTop()) != "changed", c.projectUndo);
    form.Run(Command::Redo);
    if (c.focused) c.focused->SetFocused(false);
  }
}

TEST_F(HistoryForm, UndoAndRedoAreEnabledOnlyWithAStepToTake) {
  struct Case {
    const char* what;
    std::function<void()> act;
    bool undo, redo;
  };
  const std::vector<Case> cases = {
      {"a fresh history", [] {}, false, false},
      {"an edit", [&] { ed.MainTxt.UserSetText("one"); }, true, false},
      {"a second edit", [&] { Choose(ed.BGPCombo, "park"); }, true, false},
      {"one undone", [&] { form.Run(Command::Undo); }, true, true},
      {"both undone", [&] { form.Run(Command::Undo); }, false, true},
      {"an undo with nothing left", [&] { form.Run(Command::Undo); }, false, true},
      {"one redone", [&] { form.Run(Command::Redo); }, true, true},
      {"an edit after an undo", [&] { ed.EffectBar.UserSetPosition(20); }, true, false},
      {"a save",
       [&] {
         platform.saveAnswers = {folder / "story"};
         form.Run(Command::SaveAs);
       },
       true, false},
      {"a new project",
       [&] {
         platform.messageAnswers = {MessageAnswer::Ok};
         form.Run(Command::New);
       },
       false, false},
      {"an edit of the new project", [&] { ed.MainTxt.UserSetText("two"); }, true, false},
      {"a project opened",
       [&] {
         platform.messageAnswers = {MessageAnswer::No};
         ASSERT_TRUE(form.projectFiles.OpenProjectFile(folder / "story.kps").ok());
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(form.undoCommand.Enabled(), c.undo);
    EXPECT_EQ(form.redoCommand.Enabled(), c.redo);
  }
}

TEST_F(HistoryForm, TheTitleNamesTheFileAndMarksUnsavedWork) {
  EXPECT_EQ(form.windowTitle.Caption(), "無題 - Kestrel Page Work");
  ed.MainTxt.UserSetText("work");
  EXPECT_EQ(form.windowTitle.Caption(), "無題* - Kestrel Page Work");
  platform.saveAnswers = {folder / "story"};
  form.Run(Command::SaveAs);
  EXPECT_EQ(form.windowTitle.Caption(), "story.kps - Kestrel Page Work");
  ed.MainTxt.UserSetText("more work");
  EXPECT_EQ(form.windowTitle.Caption(), "story.kps* - Kestrel Page Work");
  form.Run(Command::Undo);
  EXPECT_EQ(form.windowTitle.Caption(), "story.kps - Kestrel Page Work");
  form.Run(Command::Redo);
  EXPECT_EQ(form.windowTitle.Caption(), "story.kps* - Kestrel Page Work");
}

TEST_F(HistoryForm, OpeningAskAboutUnsavedWorkFirst) {
  platform.saveAnswers = {folder / "story.kps"};
  form.Run(Command::SaveAs);
  ed.MainTxt.UserSetText("unsaved");
  const Snapshot edited = Take();
  struct Case {
    const char* what;
    std::function<void()> open;
  };
  const std::vector<Case> opens = {
      {"Open",
       [&] {
         platform.openAnswers = {folder / "story.kps"};
         form.Run(Command::Open);
       }},
      {"a file handed over", [&] { (void)form.projectFiles.OpenProjectFile(folder / "story.kps"); }},
  };
  for (const Case& c : opens) {
    SCOPED_TRACE(c.what);
    platform.messages.clear();
    platform.messageAnswers = {MessageAnswer::Cancel};
    c.open();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text.rfind("内容を保存しますか？\r\n", 0), 0u);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_TRUE(Take() == edited) << "cancel keeps the work";
    EXPECT_TRUE(form.project.Unsaved());
  }
  // No gives the work up; Yes saves it first.
  platform.messageAnswers = {MessageAnswer::No};
  ASSERT_TRUE(form.projectFiles.OpenProjectFile(folder / "story.kps").ok());
  EXPECT_NE(t.Cell(col::kText, 1), "unsaved");
  EXPECT_FALSE(form.project.Unsaved());
  EXPECT_FALSE(history.CanUndo()) << "a fresh history";
  ed.MainTxt.UserSetText("kept");
  platform.messageAnswers = {MessageAnswer::Yes};
  ASSERT_TRUE(form.projectFiles.OpenProjectFile(folder / "story.kps").ok());
  EXPECT_EQ(t.Cell(col::kText, 1), "kept");
  // Nothing unsaved: nothing asked.
  platform.messages.clear();
  ASSERT_TRUE(form.projectFiles.OpenProjectFile(folder / "story.kps").ok());
  EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace kestrel
