// Feedback that needs no decision: the status bar's texts, the list of
// missing materials after an open, the files a registration leaves out,
// sounds that cannot play, and what the stage shows of the options.
#include <gtest/gtest.h>

#include "core/scenario/vocabulary.h"
#include "support/form_fixture.h"
#include "core/text/files.h"

namespace kestrel::testing {
namespace {

struct FlowForm : FormFixture {
  FlowForm() : FormFixture(false) {}
  bool StatusHas(const std::string& text) const {
    for (const std::string& status : platform.statusMessages) {
      if (status.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(FlowForm, StatusBarTellsWhatWasDoneWithoutAsking) {
  form.actionCheck.ErrorCheckButton.Click();
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(platform.Status(), "問題は見つかりませんでした");

  platform.saveAnswers.push_back(folder / "story");
  form.Run(Command::SaveAs);
  // The name, with the whole path in the message's tooltip.
  EXPECT_EQ(platform.Status(), "保存しました: story.kps");
  EXPECT_EQ(form.status.Detail(), folder / "story.kps");
  form.Run(Command::Save);  // no box to close: the status bar says which file
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(platform.Status(), "上書き保存しました: story.kps");

  form.navigation.nextPageButton.Click();
  form.navigation.nextPageButton.Click();
  EXPECT_EQ(platform.position, "ページ 3 / 3　セクション 1 / 1");
  form.Run(Command::Publish);
  EXPECT_NE(platform.Status().find("3 ページ"), std::string::npos) << platform.Status();
  form.SetOptionSheet();
  form.options.startCheckBox.UserToggle();
  form.options.startBar.UserSetPosition(2);
  form.Run(Command::Publish);
  EXPECT_NE(platform.Status().find("2 ページ"), std::string::npos) << platform.Status();
  // F12 starts where the project says; what a control happens to show
  // is not read.
  form.options.startBar.SetPosition(3);
  form.options.startCheckBox.SetChecked(false);
  form.Run(Command::Publish);
  EXPECT_NE(platform.Status().find("2 ページ"), std::string::npos) << platform.Status();
  form.options.startCheckBox.UserToggle();
  form.options.startCheckBox.UserToggle();
  form.Run(Command::Publish);
  EXPECT_NE(platform.Status().find("3 ページ"), std::string::npos) << platform.Status();
}

TEST_F(FlowForm, AnOpenedProjectListsItsMissingMaterialsOnce) {
  folder.Write("bgp/here.jpg", "x");
  AppendMaterial(MaterialKind::Bgp, form.project.EditMaterials().BGPMaterialGrid, "here.jpg");
  AppendMaterial(MaterialKind::Bgp, form.project.EditMaterials().BGPMaterialGrid, "gone.jpg");
  AppendMaterial(MaterialKind::Bgp, form.project.EditMaterials().BGPMaterialGrid,
                 "gone.jpg");  // registered twice
  AppendMaterial(MaterialKind::Cha, form.project.EditMaterials().charaMaterialGrid, "face.png");
  platform.saveAnswers.push_back(folder / "story.kps");
  form.Run(Command::SaveAs);
  form.ResetData();

  platform.openAnswers.push_back(folder / "story.kps");
  form.Run(Command::Open);
  ASSERT_EQ(platform.missingFileLists.size(), 1u);
  EXPECT_EQ(platform.missingFileLists[0],
            (std::vector<std::string>{std::string("bgp") + kPathSeparator + "gone.jpg",
                                      std::string("cha") + kPathSeparator + "face.png"}));
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(StatusHas("2 個が見つかりません"));

  // A project whose files are all there lists nothing, and closes the list.
  form.ResetData();
  folder.Write("bgp/gone.jpg", "x");
  folder.Write("cha/face.png", "x");
  platform.openAnswers.push_back(folder / "story.kps");
  form.Run(Command::Open);
  ASSERT_EQ(platform.missingFileLists.size(), 2u);
  EXPECT_TRUE(platform.missingFileLists[1].empty());
}

TEST_F(FlowForm, RegistrationSaysWhichFilesItLeftOutAndWhy) {
  folder.Write("bgp/a.jpg", "x");
  folder.Write("bgp/絵.jpg", "x");
  folder.Write("bgp/b.png", "x");
  form.materialTab.BGPCheckBox.SetChecked(true);
  form.materialTab.enrollAllMaterialButton.Click();
  EXPECT_EQ(MaterialCount(form.BGPMaterialGrid), 2);
  EXPECT_TRUE(StatusHas("全角文字を含むため登録しませんでした: 絵.jpg")) << platform.Status();

  platform.statusMessages.clear();
  platform.openAnswers.push_back(folder / "bgp/絵.jpg");
  form.materialTab.enrollMaterialButton.Click();
  EXPECT_EQ(MaterialCount(form.BGPMaterialGrid), 2);
  EXPECT_TRUE(StatusHas("絵.jpg"));

  platform.statusMessages.clear();
  platform.openAnswers.push_back(folder / "bgp/a.jpg");
  form.materialTab.enrollMaterialButton.Click();
  EXPECT_TRUE(platform.statusMessages.empty());  // nothing left out, nothing said
}

TEST_F(FlowForm, SoundsThatCannotPlaySayWhy) {
  const struct {
    AudioPlayer::Failure failure;
    const char* text;
  } cases[] = {
      {AudioPlayer::Failure::Undecodable, "音声ファイルを読み込めませんでした。"},
      {AudioPlayer::Failure::NoOutput, "音声を再生できる出力装置がありません。"},
  };
  for (const auto& c : cases) {
    platform.statusMessages.clear();
    ASSERT_TRUE(platform.audio.onFailure);
    platform.audio.onFailure(c.failure, folder / "bgm/noise.mp3");
    EXPECT_TRUE(platform.messages.empty());
    ASSERT_EQ(platform.statusMessages.size(), 1u);
    EXPECT_EQ(platform.Status().rfind(c.text, 0), 0u) << platform.Status();
  }
}

TEST_F(FlowForm, TheStageShowsTheTextWindowAndLeavingCharacters) {
  const ColorSwatch& panel = form.editor.textWindowPanel;
  EXPECT_EQ(panel.Color(), 16777215);
  EXPECT_EQ(panel.Opacity(), 80);
  EXPECT_EQ(panel.Geometry(), form.editor.MainTxt.Geometry());
  EXPECT_TRUE(panel.Visible());
  EXPECT_EQ(form.editor.MainTxt.TextColor(), 0);  // black on the default white window
  form.options.windowAlphaBar.UserSetPosition(35);
  EXPECT_EQ(panel.Opacity(), 35);
  EXPECT_EQ(form.editor.MainTxt.TextColor(), 0xFFFFFF);  // mostly see-through: white
  form.options.windowCheckBox.UserToggle();  // not coloured: no panel
  EXPECT_FALSE(panel.Visible());
  form.options.windowCheckBox.UserToggle();
  form.options.txtTypeRadio.UserSelect(1);
  EXPECT_EQ(panel.Geometry(), form.editor.MainTxt.Geometry());
  form.Run(Command::DisplayWindow);  // the text window hidden
  EXPECT_FALSE(panel.Visible());

  AppendMaterial(MaterialKind::Cha, form.project.EditMaterials().charaMaterialGrid, "a.png");
  form.editor.SetMainDataToEdit();
  CharaSlotControls& left = form.editor.slots[0];
  left.name.UserSelect(0);
  left.pattern.UserSelect(0);
  EXPECT_EQ(left.image.Opacity(), 100);
  // The stage shows the row's action, whatever wrote it: the user's
  // choice, or an edit that never went through the choice list.
  const auto choose = [&](std::string_view word) {
    const auto& items = left.action.Items();
    const auto it = std::find(items.begin(), items.end(), word);
    ASSERT_NE(it, items.end()) << word;
    left.action.UserSelect(static_cast<int>(it - items.begin()));
  };
  const auto write = [&](std::string_view word) {
    form.BeginEdit();
    form.project.EditPage().SetCell(col::kLeftAct, form.Row(), std::string(word));
    form.EndEdit();
  };
  struct Step {
    std::string_view action;
    bool chosen;
    int opacity;
  };
  for (const Step& step : {Step{kFadeOut, true, Editor::kLeavingOpacity}, Step{kKeep, false, 100},
                           Step{kCutOut, false, Editor::kLeavingOpacity}, Step{kKeep, true, 100},
                           Step{kCutOut, true, Editor::kLeavingOpacity}}) {
    step.chosen ? choose(step.action) : write(step.action);
    EXPECT_EQ(left.image.Opacity(), step.opacity) << step.action << (step.chosen ? " chosen" : "");
  }
  // Another window colour written to the row shows on the panel.
  form.BeginEdit();
  form.project.EditPage().SetCell(col::kWindowColor, form.Row(), "255");
  form.project.EditPage().SetCell(col::kWindowAlpha, form.Row(), "100");
  form.EndEdit();
  form.Run(Command::DisplayWindow);  // the text window shown again
  EXPECT_EQ(panel.Color(), 255);
  EXPECT_EQ(panel.Opacity(), 100);
  EXPECT_TRUE(panel.Visible());
}

TEST_F(FlowForm, OwnSettingsNameTheirPage) {
  form.navigation.nextPageButton.Click();
  EXPECT_EQ(form.options.optionPageLabel.Caption(), "（2ページ）");
  EXPECT_FALSE(form.editor.ownOptionsLabel.Visible());
  form.options.optionCheckBox.UserToggle();
  EXPECT_TRUE(form.editor.ownOptionsLabel.Visible());
  form.navigation.previousPageButton.Click();
  EXPECT_EQ(form.options.optionPageLabel.Caption(), "（1ページ）");
  EXPECT_FALSE(form.editor.ownOptionsLabel.Visible());
}

// A drop is one edit: undone as a whole. A project among the files is
// opened, asking first about unsaved changes.
TEST_F(FlowForm, DroppedFilesAreOneEditAndAProjectAsksFirst) {
  folder.Write("drop/a.png", "a");
  folder.Write("drop/b.jpg", "b");
  form.Run(Command::MaterialSheet);
  form.FilesDropped({folder / "drop/a.png", folder / "drop/b.jpg"});
  EXPECT_EQ(MaterialCount(form.BGPMaterialGrid), 2);
  form.Run(Command::Undo);
  EXPECT_EQ(MaterialCount(form.BGPMaterialGrid), 0);
  EXPECT_EQ(folder.Read("bgp/a.png"), "a");  // the copy stays in the folder

  form.Run(Command::MainSheet);
  form.FilesDropped({folder / "drop/a.png"});  // materials belong on the material tab
  EXPECT_EQ(MaterialCount(form.BGPMaterialGrid), 0);

  platform.saveAnswers.push_back(folder / "story.kps");
  form.Run(Command::SaveAs);
  form.navigation.nextPageButton.Click();  // an unsaved change
  platform.messages.clear();
  platform.messageAnswers = {MessageAnswer::Cancel};
  form.FilesDropped({folder / "drop/a.png", folder / "story.kps"});
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text.rfind("内容を保存しますか？\r\n", 0), 0u);
  EXPECT_EQ(PageCount(form), 2);  // cancelled: nothing opened
}

TEST(KeyText, SpellsOutTheFirstKeyOfACommand) {
  EXPECT_EQ(KeyText(Command::InsertPage), "Ctrl+Insert");
  EXPECT_EQ(KeyText(Command::DeletePage), "Ctrl+Delete");
  EXPECT_EQ(KeyText(Command::InsertPageEX), "Ctrl+Shift+Insert");
  EXPECT_EQ(KeyText(Command::SectionLineShortCut), "Shift+Enter");
  EXPECT_EQ(KeyText(Command::NextPage), "Ctrl+Right");
}

}  // namespace
}  // namespace kestrel::testing
