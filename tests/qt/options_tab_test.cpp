// The options tab in the window: captions, the text-type switch as a user
// makes it, the refresh on F5 and the loading pictures in their boxes.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>

#include "qt/binders.h"
#include "qt/qt_fixture.h"
#include "core/scenario/page_operations_fixture.h"

namespace kestrel::testing {
namespace {

QStringList RadioTexts(const QGroupBox* group) {
  QStringList texts;
  for (const QRadioButton* button : group->findChildren<QRadioButton*>()) texts << button->text();
  return texts;
}

TEST_F(WindowTest, OptionsTabShowsEveryCaption) {
  QWidget* page = window->MainPage()->widget(kOptionSheet);
  EXPECT_EQ(window->MainPage()->tabText(kOptionSheet), "オプション");

  auto* txtType = Find<QGroupBox>("txtTypeRadio");
  EXPECT_EQ(txtType->title(), "文章表示タイプ");
  EXPECT_EQ(RadioTexts(txtType), (QStringList{"4行", "10行"}));
  auto* load = Find<QGroupBox>("loadRadioGroup");
  EXPECT_EQ(load->title(), "ロード時の％表示");
  EXPECT_EQ(RadioTexts(load), (QStringList{"有", "無"}));
  EXPECT_EQ(Find<QCheckBox>("windowCheckBox")->text(), "着色しない");
  EXPECT_EQ(Find<QCheckBox>("startCheckBox")->text(), "指定ページからKestrel生成");
  EXPECT_EQ(Find<QCheckBox>("optionCheckBox")->text(), "現在のページを別指定");

  QStringList groups;
  for (const QGroupBox* group : page->findChildren<QGroupBox*>()) groups << group->title();
  for (const char* title :
       {"テキストウィンドウ", "文章表示の速度", "アクションの速度", "画像描画時の待ち時間"}) {
    EXPECT_TRUE(groups.contains(title)) << title;
  }
  QStringList labels;
  for (const QLabel* label : page->findChildren<QLabel*>()) labels << label->text();
  for (const char* text : {"カラー", "透明度", "高い", "低い", "速い", "遅い", "短い", "長い",
                           "ローディング画像", "ローディング完了画像"}) {
    EXPECT_TRUE(labels.contains(text)) << text;
  }
  EXPECT_EQ(Find<QSlider>("actionSpeedBar")->minimum(), 30);
  EXPECT_EQ(Find<QSlider>("actionSpeedBar")->maximum(), 80);
  EXPECT_EQ(Find<QSlider>("windowAlphaBar")->value(), 80);
}

TEST_F(WindowTest, ChoosingTenLinesRelaysTheEditorOut) {
  auto* wait = Find<QGroupBox>("actionWaitGroupBox");
  auto* text = Find<QTextEdit>("MainTxt");
  QWidget* page = window->MainPage()->widget(kOptionSheet);
  EXPECT_FALSE(wait->isVisibleTo(page));
  EXPECT_EQ(text->geometry(), QRect(37, 385, 573, 90));

  const auto buttons = Find<QGroupBox>("txtTypeRadio")->findChildren<QRadioButton*>();
  ASSERT_EQ(buttons.size(), 2);
  buttons[1]->click();
  EXPECT_EQ(form->mainDataGrid.Cell(col::kTxtType, 0), "1");
  EXPECT_TRUE(wait->isVisibleTo(page));
  EXPECT_EQ(text->geometry(), QRect(48, 261, 573, 216));
  EXPECT_EQ(Find<QCheckBox>("optionCheckBox")->text(), "現在のセクションを別指定");

  buttons[0]->click();  // one-section pages: nothing to ask
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_FALSE(wait->isVisibleTo(page));
  EXPECT_EQ(text->geometry(), QRect(37, 385, 573, 90));
}

TEST_F(WindowTest, F5RefreshesTheStartBarAndFitsTheLoadingPicturesIntoTheirBoxes) {
  // A picture twice as wide as high fills the 320 × 240 box's width only.
  QImage wide(64, 32, QImage::Format_RGB32);
  wide.fill(Qt::red);
  ASSERT_TRUE(wide.save(QString::fromStdString(folder / "img/loading.jpg"), "JPEG"));
  ASSERT_TRUE(wide.save(QString::fromStdString(folder / "img/load_complete.jpg"), "JPEG"));
  form->project.EditPage() = PageTable(std::vector<int>(12, 1));
  form->project.SetCursor({5, 5});

  QTest::keyClick(window.get(), Qt::Key_F5);
  EXPECT_EQ(window->MainPage()->currentIndex(), kOptionSheet);
  auto* bar = Find<QScrollBar>("startBar");
  EXPECT_EQ(bar->minimum(), 1);
  EXPECT_EQ(bar->maximum(), 12);
  EXPECT_EQ(bar->value(), 5);
  EXPECT_EQ(Find<QLabel>("startLabel")->text(), "5");
  SettlePictures();
  for (const char* name : {"loadingImage", "completionImage"}) {
    auto* box = Find<qt::PictureBox>(name);
    EXPECT_EQ(box->size(), QSize(320, 240)) << name;
    EXPECT_EQ(box->Scaled().Shown().size(), QSize(320, 160)) << name;
  }
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(WindowTest, MissingLoadingPicturesAreReportedOnTheTabClick) {
  form->project.EditPage() = PageTable(std::vector<int>(3, 1));
  form->project.SetCursor({3, 3});
  form->TellListeners();
  window->MainPage()->setCurrentIndex(kOptionSheet);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(StatusText().contains("loading.jpg"));
  EXPECT_EQ(Find<QScrollBar>("startBar")->maximum(), 3);
  EXPECT_EQ(Find<QScrollBar>("startBar")->value(), 3);
  EXPECT_TRUE(Find<qt::PictureBox>("loadingImage")->Scaled().Shown().isNull());
  EXPECT_EQ(Find<qt::PictureBox>("loadingImage")->Scaled().Missing(), "loading.jpg");
}

}  // namespace
}  // namespace kestrel::testing
