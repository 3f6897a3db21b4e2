// The main editing tab in the real widgets: a user's choice in a combo box
// runs its handler while the program's does not, and the stage shows the
// chosen pictures.
#include <QComboBox>
#include <QImage>

#include "core/materials/stage_scene.h"
#include "qt/binders.h"
#include "qt/overview_thumbnails.h"
#include "qt/qt_fixture.h"
#include "qt/qt_text.h"
#include "qt/stage_view.h"
#include "support/tables.h"
#include "support/show_afresh.h"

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

// A thumbnail is the editor's stage made small: the same scene drawn at a
// quarter of the size looks as the editor's stage scaled down does, in
// both text display types. Only the hatch of a missing picture keeps its
// strokes a pixel wide, so it reads on the small stage too.
TEST_F(EditorStage, AThumbnailIsTheEditorsStageScaledDown) {
  SavePicture("cha/tall.png", QColor(250, 220, 40), QSize(40, 96));
  AppendListRow(form->project.EditMaterials().charaMaterialGrid, {"tall", "x", "tall.png"});
  AppendListRow(form->project.EditMaterials().charaMaterialGrid,
                {"lost", "x", "lost.png"});  // no such file
  form->materialTab.RefillAllChoices();
  const auto distance = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
  };
  for (const bool tenLines : {false, true}) {
    if (tenLines) form->options.txtTypeRadio.UserSelect(1);
    form->BeginEdit();
    Grid& t = form->project.EditPage();
    // A purple character on the left, a missing one in the centre (seen
    // between the other two), a yellow one leaving on the right.
    for (const auto& [column, text] :
         {std::pair{col::kBgp, "sky"}, std::pair{col::kStageColor, "4210752"},
          std::pair{col::kLeftName, "hero"}, std::pair{col::kLeftPattern, "cry"},
          std::pair{col::kCenterName, "lost"}, std::pair{col::kCenterPattern, "x"},
          std::pair{col::kRightName, "tall"}, std::pair{col::kRightPattern, "x"},
          std::pair{col::kRightAct, "フェードアウト"}, std::pair{col::kWindowColor, "65280"},
          std::pair{col::kWindowAlpha, "50"}}) {
      t.SetCell(column, 1, text);
    }
    form->EndEdit();
    testing::ShowAfresh(*form);
    SettlePictures();
    QApplication::processEvents();
    const QImage stage = Find<QWidget>("StagePanel")->grab().toImage();
    ASSERT_EQ(stage.size(), qt::kStageSize);

    const QSize small = qt::kStageSize / 4;
    qt::ThumbnailCache thumbnails(small, nullptr, {});
    const QImage thumbnail =
        thumbnails
            .Draw(1, StageSceneOf(t, form->materials, 1, form->options.TextLines()), folder.path(),
                  tenLines)
            .toImage();
    const QImage scaled = stage.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The centre character's box shows right of the left one, the right
    // one letting it through.
    const QRect hatched(300, 0, 176, kStageHeight);
    double difference = 0;
    int compared = 0;
    for (int y = 0; y < small.height(); ++y) {
      for (int x = 0; x < small.width(); ++x) {
        if (hatched.contains(4 * x, 4 * y)) continue;
        difference += distance(scaled.pixelColor(x, y), thumbnail.pixelColor(x, y));
        ++compared;
      }
    }
    // Edges blur differently when made small: alike on the whole, and the
    // same inside each layer.
    EXPECT_LT(difference / (compared * 3), 1.5) << tenLines;
    // Where only the hatch shows, between the left and the right character
    // and above either window, a good share of both is stripes.
    const auto stripes = [&](const QImage& image, int scale) {
      int count = 0, all = 0;
      for (int y = 0; y < 240 / scale; ++y) {
        for (int x = 300 / scale; x < 390 / scale; ++x, ++all) {
          count += distance(image.pixelColor(x, y), QColor(200, 0, 0)) < 12;
        }
      }
      return static_cast<double>(count) / all;
    };
    EXPECT_GT(stripes(stage, 1), 0.08) << tenLines;
    EXPECT_GT(stripes(thumbnail, 4), 0.08) << tenLines;
    const QRect window = qt::StageQRect(StageWindowBox(tenLines));
    for (const QPoint at :
         {QPoint(615, 40), QPoint(100, 100), QPoint(480, 200), QPoint(620, 300),
          window.topLeft() + QPoint(40, 8), window.topRight() + QPoint(-100, 8)}) {
      EXPECT_LE(distance(stage.pixelColor(at), thumbnail.pixelColor(at / 4)), 6)
          << tenLines << " at " << at.x() << "," << at.y() << ": "
          << stage.pixelColor(at).name().toStdString() << " "
          << thumbnail.pixelColor(at / 4).name().toStdString();
    }
  }
}

}  // namespace
}  // namespace kestrel::testing
