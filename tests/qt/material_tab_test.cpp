// The material tab's commands in the window: buttons, kind boxes, the
// grids' cell choice and the player's visibility.
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "qt/qt_fixture.h"
#include "qt/qt_text.h"

namespace kestrel::testing {
namespace {

using qt::ToQ;

class MaterialTabWindowTest : public WindowTest {
 protected:
  void ShowMaterialSheet() {
    window->MainPage()->setCurrentIndex(kMaterialSheet);
    QApplication::processEvents();
  }
};

TEST_F(MaterialTabWindowTest, ButtonsAndBoxesCarryTheirCaptions) {
  const std::pair<const char*, const char*> buttons[] = {{"renameMaterialButton", "変更"},
                                                         {"deleteMaterialButton", "削除"},
                                                         {"materialUpButton", "↑"},
                                                         {"materialDownButton", "↓"},
                                                         {"enrollAllMaterialButton", "一括登録"}};
  for (const auto& [name, caption] : buttons) {
    auto* button = Find<QPushButton>(name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), ToQ(caption)) << name;
  }
  const std::pair<const char*, const char*> boxes[] = {
      {"BGPCheckBox", "背景画"},    {"charaCheckBox", "立ち絵"},
      {"BGMCheckBox", "ＢＧＭ"},    {"SECheckBox", "ＳＥ"},
      {"materialCheckBox", "全て"}, {"enrollCheckBox", "登録済みファイルも登録する"}};
  for (const auto& [name, caption] : boxes) {
    auto* box = Find<QCheckBox>(name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), ToQ(caption)) << name;
    EXPECT_FALSE(box->isChecked()) << name;
  }
}

TEST_F(MaterialTabWindowTest, AllKindsBoxLocksTheKindBoxesInTheWindow) {
  ShowMaterialSheet();
  auto* all = Find<QCheckBox>("materialCheckBox");
  auto* bgm = Find<QCheckBox>("BGMCheckBox");
  all->click();
  EXPECT_TRUE(bgm->isChecked());
  EXPECT_FALSE(bgm->isEnabled());
  EXPECT_TRUE(form->materialTab.BGMCheckBox.Checked());
  all->click();
  EXPECT_FALSE(bgm->isChecked());
  EXPECT_TRUE(bgm->isEnabled());
}

TEST_F(MaterialTabWindowTest, DeletingTheChosenCellUpdatesTheGridAndTheEditor) {
  Grid& list = form->project.EditMaterials().BGPMaterialGrid;
  list.SetRowCount(3);
  list.SetRow(0, {"a", "a.jpg"});
  list.SetRow(1, {"b", "b.jpg"});
  form->materialTab.RefillAllChoices();
  form->materialTab.RefreshViews();
  ShowMaterialSheet();
  auto* grid = Find<QTableWidget>("BGPMaterialGrid");
  ASSERT_EQ(grid->rowCount(), 3);
  grid->setCurrentCell(1, 0);
  grid->setCurrentCell(0, 0);
  EXPECT_EQ(form->materialTab.materialNameEdit.Text(), "a");
  Find<QPushButton>("materialDownButton")->click();
  EXPECT_EQ(list.Cell(0, 1), "a");
  EXPECT_EQ(grid->item(1, 0)->text(), "a");
  EXPECT_EQ(grid->currentRow(), 1);
  Find<QPushButton>("deleteMaterialButton")->click();
  EXPECT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(form->editor.BGPCombo.Items(), (std::vector<std::string>{"b", ""}));
}

TEST_F(MaterialTabWindowTest, ThePlayerShowsOnlyOnTheSoundTabs) {
  ShowMaterialSheet();
  auto* tabs = Find<QTabWidget>("MaterialPage");
  auto* player = Find<QWidget>("MediaPlayer");
  EXPECT_FALSE(player->isVisible());
  tabs->setCurrentIndex(2);
  EXPECT_TRUE(player->isVisible());
  tabs->setCurrentIndex(0);
  EXPECT_FALSE(player->isVisible());
}

}  // namespace
}  // namespace kestrel::testing
