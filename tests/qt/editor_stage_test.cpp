// The main editing tab in the real widgets: a user's choice in a combo box
// runs its handler while the program's does not, and the stage shows the
// chosen pictures.
#include <QComboBox>
#include <QImage>

#include "qt/binders.h"
#include "qt/qt_fixture.h"
#include "qt/qt_text.h"
#include "qt/stage_view.h"
#include "support/tables.h"

namespace kestrel::testing {
namespace {

struct EditorStage : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    // Two backgrounds and one character with two patterns.
    SavePicture("bgp/sky.png", QColor(40, 120, 230), QSize(64, 48));
    SavePicture("bgp/sea.png", QColor(10, 160, 90), QSize(64, 48));
    SavePicture("cha/hero_smile.png", QColor(230, 60, 40), QSize(30, 48));
    SavePicture("cha/hero_cry.png", QColor(90, 40, 200), QSize(30, 48));
    AppendListRow(form->project.EditMaterials().BGPMaterialGrid, {"sky", "sky.png"});
    AppendListRow(form->project.EditMaterials().BGPMaterialGrid, {"sea", "sea.png"});
    AppendListRow(form->project.EditMaterials().charaMaterialGrid,
                  {"hero", "smile", "hero_smile.png"});
    AppendListRow(form->project.EditMaterials().charaMaterialGrid, {"hero", "cry", "hero_cry.png"});
    form->materialTab.RefillAllChoices();
    QApplication::processEvents();
  }
  void SavePicture(const std::string& name, QColor color, QSize size) {
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(color);
    ASSERT_TRUE(image.save(qt::ToQ(folder / name)));
  }
  // The colour in the middle of what a picture box shows; invalid when empty.
  QColor Shown(const char* box) {
    SettlePictures();
    const QImage& image = Find<qt::StagePicture>(box)->Scaled().Image();
    if (image.isNull()) return {};
    return image.pixelColor(image.width() / 2, image.height() / 2);
  }
  // The user picks an item with the keyboard, as with the arrow keys on a
  // closed list.
  void UserPicks(const char* name, const QString& text) {
    auto* combo = Find<QComboBox>(name);
    combo->setFocus();
    QApplication::processEvents();
    const int wanted = combo->findText(text);
    ASSERT_GE(wanted, 0) << name << " has no " << text.toStdString();
    for (int guard = 0; combo->currentIndex() != wanted && guard < 50; ++guard) {
      QTest::keyClick(combo, combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    }
    ASSERT_EQ(combo->currentIndex(), wanted);
  }
  const Grid& t() const { return form->mainDataGrid; }
};

TEST_F(EditorStage, TheUsersChoiceRunsTheHandlerTheProgramsDoesNot) {
  auto* combo = Find<QComboBox>("BGPCombo");
  ASSERT_EQ(combo->count(), 3);  // sky, sea and the empty item

  form->editor.BGPCombo.SelectText("sea");
  QApplication::processEvents();
  EXPECT_EQ(combo->currentText(), "sea");
  EXPECT_EQ(t().Cell(col::kBgp, 1), "");
  EXPECT_FALSE(Shown("BGPImage").isValid());

  UserPicks("BGPCombo", "sky");
  EXPECT_EQ(t().Cell(col::kBgp, 1), "sky");
  EXPECT_EQ(t().Cell(col::kBgpAct, 1), "フェードイン");
  EXPECT_EQ(Find<QComboBox>("BGPActCombo")->currentText(), "フェードイン");
  EXPECT_EQ(Shown("BGPImage"), QColor(40, 120, 230));

  UserPicks("BGPCombo", "sea");
  EXPECT_EQ(Shown("BGPImage"), QColor(10, 160, 90));
  UserPicks("BGPCombo", "");
  EXPECT_FALSE(Shown("BGPImage").isValid());
  EXPECT_EQ(Find<QComboBox>("BGPActCombo")->currentIndex(), -1);
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(EditorStage, CharacterPicturesFollowNameAndPattern) {
  UserPicks("charaRightCombo", "hero");
  auto* patterns = Find<QComboBox>("charaRightPatternCombo");
  EXPECT_EQ(patterns->count(), 2);
  EXPECT_EQ(patterns->currentIndex(), -1);
  EXPECT_FALSE(Shown("charaRightImage").isValid());
  // Arrow keys start from no selection at the first item.
  QTest::keyClick(patterns, Qt::Key_Down);
  UserPicks("charaRightPatternCombo", "cry");
  EXPECT_EQ(Shown("charaRightImage"), QColor(90, 40, 200));
  EXPECT_EQ(t().Cell(col::kRightPattern, 1), "cry");
  EXPECT_EQ(t().Cell(col::kRightAct, 1), "フェードイン");
  EXPECT_FALSE(Shown("charaLeftImage").isValid());

  // The next page keeps the character; going back and forth shows it.
  window->RunCommand(Command::NextPage);
  QApplication::processEvents();
  EXPECT_EQ(form->Row(), 2);
  EXPECT_EQ(Find<QComboBox>("charaRightActCombo")->currentText(), "キープ");
  EXPECT_EQ(Shown("charaRightImage"), QColor(90, 40, 200));
}

}  // namespace
}  // namespace kestrel::testing
