// The binders: a user's change in a widget runs the model's handler; the
// program's change on the model shows in the widget and runs nothing; caret
// offsets cross between UTF-16 and UTF-8 correctly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <utility>

#include "ui/controls.h"
#include "qt/binders.h"
#include "qt/qt_text.h"
#include "core/scenario/grid.h"

namespace kestrel::testing {
namespace {

using qt::ToQ;

TEST(ComboBoxBinder, UserChoiceRunsTheHandlerProgramChoiceDoesNot) {
  ComboBox model;
  int runs = 0;
  model.onChange = [&] { ++runs; };
  model.SetItems({"フェードイン", "キープ", ""});
  QComboBox widget;
  qt::BindComboBox(&widget, model);
  ASSERT_EQ(widget.count(), 3);
  EXPECT_FALSE(widget.isEditable());
  EXPECT_EQ(widget.currentIndex(), -1);

  model.SetItemIndex(1);
  EXPECT_EQ(widget.currentIndex(), 1);
  model.SelectText("");
  EXPECT_EQ(widget.currentIndex(), 2);
  EXPECT_EQ(runs, 0);

  // The user's choice, as the drop-down list reports it.
  widget.setCurrentIndex(0);
  Q_EMIT widget.activated(0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(model.ItemIndex(), 0);

  model.SetItems({"x"});
  EXPECT_EQ(widget.count(), 1);
  EXPECT_EQ(widget.currentIndex(), -1);
  EXPECT_EQ(runs, 1);
}

TEST(TrackBarBinder, BothDirections) {
  TrackBar model(30, 80, 30);
  std::vector<int> seen;
  model.onChange = [&] { seen.push_back(model.Position()); };
  QSlider widget(Qt::Horizontal);
  qt::BindTrackBar(&widget, model);
  EXPECT_EQ(widget.minimum(), 30);
  EXPECT_EQ(widget.maximum(), 80);
  widget.setValue(55);  // the user drags
  EXPECT_EQ(model.Position(), 55);
  model.SetPosition(20);  // clamped to 30 by the model
  EXPECT_EQ(widget.value(), 30);
  EXPECT_EQ(seen, (std::vector<int>{55, 30}));
}

TEST(ControlBinder, VisibleEnabledAndGeometryFollowTheModel) {
  ComboBox model;
  QWidget parent;
  auto* widget = new QComboBox(&parent);
  widget->setGeometry(10, 20, 100, 22);
  qt::BindComboBox(widget, model);
  model.SetVisible(false);
  model.SetEnabled(false);
  EXPECT_TRUE(widget->isHidden());
  EXPECT_FALSE(widget->isEnabled());
  model.SetGeometry({48, 261, 573, 216});
  EXPECT_EQ(widget->geometry(), QRect(48, 261, 573, 216));
  model.SetGeometry({});
  EXPECT_EQ(widget->geometry(), QRect(10, 20, 100, 22));
  model.SetVisible(true);
  EXPECT_FALSE(widget->isHidden());
}

TEST(TextBinder, CaretAndSelectionAreUtf8ByteOffsets) {
  TextBox model;
  QTextEdit widget;
  qt::BindTextEdit(&widget, model);
  // "a" 1 byte, "あ" 3 bytes, "𠀋" 4 bytes (two UTF-16 units), "\n" 1 byte.
  model.SetText("aあ𠀋\nb");
  QTextCursor cursor = widget.textCursor();
  cursor.setPosition(4);  // after the surrogate pair
  widget.setTextCursor(cursor);
  EXPECT_EQ(model.SelStart(), 8u);
  EXPECT_EQ(model.SelLength(), 0u);
  cursor.setPosition(1);
  cursor.setPosition(6, QTextCursor::KeepAnchor);
  widget.setTextCursor(cursor);
  EXPECT_EQ(model.SelStart(), 1u);
  EXPECT_EQ(model.SelLength(), 9u);
}

TEST(TextBinder, UserEditsGoThroughTheModelsFilter) {
  TextBox model;
  int changes = 0;
  model.onChange = [&] { ++changes; };
  // A handler that removes what the text may not hold, as the page text does.
  model.inputFilter = [](std::string& text) {
    if (text.find('#') != std::string::npos) return false;
    return true;
  };
  QLineEdit widget;
  qt::BindLineEdit(&widget, model);
  QTest::keyClicks(&widget, "ab");
  EXPECT_EQ(model.Text(), "ab");
  QTest::keyClicks(&widget, "#");
  // Once the widget is done with the key.
  QApplication::processEvents();
  EXPECT_EQ(widget.text(), "ab") << "a refused edit shows the old text again";
  EXPECT_EQ(model.Text(), "ab");
  EXPECT_EQ(changes, 2);
  model.SetText("新しい");
  EXPECT_EQ(widget.text(), ToQ("新しい"));
}

// A handler that takes characters out of the typed text (as the page text
// does with a backslash and n) leaves the caret where the user typed.
TEST(TextBinder, TheCaretStaysWhereTheUserTypedWhenAHandlerRewritesTheText) {
  TextBox model;
  model.onChange = [&] {
    std::string text = model.Text();
    for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.erase(at, 2);
    model.SetText(text);
  };
  QTextEdit widget;
  qt::BindTextEdit(&widget, model);
  model.SetText("abc\ndef");
  QTextCursor cursor = widget.textCursor();
  cursor.setPosition(2);
  widget.setTextCursor(cursor);
  QTest::keyClicks(&widget, "\\n");
  QApplication::processEvents();
  EXPECT_EQ(model.Text(), "abc\ndef");
  EXPECT_EQ(widget.textCursor().position(), 2);
  QTest::keyClicks(&widget, "X");
  EXPECT_EQ(model.Text(), "abXc\ndef");

  TextBox name;
  QLineEdit line;
  name.onChange = [&] {
    std::string text = name.Text();
    for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.erase(at, 2);
    name.SetText(text);
  };
  qt::BindLineEdit(&line, name);
  name.SetText("abcdef");
  line.setCursorPosition(3);
  QTest::keyClicks(&line, "\\n");
  QApplication::processEvents();
  EXPECT_EQ(line.text(), "abcdef");
  EXPECT_EQ(line.cursorPosition(), 3);
}

TEST(RadioGroupBinder, UserClickRunsTheHandlerAndARefusalShowsTheModel) {
  RadioGroup model;
  model.SetCaption("文章表示タイプ");
  model.SetItems({"4行", "10行"});
  model.SetItemIndex(0);
  int clicks = 0;
  bool refuse = false;
  model.onClick = [&] {
    ++clicks;
    if (refuse && model.ItemIndex() == 0) model.SetItemIndex(1);
  };
  QGroupBox widget;
  qt::BindRadioGroup(&widget, model);
  EXPECT_EQ(widget.title(), ToQ("文章表示タイプ"));
  const auto buttons = widget.findChildren<QRadioButton*>();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_TRUE(buttons[0]->isChecked());

  QTest::mouseClick(buttons[1], Qt::LeftButton);
  EXPECT_EQ(model.ItemIndex(), 1);
  EXPECT_EQ(clicks, 1);
  refuse = true;  // as a cancelled question does
  QTest::mouseClick(buttons[0], Qt::LeftButton);
  EXPECT_EQ(model.ItemIndex(), 1);
  EXPECT_TRUE(buttons[1]->isChecked());
  EXPECT_FALSE(buttons[0]->isChecked());
}

TEST(SwatchAndImageBinders, ColourClickAndPicture) {
  ColorSwatch swatch;
  int clicks = 0;
  swatch.onClick = [&] { ++clicks; };
  swatch.SetColor(255);
  qt::SwatchWidget panel(nullptr);
  panel.resize(40, 30);
  qt::BindSwatch(&panel, swatch);
  EXPECT_EQ(panel.Color(), QColor(255, 0, 0));
  QTest::mouseClick(&panel, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  // Drawn in its colour inside its sunken frame, and again in a new one.
  for (const auto& [number, colour] : {std::pair{255, QColor(255, 0, 0)},
                                       std::pair{0x00FF00, QColor(0, 255, 0)}}) {
    swatch.SetColor(number);
    const QImage drawn = panel.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(20, 15), colour);
    EXPECT_NE(drawn.pixelColor(0, 0), colour) << "the frame";
  }
  // A line over the stage lets a panel below show through its colour's
  // alpha; an opaque panel covers what lies below.
  QWidget under;
  under.resize(40, 30);
  under.setAutoFillBackground(true);
  under.setPalette(QPalette(Qt::white));
  qt::SwatchWidget line(&under, false, true);
  line.resize(40, 30);
  line.SetColor(QColor(0, 0, 255, 128));
  EXPECT_FALSE(line.testAttribute(Qt::WA_OpaquePaintEvent));
  EXPECT_NEAR(under.grab().toImage().pixelColor(20, 15).red(), 127, 2);
  qt::SwatchWidget solid(nullptr, false);
  solid.SetColor(Qt::blue);
  EXPECT_TRUE(solid.testAttribute(Qt::WA_OpaquePaintEvent));

  ImageBox image;
  qt::PictureBox box(nullptr, qt::PictureBox::Scale::Fit);
  box.resize(320, 240);
  qt::BindImage(&box, image);
  auto picture = std::make_shared<Picture>();
  picture->width = 2;
  picture->height = 1;
  picture->pixels = {255, 0, 0, 255, 0, 0, 255, 128};
  image.SetPicture(picture, "x.png");
  ASSERT_FALSE(box.Scaled().Image().isNull());
  EXPECT_EQ(box.Scaled().Image().size(), QSize(2, 1));
  EXPECT_EQ(box.Scaled().Image().pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(box.Scaled().Image().pixelColor(1, 0), QColor(0, 0, 255, 128));
  EXPECT_EQ(box.Scaled().Shown().size(), QSize(320, 160)) << "scaled proportionally into the box";
  // A leaving character is drawn faded over what lies below it.
  QWidget below;
  below.resize(320, 240);
  below.setAutoFillBackground(true);
  below.setPalette(QPalette(Qt::white));
  box.setParent(&below);
  auto red = std::make_shared<Picture>();
  red->width = 320;
  red->height = 240;
  for (int i = 0; i < 320 * 240; ++i) red->pixels.insert(red->pixels.end(), {255, 0, 0, 255});
  image.SetPicture(red, "red.png");
  for (const auto& [percent, green] : {std::pair{100, 0}, std::pair{50, 128}, std::pair{100, 0}}) {
    image.SetOpacity(percent);
    const QColor drawn = below.grab().toImage().pixelColor(160, 120);
    EXPECT_EQ(drawn.red(), 255) << percent;
    EXPECT_NEAR(drawn.green(), green, 1) << percent;
    EXPECT_NEAR(drawn.blue(), green, 1) << percent;
  }
  box.setParent(nullptr);
  image.ClearPicture();
  EXPECT_TRUE(box.Scaled().Image().isNull());
}

TEST(GridBinder, ShowsTheListAndReportsTheUsersCell) {
  Grid list(2, 1);
  list.SetRowCount(3);
  list.SetCell(0, 0, "空");
  list.SetCell(1, 0, "sky.jpg");
  list.SetCell(0, 1, "海");
  list.SetCell(1, 1, "sea.png");
  GridView view;
  std::vector<std::pair<int, int>> selected;
  view.onSelectCell = [&] { selected.emplace_back(view.Col(), view.Row()); };
  QTableWidget widget;
  widget.resize(288, 400);
  qt::BindGrid(&widget, view, list);
  widget.show();
  ASSERT_EQ(widget.rowCount(), 3);
  ASSERT_EQ(widget.columnCount(), 2);
  EXPECT_EQ(widget.item(1, 1)->text(), "sea.png");
  EXPECT_EQ(widget.item(2, 0)->text(), "");

  const auto click = [&](int row, int col) {
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, {},
                      widget.visualItemRect(widget.item(row, col)).center());
  };
  click(1, 1);
  click(1, 1);  // the same cell again is still the user's choice
  click(0, 0);
  EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {0, 0}}));

  view.SetCell(1, 0);  // the program moves the focus: no handler
  EXPECT_EQ(widget.currentRow(), 0);
  EXPECT_EQ(widget.currentColumn(), 1);
  EXPECT_EQ(selected.size(), 3u);

  list.SetCell(0, 1, "湖");
  view.Refresh();
  EXPECT_EQ(widget.item(1, 0)->text(), ToQ("湖"));
}

// A list that is a page of a tab widget keeps the size the tab widget gives
// it when the list changes.
TEST(GridBinder, AGridOnATabPageKeepsItsLaidOutSize) {
  Grid list(2, 1);
  GridView view;
  QTabWidget tabs;
  tabs.resize(288, 470);
  auto* widget = new QTableWidget;
  qt::BindGrid(widget, view, list);
  tabs.addTab(widget, "背景画");
  tabs.show();
  QApplication::processEvents();
  const QRect laidOut = widget->geometry();
  ASSERT_GT(laidOut.width(), 200);
  ASSERT_GT(laidOut.height(), 300);

  list.SetCell(0, 0, "sky.jpg");
  list.SetCell(1, 0, "sky.jpg");
  list.SetRowCount(2);
  view.Refresh();
  QApplication::processEvents();
  EXPECT_EQ(widget->geometry(), laidOut);
  EXPECT_EQ(widget->rowCount(), 2);
}

TEST(QtText, OffsetConversionsRoundTrip) {
  const QString text = ToQ("aあ𠀋\n");
  const size_t bytes[] = {0, 1, 4, 8, 9};
  const qsizetype units[] = {0, 1, 2, 4, 5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(qt::Utf8OffsetOf(text, units[i]), bytes[i]);
    EXPECT_EQ(qt::Utf16PositionOf(text, bytes[i]), units[i]);
  }
  EXPECT_EQ(qt::Utf16PositionOf(text, 2), 1) << "inside a character";
  EXPECT_EQ(qt::Utf16PositionOf(text, 100), text.size());
}

TEST(QtText, ColoursAndFilters) {
  EXPECT_EQ(qt::ColorOf(255), QColor(255, 0, 0));
  EXPECT_EQ(qt::ColorNumberOf(QColor(0, 0, 255)), 16711680);
  EXPECT_EQ(qt::ColorOfSlot("ColorA=0000FF"), QColor(255, 0, 0));
  EXPECT_EQ(qt::ColorOfSlot("ColorB=FF8000"), QColor(0, 0x80, 0xFF));
  EXPECT_FALSE(qt::ColorOfSlot("").isValid());
  EXPECT_FALSE(qt::ColorOfSlot("ColorC=xyz").isValid());

  EXPECT_EQ(qt::QtFileFilter("画像ファイル (*.png;*.jpg;*.jpeg)|*.png;*.jpg;*.jpeg"),
            ToQ("画像ファイル (*.png *.jpg *.jpeg)"));
  EXPECT_EQ(qt::QtFileFilter("プロジェクト|*.kps;*.kpw|テキスト|*.txt"),
            ToQ("プロジェクト (*.kps *.kpw);;テキスト (*.txt)"));
}

}  // namespace
}  // namespace kestrel::testing
