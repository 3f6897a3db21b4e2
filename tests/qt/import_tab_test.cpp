// The import tab in the real window: Alt+Enter reaches the flag command
// from the import view without editing it, the view scrolls by whole lines,
// the markers lie under the display lines whose flags they show, and the
// buttons import.
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

#include "qt/page_text.h"
#include "qt/qt_fixture.h"
#include "qt/qt_text.h"
#include "core/scenario/columns.h"
#include "core/scenario/page_operations.h"
#include "core/text/display_lines.h"

namespace kestrel::testing {
namespace {

struct ImportTabWindow : WindowTest {
  QTextEdit* text = nullptr;
  void SetUp() override {
    WindowTest::SetUp();
    form->Run(Command::ImportSheet);
    text = Find<QTextEdit>("ImportTxt");
    std::string source;
    for (int i = 0; i < 40; ++i) source += (i == 2 ? std::string(60, 'w') : "line") + "\n";
    form->importTab.ImportTxt.UserSetText(source);
    text->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(text->hasFocus());
    form->importTab.importTimer.Tick();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(text, key, modifiers);
    QApplication::processEvents();
  }
};

TEST_F(ImportTabWindow, AltEnterTogglesTheCaretLinesFlagWithoutEditing) {
  const QString original = text->toPlainText();
  QTextCursor cursor = text->textCursor();
  cursor.setPosition(original.indexOf("w") + 55);  // display line 3: the wrapped part
  text->setTextCursor(cursor);
  Key(Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(form->importTab.importBreaks[3], 1);
  EXPECT_EQ(text->toPlainText(), original);
  Key(Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier);
  EXPECT_EQ(form->importTab.importBreaks[3], 0);
  EXPECT_EQ(text->toPlainText(), original);
}

TEST_F(ImportTabWindow, MarkersLieUnderTheirDisplayLinesWhenScrolled) {
  QScrollBar* bar = text->verticalScrollBar();
  bar->setValue(qt::kPageTextLineHeight * 2 + 7);  // snaps to two whole lines
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), qt::kPageTextLineHeight * 2);
  ASSERT_EQ(form->importTab.ImportTxt.FirstVisibleLine(), 2);

  form->importTab.importBreaks[5] = 1;  // visible line 4
  form->importTab.importTimer.Tick();
  QApplication::processEvents();
  for (int n = 1; n <= kImportVisibleLines; ++n) {
    EXPECT_EQ(Find<QWidget>(("ImportLine" + std::to_string(n)).c_str())->isVisible(), n == 4) << n;
  }
  QWidget* sheet = text->parentWidget();
  std::vector<int> tops;
  QTextCursor cursor(text->document());
  for (int line = 0; line <= 23; ++line) {
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, line);
    tops.push_back(text->viewport()->mapTo(sheet, text->cursorRect(cursor).topLeft()).y());
  }
  for (int n = 1; n <= kImportVisibleLines; ++n) {
    const int line = 2 + n - 1;
    const int y = Find<QWidget>(("ImportLine" + std::to_string(n)).c_str())->geometry().y();
    EXPECT_GE(y, tops[line] + qt::kPageTextLineHeight - 1) << "marker " << n;
    EXPECT_LE(y, tops[line + 1] + 3) << "marker " << n;
  }

  // The button beside visible line 1 toggles display line 2.
  Find<QPushButton>("ImportButton1")->click();
  EXPECT_EQ(form->importTab.importBreaks[2], 1);
  EXPECT_TRUE(Find<QWidget>("ImportLine1")->isVisible());
}

TEST_F(ImportTabWindow, JapaneseTextFlagsTheLineTheCaretIsShownOn) {
  // Two-byte characters: the widget's caret (UTF-16) must reach the model as
  // the display line the author sees it on.
  std::string source;
  for (int i = 0; i < 30; ++i) {
    source += i % 4 == 1 ? std::string()
                         : "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。";
    source += "\n";
  }
  form->importTab.ImportTxt.UserSetText(source);
  form->importTab.spaceCheckBox.SetChecked(false);
  QApplication::processEvents();
  const std::vector<std::string> lines = DisplayLines(source);
  ASSERT_EQ(lines[0], "吾輩は猫である。名前はまだ無い。どこで生れたかとんと");
  ASSERT_EQ(lines[1], "見当がつかぬ。");
  ASSERT_EQ(lines[2], "");
  form->importTab.ClearPointButton.Click();
  for (int target : {1, 6, 8}) {  // the wrapped ends of source lines 0, 3, 4
    // Display line `target` as the widget lays it out: the caret in its middle.
    QTextCursor cursor(text->document());
    cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, target);
    cursor.movePosition(QTextCursor::StartOfLine);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    text->setTextCursor(cursor);
    QApplication::processEvents();
    ASSERT_EQ(form->importTab.ImportTxt.CaretLine(), target);
    Key(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(form->importTab.importBreaks[target], 1) << target;
  }
  form->importTab.importTimer.Tick();
  for (int n = 1; n <= kImportVisibleLines; ++n) {
    EXPECT_EQ(Find<QWidget>(("ImportLine" + std::to_string(n)).c_str())->isVisible(),
              n == 2 || n == 7 || n == 9)
        << n;
  }
  EXPECT_EQ(text->toPlainText(), qt::ToQ(source));

  Find<QPushButton>("importButton")->click();
  QApplication::processEvents();
  Grid& t = form->project.EditPage();
  // Display lines 2 to 6 are one line more than the text window shows: the
  // last of them goes on to a page of its own (as the rest, after line 8,
  // goes on in pages of four).
  ASSERT_GT(t.RowCount(), 5);
  EXPECT_EQ(t.Cell(col::kText, 2), lines[0] + lines[1]);
  EXPECT_EQ(t.Cell(col::kText, 3), "\\n" + lines[3] + lines[4] + "\\n" + lines[5]);
  EXPECT_EQ(t.Cell(col::kText, 4), lines[6]);
  EXPECT_EQ(t.Cell(col::kText, 5), lines[7] + lines[8]);
  EXPECT_EQ(text->toPlainText(), "");
}

TEST_F(ImportTabWindow, TheImportButtonMakesPagesAndEmptiesTheView) {
  auto* button = Find<QPushButton>("importButton");
  ASSERT_TRUE(button->isEnabled());
  button->click();
  QApplication::processEvents();
  // 41 display lines without a flag: pages of a blank line and three more.
  const Grid& t = form->mainDataGrid;
  EXPECT_EQ(t.RowCount(), 2 + 14);
  for (int row = 2; row < t.RowCount(); ++row) {
    EXPECT_LE(DisplayLines(PageTextFromStored(t.Cell(col::kText, row))).size(), 4u) << row;
  }
  EXPECT_TRUE(text->toPlainText().isEmpty());
  form->importTab.importTimer.Tick();
  EXPECT_FALSE(button->isEnabled());
}

}  // namespace
}  // namespace kestrel::testing
