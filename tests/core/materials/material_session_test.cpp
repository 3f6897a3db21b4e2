// A whole material session played through the form: bulk registration of a
// folder with mixed names, page choices, rename, delete while the material
// is on the stage, move, then save and reopen.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "support/form_fixture.h"

namespace kestrel {
namespace {

using Items = std::vector<std::string>;

struct MaterialSessionTest : testing::FormFixture {
  MaterialTab& tab = form.materialTab;
  Editor& e = form.editor;
  Grid& page = form.project.EditPage();

  MaterialSessionTest() { platform.decodePictures = false; }
  void Click(MaterialKind kind, int col, int row) {
    tab.MaterialPage.UserSelect(static_cast<int>(kind));
    tab.ViewOf(kind).UserSelectCell(col, row);
  }
  void Rename(MaterialKind kind, int col, int row, const std::string& text) {
    Click(kind, col, row);
    tab.materialNameEdit.UserSetText(text);
    tab.renameMaterialButton.Click();
  }
  static int IndexOf(const ComboBox& box, const std::string& text) {
    const auto& items = box.Items();
    return static_cast<int>(std::find(items.begin(), items.end(), text) - items.begin());
  }
};

TEST_F(MaterialSessionTest, RegisterRenameDeleteMoveSaveAndReopen) {
  for (const char* file :
       {"bgp/room.jpg", "bgp/Hall.JPG", "bgp/廊下.jpg", "bgp/x.jpeg", "cha/a1.png", "cha/a2.png",
        "cha/B.PNG", "cha/顔.png", "bgm/t.mp3", "bgm/曲.mp3", "se/s.mp3", "se/note.txt"}) {
    folder.Write(file, "x");
  }
  tab.materialCheckBox.UserToggle();
  tab.enrollAllMaterialButton.Click();
  EXPECT_EQ(form.BGPMaterialGrid.RowCount(), 3);
  EXPECT_EQ(form.BGPMaterialGrid.Row(0), (Items{"Hall.JPG", "Hall.JPG"}));
  EXPECT_EQ(form.BGPMaterialGrid.Row(1), (Items{"room.jpg", "room.jpg"}));
  EXPECT_EQ(form.charaMaterialGrid.RowCount(), 4);
  EXPECT_EQ(form.BGMMaterialGrid.RowCount(), 2);
  EXPECT_EQ(form.SEMaterialGrid.RowCount(), 2);
  EXPECT_EQ(e.BGPCombo.Items(), (Items{"Hall.JPG", "room.jpg", ""}));
  EXPECT_EQ(e.charaLeftCombo.Items(), (Items{"B.PNG", "a1.png", "a2.png", ""}));
  EXPECT_EQ(e.SECombo.Items(), (Items{"s.mp3", ""}));

  // Page 1: room, a1 on the left, a2 in the centre, music t.
  e.BGPCombo.UserSelect(IndexOf(e.BGPCombo, "room.jpg"));
  e.charaLeftCombo.UserSelect(IndexOf(e.charaLeftCombo, "a1.png"));
  e.charaLeftPatternCombo.UserSelect(0);
  e.charaCenterCombo.UserSelect(IndexOf(e.charaCenterCombo, "a2.png"));
  e.charaCenterPatternCombo.UserSelect(0);
  e.BGMCombo.UserSelect(0);
  ASSERT_EQ(page.Cell(col::kBgp, 1), "room.jpg");
  ASSERT_EQ(page.Cell(col::kLeftName, 1), "a1.png");
  ASSERT_EQ(page.Cell(col::kLeftPattern, 1), "a1.png");
  ASSERT_EQ(page.Cell(col::kBgm, 1), "t.mp3");
  // Page 2 keeps all of it.
  form.navigation.PushRightPage();
  ASSERT_EQ(form.Row(), 2);
  ASSERT_EQ(page.Cell(col::kBgp, 2), "room.jpg");
  ASSERT_EQ(page.Cell(col::kLeftName, 2), "a1.png");

  // Rename the background, a character name and a pattern.
  Rename(MaterialKind::Bgp, 0, 1, "room");
  EXPECT_EQ(page.Cell(col::kBgp, 1), "room");
  EXPECT_EQ(page.Cell(col::kBgp, 2), "room");
  EXPECT_EQ(e.BGPCombo.Text(), "room");
  Rename(MaterialKind::Cha, 0, 1, "Ann");
  Rename(MaterialKind::Cha, 1, 1, "smile");
  for (int r : {1, 2}) {
    EXPECT_EQ(page.Cell(col::kLeftName, r), "Ann");
    EXPECT_EQ(page.Cell(col::kLeftPattern, r), "smile");
    EXPECT_EQ(page.Cell(col::kCenterName, r), "a2.png");
  }
  EXPECT_EQ(e.charaLeftCombo.Text(), "Ann");
  EXPECT_EQ(e.charaLeftPatternCombo.Items(), (Items{"smile"}));
  EXPECT_EQ(e.charaLeftPatternCombo.Text(), "smile");
  EXPECT_EQ(e.charaLeftImage.Path(), folder / "cha/a1.png");
  EXPECT_TRUE(platform.messages.empty()) << platform.MessageTexts()[0];

  // Delete the centre character while it is on the stage.
  Click(MaterialKind::Cha, 0, 2);
  ASSERT_EQ(tab.materialNameEdit.Text(), "a2.png");
  tab.deleteMaterialButton.Click();
  for (int r : {1, 2}) {
    EXPECT_EQ(page.Cell(col::kCenterName, r), "");
    EXPECT_EQ(page.Cell(col::kCenterPattern, r), "");
    EXPECT_EQ(page.Cell(col::kCenterAct, r), "");
    EXPECT_EQ(page.Cell(col::kLeftName, r), "Ann");
  }
  EXPECT_EQ(e.charaCenterImage.Path(), "");
  EXPECT_EQ(e.charaLeftImage.Path(), folder / "cha/a1.png");
  EXPECT_EQ(e.shownCharaKeys[0], "Annsmile");
  EXPECT_EQ(e.shownCharaKeys[1], "");
  EXPECT_EQ(e.charaCenterCombo.Items(), (Items{"B.PNG", "Ann", ""}));
  EXPECT_EQ(tab.materialNameEdit.Text(), "");  // the trailing row is selected now

  // Move the background up: list and choices reorder, pages stay.
  const Grid pageBefore = page;
  Click(MaterialKind::Bgp, 0, 1);
  tab.materialUpButton.Click();
  EXPECT_EQ(form.BGPMaterialGrid.Row(0), (Items{"room", "room.jpg"}));
  EXPECT_EQ(e.BGPCombo.Items(), (Items{"room", "Hall.JPG", ""}));
  EXPECT_EQ(e.BGPCombo.Text(), "room");
  EXPECT_EQ(page, pageBefore);

  // Save and reopen: the same stores.
  const MaterialLists lists = form.materials;
  const Grid pages = page;
  const std::string file = folder / "session.kps";
  platform.saveAnswers.push_back(file);
  form.projectFiles.SaveAsClick();
  ASSERT_TRUE(platform.messages.empty()) << platform.MessageTexts()[0];
  form.ResetData();
  platform.openAnswers.push_back(file);
  form.projectFiles.OpenClick();
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(form.materials, lists);
  for (int r = 1; r < pages.RowCount(); ++r) EXPECT_EQ(page.Row(r), pages.Row(r)) << r;
  EXPECT_EQ(e.BGPCombo.Items(), (Items{"room", "Hall.JPG", ""}));
  EXPECT_EQ(e.charaLeftCombo.Items(), (Items{"B.PNG", "Ann", ""}));
  EXPECT_EQ(e.charaLeftCombo.Text(), "Ann");
  EXPECT_EQ(e.charaLeftPatternCombo.Text(), "smile");
  EXPECT_EQ(tab.materialNameEdit.Text(), "");
}

}  // namespace
}  // namespace kestrel
