// Every control that shows a cell of the document shows it after every kind
// of change: a user's change, its undo and its redo. After each, the form
// equals a second form freshly shown from a copy of the document, and what
// it publishes equals what a fresh form opened on the saved file publishes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/editor/editor_fixture.h"
#include "support/shown_state.h"
#include "support/show_afresh.h"

namespace kestrel {
namespace {

struct Mirroring : testing::EditorFixture {
  Mirroring() {
    AddBackgrounds({"sky", "room"});
    AddMusic({"tune"});
    AddCharacters({{"alice", "smile", "alice.png"}, {"alice", "angry", "alice_a.png"}});
    TenLines();
    GrowTo(3);
    nav.PushLeftPage();
    form.project.StartFresh();
    testing::ShowAfresh(form);
  }

  void ExpectShownAsFresh(const std::string& when) {
    const std::string stale = testing::StaleViews(form, folder / "fresh.kps");
    EXPECT_TRUE(stale.empty()) << when << ":\n" << stale;
  }

  std::string Published(MainForm& f, const testing::TempFolder& where) {
    f.Run(Command::Publish);
    std::string all;
    for (const char* name : {"data.xml", "bgp.xml", "cha.xml", "bgm.xml", "se.xml"}) {
      all += where.Read(std::string("xml/") + name);
    }
    return all;
  }

  void ExpectPublishedAsReopened(const std::string& when) {
    const std::string path = folder / "saved.kps";
    platform.saveAnswers = {path};
    form.Run(Command::SaveAs);
    testing::TempFolder other;
    other.MakeProgramFolders();
    RecordingPlatform otherPlatform;
    otherPlatform.decodePictures = false;
    MainForm reopened(otherPlatform, other.path());
    reopened.FormCreate({path});
    EXPECT_EQ(Published(form, folder), Published(reopened, other)) << when;
    form.SetMainSheet();
  }
};

TEST_F(Mirroring, EveryControlShowsTheDocumentAfterChangeUndoAndRedo) {
  struct Case {
    const char* name;
    std::function<void(Mirroring&)> change;
  };
  OptionsTab& o = form.options;
  const std::vector<Case> cases = {
      {"windowColorPanel",
       [&](Mirroring& m) {
         m.platform.colorAnswers = {255};
         o.windowColorPanel.Click();
       }},
      {"windowAlphaBar", [&](Mirroring&) { o.windowAlphaBar.UserSetPosition(35); }},
      {"txtSpeedBar", [&](Mirroring&) { o.txtSpeedBar.UserSetPosition(70); }},
      {"actionSpeedBar", [&](Mirroring&) { o.actionSpeedBar.UserSetPosition(55); }},
      {"actionWaitBar", [&](Mirroring&) { o.actionWaitBar.UserSetPosition(20); }},
      {"windowCheckBox", [&](Mirroring&) { o.windowCheckBox.UserToggle(); }},
      {"optionCheckBox", [&](Mirroring&) { o.optionCheckBox.UserToggle(); }},
      {"loadRadioGroup", [&](Mirroring&) { o.loadRadioGroup.UserSelect(1); }},
      {"txtTypeRadio", [&](Mirroring&) { o.txtTypeRadio.UserSelect(0); }},
      {"BGPCombo",
       [&](Mirroring& m) {
         Choose(m.ed.BGPCombo, "room");
         EXPECT_EQ(m.form.undoCommand.Caption(), "元に戻す: 背景");
       }},
      {"BGPActCombo", [&](Mirroring& m) { m.ed.BGPActCombo.UserSelect(1); }},
      {"BGMCombo", [&](Mirroring& m) { Choose(m.ed.BGMCombo, "tune"); }},
      {"EffectCombo", [&](Mirroring& m) { m.ed.EffectCombo.UserSelect(0); }},
      {"EffectBar",
       [&](Mirroring& m) {
         m.ed.EffectCombo.UserSelect(0);
         m.ed.EffectBar.UserSetPosition(7);
       }},
      {"StageColorPanel",
       [&](Mirroring& m) {
         m.platform.colorAnswers = {65280};
         m.ed.StageColorPanel.Click();
       }},
      {"charaLeftCombo", [&](Mirroring& m) { Choose(m.ed.charaLeftCombo, "alice"); }},
      {"MainTxt", [&](Mirroring& m) { m.ed.MainTxt.UserSetText("new text"); }},
      {"insert page", [&](Mirroring& m) { m.form.Run(Command::InsertPage); }},
      {"delete page", [&](Mirroring& m) { m.form.Run(Command::DeletePage); }},
      {"material rename",
       [&](Mirroring& m) {
         m.form.SetMaterialSheet();
         m.form.materialTab.gridViews[0].UserSelectCell(0, 0);
         m.form.materialTab.materialNameEdit.UserSetText("sea");
         m.form.materialTab.renameMaterialButton.Click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t before = form.project.Revision();
    const int stepsBefore = form.project.Journal().UndoSteps();
    c.change(*this);
    const int steps = form.project.Journal().UndoSteps() - stepsBefore;
    EXPECT_NE(form.project.Revision(), before) << "the change changed nothing";
    EXPECT_EQ(form.undoCommand.Caption().rfind("元に戻す: ", 0), 0u)
        << "the step has a name: " << form.undoCommand.Caption();
    ExpectShownAsFresh(std::string(c.name) + " changed");
    for (int i = 0; i < steps; ++i) form.Undo();
    EXPECT_EQ(form.project.Revision(), before);
    ExpectShownAsFresh(std::string(c.name) + " undone");
    for (int i = 0; i < steps; ++i) form.Redo();
    ExpectShownAsFresh(std::string(c.name) + " redone");
    ExpectPublishedAsReopened(std::string(c.name) + " redone");
    for (int i = 0; i < steps; ++i) form.Undo();
  }
}

}  // namespace
}  // namespace kestrel
