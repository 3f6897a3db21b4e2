// The material tab's commands as the user plays them: rename, delete, move,
// bulk registration, previews and the tab switch.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/commands.h"
#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "support/form_fixture.h"

namespace kestrel {
namespace {

using Items = std::vector<std::string>;

struct MaterialCommandsTest : testing::FormFixture {
  MaterialTab& tab = form.materialTab;
  Grid& page = form.project.EditPage();

  // Start-up decodes as usual; the commands' own loads are only recorded.
  MaterialCommandsTest() { platform.decodePictures = false; }
  void SetList(MaterialKind kind, const std::vector<Items>& rows) {
    Grid& list = form.project.EditMaterials().Of(kind);
    list.SetRowCount(static_cast<int>(rows.size()) + 1);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) list.SetRow(r, rows[r]);
    list.ClearRow(list.RowCount() - 1);
    tab.RefillAllChoices();
  }
  // Two pages of one row each.
  void TwoRows() {
    page.SetRowCount(3);
    page.CopyRow(1, 2);
  }
  void Show(int row) {
    form.project.SetCursor(AtPageTop(row));
    form.TellListeners();
  }
  // The user opens the kind's tab and clicks a cell.
  void Click(MaterialKind kind, int col, int row) {
    tab.MaterialPage.UserSelect(static_cast<int>(kind));
    tab.ViewOf(kind).UserSelectCell(col, row);
  }
  void Rename(MaterialKind kind, int col, int row, const std::string& text) {
    Click(kind, col, row);
    tab.materialNameEdit.UserSetText(text);
    tab.renameMaterialButton.Click();
  }
};

TEST_F(MaterialCommandsTest, RenameRefusalsWarnAndChangeNothing) {
  SetList(MaterialKind::Bgp, {{"a", "a.jpg"}, {"b", "b.jpg"}});
  SetList(MaterialKind::Cha, {{"A", "p1", "a1.png"}, {"A", "p2", "a2.png"}});
  page.SetCell(col::kBgp, 1, "a");
  struct Case {
    MaterialKind kind;
    int col, row;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {MaterialKind::Bgp, 0, 0, "", "文字を入力して下さい"},
      {MaterialKind::Cha, 1, 0, " ", "文字を入力して下さい"},  // reads back empty
      {MaterialKind::Bgp, 0, 0, "b", "同一名称は登録できません"},
      {MaterialKind::Bgp, 1, 0, "x", "その名称は変更できません"},
      {MaterialKind::Bgp, 0, 2, "x", "その名称は変更できません"},
      {MaterialKind::Cha, 1, 0, "p2", "同一名称は登録できません"},
      {MaterialKind::Cha, 2, 0, "x", "その名称は変更できません"},
      {MaterialKind::Cha, 0, 2, "x", "その名称は変更できません"},
  };
  const MaterialLists before = form.materials;
  const Grid pageBefore = page;
  for (const auto& c : cases) {
    platform.messages.clear();
    Rename(c.kind, c.col, c.row, c.text);
    ASSERT_EQ(platform.MessageTexts(), Items{c.message}) << c.text;
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
  }
  EXPECT_EQ(form.materials, before);
  EXPECT_EQ(page, pageBefore);
}

TEST_F(MaterialCommandsTest, RenamingFollowsInPagesAndChoiceLists) {
  folder.Write("bgm/s.mp3", "x");
  SetList(MaterialKind::Bgm, {{"tune", "t.mp3"}, {"song", "s.mp3"}});
  TwoRows();
  page.SetCell(col::kBgm, 1, "song");
  page.SetCell(col::kBgm, 2, "song");
  Show(2);
  Rename(MaterialKind::Bgm, 0, 1, "march");
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(page.Cell(col::kBgm, 1), "march");
  EXPECT_EQ(page.Cell(col::kBgm, 2), "march");
  EXPECT_EQ(form.editor.BGMCombo.Items(), (Items{"tune", "march", ""}));
  EXPECT_EQ(form.editor.BGMCombo.Text(), "march");

  SetList(MaterialKind::Cha, {{"A", "p1", "a1.png"}, {"A", "p2", "a2.png"}});
  page.SetCell(col::kLeftName, 2, "A");
  page.SetCell(col::kLeftPattern, 2, "p1");
  page.SetCell(col::kCenterName, 2, "A");
  page.SetCell(col::kCenterPattern, 2, "p2");
  Show(2);
  Rename(MaterialKind::Cha, 0, 0, "B");
  EXPECT_EQ(form.charaMaterialGrid.Cell(0, 0), "B");
  EXPECT_EQ(page.Cell(col::kLeftName, 2), "B");
  EXPECT_EQ(page.Cell(col::kCenterName, 2), "A");
  EXPECT_EQ(form.editor.charaLeftCombo.Items(), (Items{"B", "A", ""}));
  EXPECT_EQ(form.editor.charaLeftCombo.Text(), "B");
  EXPECT_EQ(form.editor.charaLeftPatternCombo.Items(), (Items{"p1"}));
  EXPECT_EQ(form.editor.charaLeftPatternCombo.Text(), "p1");

  Rename(MaterialKind::Cha, 1, 1, "smile");
  EXPECT_EQ(page.Cell(col::kCenterPattern, 2), "smile");
  EXPECT_EQ(form.editor.charaCenterPatternCombo.Items(), (Items{"smile"}));
  EXPECT_EQ(form.editor.charaCenterPatternCombo.Text(), "smile");
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MaterialCommandsTest, DeletingTheLastMaterialSelectsTheEmptyRowAndClearsTheStage) {
  SetList(MaterialKind::Bgp, {{"a", "a.jpg"}, {"b", "b.jpg"}});
  TwoRows();
  page.SetCell(col::kBgp, 1, "b");
  page.SetCell(col::kBgpAct, 1, "フェードイン");
  page.SetCell(col::kBgp, 2, "b");
  page.SetCell(col::kBgpAct, 2, "キープ");
  Show(2);
  EXPECT_EQ(form.editor.BGPImage.Path(), folder / "bgp/b.jpg");

  Click(MaterialKind::Bgp, 0, 1);
  EXPECT_EQ(tab.MaterialBGPImage.Path(), folder / "bgp/b.jpg");
  tab.deleteMaterialButton.Click();
  EXPECT_EQ(form.BGPMaterialGrid.RowCount(), 2);
  EXPECT_EQ(tab.ViewOf(MaterialKind::Bgp).Row(), 1);
  EXPECT_EQ(tab.materialNameEdit.Text(), "");
  EXPECT_EQ(tab.MaterialBGPImage.Path(), "");
  for (int r : {1, 2}) {
    EXPECT_EQ(page.Cell(col::kBgp, r), "");
    EXPECT_EQ(page.Cell(col::kBgpAct, r), "");
  }
  EXPECT_EQ(form.editor.BGPCombo.Items(), (Items{"a", ""}));
  EXPECT_EQ(form.editor.BGPCombo.Text(), "");
  EXPECT_EQ(form.editor.BGPImage.Path(), "");
  EXPECT_EQ(form.editor.shownBackground, "");
  EXPECT_TRUE(platform.messages.empty());

  // The trailing empty row, and an empty name field, are left alone.
  const MaterialLists before = form.materials;
  tab.materialNameEdit.UserSetText("x");
  tab.deleteMaterialButton.Click();
  Click(MaterialKind::Bgp, 0, 0);
  tab.materialNameEdit.UserSetText("");
  tab.deleteMaterialButton.Click();
  EXPECT_EQ(form.materials, before);
}

// After a delete the stage shows the current row as the page table holds it,
// whatever the choice lists can select: a name no list holds keeps its
// placeholder.
TEST_F(MaterialCommandsTest, DeletingAnotherMaterialKeepsTheStagesPlaceholders) {
  SetList(MaterialKind::Bgp, {{"a", "a.jpg"}, {"b", "b.jpg"}});
  SetList(MaterialKind::Cha, {{"A", "p1", "a1.png"}, {"B", "p1", "b1.png"}});
  for (const auto& [column, text] :
       {std::pair{col::kBgp, "ghost"}, std::pair{col::kLeftName, "Nobody"},
        std::pair{col::kLeftPattern, "p1"}, std::pair{col::kCenterName, "A"},
        std::pair{col::kCenterPattern, "p1"}}) {
    page.SetCell(column, 1, text);
  }
  Show(1);
  ASSERT_EQ(form.editor.BGPImage.MissingFile(), UnregisteredLabel("ghost"));
  ASSERT_EQ(form.editor.charaLeftImage.MissingFile(), UnregisteredLabel("Nobody p1"));
  for (const MaterialKind kind : {MaterialKind::Bgp, MaterialKind::Cha}) {
    Click(kind, 0, 1);
    tab.deleteMaterialButton.Click();
    EXPECT_EQ(form.editor.BGPImage.MissingFile(), UnregisteredLabel("ghost"));
    EXPECT_EQ(form.editor.charaLeftImage.MissingFile(), UnregisteredLabel("Nobody p1"));
    EXPECT_EQ(form.editor.charaCenterImage.Path(), folder / "cha/a1.png");
  }
}

// Undo brings a row back under the selection: the name field, which shows
// another material, is emptied with the picture, so that 削除 cannot take away
// the row brought back while the field names another.
TEST_F(MaterialCommandsTest, AnUndoUnderTheSelectionEmptiesTheNameFieldThatNoLongerShowsIt) {
  SetList(MaterialKind::Bgp, {{"a", "a.jpg"}, {"b", "b.jpg"}});
  Click(MaterialKind::Bgp, 0, 0);
  tab.deleteMaterialButton.Click();
  ASSERT_EQ(tab.materialNameEdit.Text(), "b");
  form.Run(Command::Undo);
  EXPECT_EQ(form.BGPMaterialGrid.Cell(col::kMaterialName, 0), "a");
  EXPECT_EQ(tab.materialNameEdit.Text(), "");
  EXPECT_EQ(tab.MaterialBGPImage.Path(), "");
  const MaterialLists before = form.materials;
  tab.deleteMaterialButton.Click();
  EXPECT_EQ(form.materials, before);
  // Chosen again, it is what the field shows and what 削除 takes.
  Click(MaterialKind::Bgp, 0, 0);
  EXPECT_EQ(tab.materialNameEdit.Text(), "a");
  tab.deleteMaterialButton.Click();
  EXPECT_EQ(form.BGPMaterialGrid.Cell(col::kMaterialName, 0), "b");
}

TEST_F(MaterialCommandsTest, DeletingACharacterPatternEmptiesItsSlotsAndShowsTheNextRow) {
  SetList(MaterialKind::Cha, {{"A", "p1", "a1.png"}, {"A", "p2", "a2.png"}});
  SetList(MaterialKind::Bgp, {{"room", "r.jpg"}});
  page.SetCell(col::kBgp, 1, "room");
  page.SetCell(col::kRightName, 1, "A");
  page.SetCell(col::kRightPattern, 1, "p1");
  page.SetCell(col::kRightAct, 1, "フェードイン");
  Show(1);
  EXPECT_EQ(form.editor.charaRightImage.Path(), folder / "cha/a1.png");
  Click(MaterialKind::Cha, 1, 0);
  tab.deleteMaterialButton.Click();
  for (int c : {col::kRightName, col::kRightPattern, col::kRightAct})
    EXPECT_EQ(page.Cell(c, 1), "");
  EXPECT_EQ(tab.materialNameEdit.Text(), "p2");
  EXPECT_EQ(tab.MaterialCHARAImage.Path(), folder / "cha/a2.png");
  EXPECT_EQ(form.editor.charaRightCombo.Text(), "");
  EXPECT_EQ(form.editor.charaRightImage.Path(), "");
  EXPECT_EQ(form.editor.shownCharaKeys[2], "");
  // The background stays on the stage and is not read again.
  EXPECT_EQ(form.editor.BGPImage.Path(), folder / "bgp/r.jpg");
  EXPECT_EQ(std::count(platform.loadedPictures.begin(), platform.loadedPictures.end(),
                       folder / "bgp/r.jpg"),
            1);
}

TEST_F(MaterialCommandsTest, MovingReordersTheListAndTheChoicesButNotThePages) {
  SetList(MaterialKind::Se, {{"a", "a.mp3"}, {"b", "b.mp3"}, {"c", "c.mp3"}});
  page.SetCell(col::kSe, 1, "c");
  Show(1);
  const Grid pageBefore = page;
  Click(MaterialKind::Se, 0, 2);
  tab.materialDownButton.Click();  // the last material: nothing
  EXPECT_EQ(form.SEMaterialGrid.Cell(0, 2), "c");
  tab.materialUpButton.Click();
  tab.materialUpButton.Click();
  tab.materialUpButton.Click();  // already first: nothing
  EXPECT_EQ(tab.ViewOf(MaterialKind::Se).Row(), 0);
  EXPECT_EQ(form.SEMaterialGrid.Row(0), (Items{"c", "c.mp3"}));
  EXPECT_EQ(form.editor.SECombo.Items(), (Items{"c", "a", "b", ""}));
  EXPECT_EQ(form.editor.SECombo.Text(), "c");
  tab.materialDownButton.Click();
  EXPECT_EQ(form.editor.SECombo.Items(), (Items{"a", "c", "b", ""}));
  EXPECT_EQ(tab.ViewOf(MaterialKind::Se).Row(), 1);
  EXPECT_EQ(page, pageBefore);

  Click(MaterialKind::Se, 0, 3);  // trailing empty row
  tab.materialNameEdit.UserSetText("x");
  tab.materialUpButton.Click();
  EXPECT_EQ(form.editor.SECombo.Items(), (Items{"a", "c", "b", ""}));
}

TEST_F(MaterialCommandsTest, AllKindsBoxTicksAndLocksTheKindBoxes) {
  CheckBox* kinds[] = {&tab.BGPCheckBox, &tab.charaCheckBox, &tab.BGMCheckBox, &tab.SECheckBox};
  tab.BGPCheckBox.UserToggle();
  tab.materialCheckBox.UserToggle();
  for (CheckBox* box : kinds) {
    EXPECT_TRUE(box->Checked());
    EXPECT_FALSE(box->Enabled());
  }
  tab.materialCheckBox.UserToggle();
  for (CheckBox* box : kinds) {
    EXPECT_FALSE(box->Checked());
    EXPECT_TRUE(box->Enabled());
  }
}

TEST_F(MaterialCommandsTest, BulkRegistrationOfTheTickedKinds) {
  folder.Write("bgp/a.jpg", "x");
  folder.Write("bgp/b.png", "x");
  folder.Write("bgp/背景.jpg", "x");
  folder.Write("bgp/\xff\xfe.jpg", "x");  // not even text: never offered either
  folder.Write("cha/c.png", "x");
  folder.Write("bgm/t.mp3", "x");
  // Nothing ticked: nothing happens.
  tab.enrollAllMaterialButton.Click();
  EXPECT_EQ(form.BGPMaterialGrid.RowCount(), 1);

  tab.BGPCheckBox.UserToggle();
  tab.charaCheckBox.UserToggle();
  tab.enrollAllMaterialButton.Click();
  EXPECT_EQ(form.BGPMaterialGrid.RowCount(), 3);
  EXPECT_EQ(form.BGPMaterialGrid.Row(0), (Items{"a.jpg", "a.jpg"}));
  EXPECT_EQ(form.BGPMaterialGrid.Row(1), (Items{"b.png", "b.png"}));
  EXPECT_EQ(form.editor.BGPCombo.Items(), (Items{"a.jpg", "b.png", ""}));
  EXPECT_EQ(form.charaMaterialGrid.Row(0), (Items{"c.png", "c.png", "c.png"}));
  EXPECT_EQ(form.editor.charaCenterCombo.Items(), (Items{"c.png", ""}));
  EXPECT_EQ(form.BGMMaterialGrid.RowCount(), 1);  // not ticked

  tab.enrollAllMaterialButton.Click();
  EXPECT_EQ(form.BGPMaterialGrid.RowCount(), 3);
  tab.enrollCheckBox.UserToggle();
  tab.enrollAllMaterialButton.Click();
  EXPECT_EQ(form.BGPMaterialGrid.Row(2), (Items{"a.jpg’", "a.jpg"}));
  EXPECT_EQ(form.BGPMaterialGrid.Row(3), (Items{"b.png’", "b.png"}));
  EXPECT_EQ(form.charaMaterialGrid.Row(1), (Items{"c.png’", "c.png", "c.png"}));
  EXPECT_EQ(form.editor.charaLeftCombo.Items(), (Items{"c.png", "c.png’", ""}));
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MaterialCommandsTest, TheFilterAlsoRefreshesTheChoicesOfAnUntickedKind) {
  // A music row loaded with a double-byte file name goes with the filter.
  SetList(MaterialKind::Bgm, {{"曲", "曲.mp3"}, {"t", "t.mp3"}, {"u", "u.mp3"}});
  folder.Write("bgp/a.jpg", "x");
  folder.Write("bgm/t.mp3", "x");
  Click(MaterialKind::Bgm, 0, 1);
  ASSERT_EQ(tab.materialNameEdit.Text(), "t");
  tab.BGPCheckBox.UserToggle();
  tab.enrollAllMaterialButton.Click();
  EXPECT_EQ(form.BGMMaterialGrid.RowCount(), 3);
  EXPECT_EQ(form.editor.BGMCombo.Items(), (Items{"t", "u", ""}));
  // Row 1 now holds u, not the t the name field showed: a delete must not
  // take u away.
  EXPECT_EQ(tab.materialNameEdit.Text(), "");
  tab.deleteMaterialButton.Click();
  EXPECT_EQ(form.BGMMaterialGrid.RowCount(), 3);
}

TEST_F(MaterialCommandsTest, ChoicesTheFilterShortensStillShowTheCurrentRow) {
  // Lists loaded with double-byte file names above the materials in use.
  SetList(MaterialKind::Bgm, {{"曲", "曲.mp3"}, {"t", "t.mp3"}, {"u", "u.mp3"}});
  SetList(MaterialKind::Se, {{"音", "音.mp3"}, {"s", "s.mp3"}});
  SetList(MaterialKind::Bgp, {{"部屋", "部屋.jpg"}, {"room", "r.jpg"}});
  page.SetCell(col::kBgm, 1, "u");
  page.SetCell(col::kSe, 1, "s");
  page.SetCell(col::kBgp, 1, "room");
  Show(1);
  ASSERT_EQ(form.editor.BGMCombo.Text(), "u");
  // By a bulk registration that finds nothing...
  tab.SECheckBox.UserToggle();
  tab.enrollAllMaterialButton.Click();
  EXPECT_EQ(form.editor.BGMCombo.Items(), (Items{"t", "u", ""}));
  EXPECT_EQ(form.editor.BGMCombo.Text(), "u");
  EXPECT_EQ(form.editor.SECombo.Text(), "s");
  EXPECT_EQ(form.editor.BGPCombo.Text(), "room");
  EXPECT_EQ(form.editor.BGPImage.Path(), folder / "bgp/r.jpg");
  // ...and by registering one file of the kind.
  SetList(MaterialKind::Bgm, {{"曲", "曲.mp3"}, {"t", "t.mp3"}, {"u", "u.mp3"}});
  Show(1);
  ASSERT_EQ(form.editor.BGMCombo.Text(), "u");
  platform.openAnswers.push_back(folder / "bgm/v.mp3");
  tab.MaterialPage.UserSelect(2);
  tab.enrollMaterialButton.Click();
  EXPECT_EQ(form.editor.BGMCombo.Items(), (Items{"t", "u", "v.mp3", ""}));
  EXPECT_EQ(form.editor.BGMCombo.Text(), "u");
  // Choosing another action now keeps the music the row had.
  form.editor.BGMActCombo.UserSelect(0);
  EXPECT_EQ(page.Cell(col::kBgm, 1), "u");
}

TEST_F(MaterialCommandsTest, RegisteringKeepsTheChoicesOnTheCurrentRowsMaterial) {
  // The row has no music: the empty item, the list's last, is chosen.
  SetList(MaterialKind::Bgm, {});
  SetList(MaterialKind::Bgp, {{"room", "r.jpg"}});
  Show(1);
  ASSERT_EQ(form.editor.BGMCombo.ItemIndex(), 0);
  platform.openAnswers.push_back(folder / "bgm/v.mp3");
  tab.MaterialPage.UserSelect(2);
  tab.enrollMaterialButton.Click();
  EXPECT_EQ(form.editor.BGMCombo.Items(), (Items{"v.mp3", ""}));
  EXPECT_EQ(form.editor.BGMCombo.Text(), "");
  folder.Write("bgp/a.jpg", "x");
  folder.Write("se/s.mp3", "x");
  tab.BGPCheckBox.UserToggle();
  tab.SECheckBox.UserToggle();
  tab.enrollAllMaterialButton.Click();
  EXPECT_EQ(form.editor.BGPCombo.Items(), (Items{"room", "a.jpg", ""}));
  EXPECT_EQ(form.editor.BGPCombo.Text(), "");
  EXPECT_EQ(form.editor.SECombo.Text(), "");
}

TEST_F(MaterialCommandsTest, PicturePreviewsFollowTheClickedRow) {
  SetList(MaterialKind::Bgp, {{"room", "r.jpg"}});
  SetList(MaterialKind::Cha, {{"A", "p1", "a1.png"}});
  Click(MaterialKind::Bgp, 1, 0);
  EXPECT_EQ(tab.materialNameEdit.Text(), "r.jpg");  // the clicked cell, whatever its column
  EXPECT_EQ(tab.MaterialBGPImage.Path(), folder / "bgp/r.jpg");
  Click(MaterialKind::Bgp, 0, 1);
  EXPECT_EQ(tab.MaterialBGPImage.Path(), "");
  Click(MaterialKind::Cha, 1, 0);
  EXPECT_EQ(tab.materialNameEdit.Text(), "p1");
  EXPECT_EQ(tab.MaterialCHARAImage.Path(), folder / "cha/a1.png");
  EXPECT_TRUE(platform.messages.empty());

  // A file that cannot be read: a placeholder, and the status bar says so.
  platform.decodePictures = true;
  Click(MaterialKind::Cha, 0, 0);
  EXPECT_EQ(tab.MaterialCHARAImage.Path(), "");
  EXPECT_EQ(tab.MaterialCHARAImage.MissingFile(), "a1.png");
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_NE(platform.Status().find("a1.png"), std::string::npos);
}

TEST_F(MaterialCommandsTest, SoundPreviewOpensWithoutPlaying) {
  folder.Write("bgm/t.mp3", "x");
  SetList(MaterialKind::Bgm, {{"tune", "t.mp3"}, {"gone", "gone.mp3"}, {"blank", " "}});
  Click(MaterialKind::Bgm, 0, 0);
  EXPECT_EQ(tab.materialNameEdit.Text(), "tune");
  EXPECT_TRUE(tab.MediaPlayer.Visible());
  EXPECT_EQ(platform.audio.calls, (Items{"open " + folder / "bgm/t.mp3"}));
  EXPECT_TRUE(platform.messages.empty());

  platform.audio.calls.clear();
  // A single-space file cell: nothing opened, and the tune before it closed:
  // 再生 never plays a row that is not selected.
  Click(MaterialKind::Bgm, 0, 2);
  EXPECT_EQ(platform.audio.calls, (Items{"stop", "close"}));
  EXPECT_FALSE(tab.playButton.Enabled());
  Click(MaterialKind::Bgm, 0, 3);  // trailing empty row
  EXPECT_TRUE(platform.messages.empty());
  Click(MaterialKind::Bgm, 0, 0);
  platform.audio.calls.clear();
  // A missing file: not opened, the tune before it closed, the status bar tells.
  Click(MaterialKind::Bgm, 0, 1);
  EXPECT_EQ(platform.audio.calls, (Items{"stop", "close"}));
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(platform.Status(), "音声ファイルを読み込めませんでした。 " + folder / "bgm/gone.mp3");
}

TEST_F(MaterialCommandsTest, TabSwitchClearsThePreviewAndHidesThePlayerOffTheSoundTabs) {
  SetList(MaterialKind::Bgp, {{"room", "r.jpg"}});
  Click(MaterialKind::Bgp, 0, 0);
  tab.MaterialPage.UserSelect(3);
  EXPECT_EQ(tab.MaterialBGPImage.Path(), "");
  EXPECT_EQ(tab.materialNameEdit.Text(), "");
  EXPECT_TRUE(tab.MediaPlayer.Visible());
  tab.materialNameEdit.UserSetText("x");
  platform.audio.calls.clear();
  tab.MaterialPage.UserSelect(0);
  EXPECT_FALSE(tab.MediaPlayer.Visible());
  EXPECT_EQ(tab.materialNameEdit.Text(), "");
  // A sound left playing would have no pause button any more.
  EXPECT_EQ(platform.audio.calls, (Items{"stop", "close"}));
}

// After a sound that cannot be loaded nothing is left to play: not the tune
// opened on another tab before it.
TEST_F(MaterialCommandsTest, AFailedSoundLeavesNothingToPlay) {
  folder.Write("bgm/tune.mp3", "x");
  SetList(MaterialKind::Bgm, {{"tune", "tune.mp3"}});
  SetList(MaterialKind::Se, {{"gone", "gone.mp3"}, {"bad", "bad.mp3"}});
  folder.Write("se/bad.mp3", "x");
  tab.MaterialPage.UserSelect(2);
  EXPECT_FALSE(tab.playButton.Enabled()) << "nothing opened yet";
  Click(MaterialKind::Bgm, 0, 0);
  ASSERT_TRUE(tab.playButton.Enabled());
  tab.playButton.Click();
  tab.pauseButton.Click();
  platform.audio.calls.clear();
  tab.MaterialPage.UserSelect(3);
  EXPECT_FALSE(tab.playButton.Enabled()) << "the tune belonged to the music tab";
  Click(MaterialKind::Se, 0, 0);
  EXPECT_EQ(platform.Status(), "音声ファイルを読み込めませんでした。 " + folder / "se/gone.mp3");
  EXPECT_FALSE(tab.playButton.Enabled());
  EXPECT_FALSE(tab.pauseButton.Enabled());
  EXPECT_EQ(platform.audio.calls, (Items{"stop", "close", "stop", "close"}));

  // A file that opens and only later turns out not to decode.
  Click(MaterialKind::Se, 0, 1);
  EXPECT_TRUE(tab.playButton.Enabled());
  platform.audio.onFailure(AudioPlayer::Failure::Undecodable, folder / "se/bad.mp3");
  EXPECT_FALSE(tab.playButton.Enabled());
  EXPECT_EQ(platform.audio.calls.back(), "close");
}

}  // namespace
}  // namespace kestrel
