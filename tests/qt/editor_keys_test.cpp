// The editor's keys in the real window: they reach the navigation and
// section commands from the page-text box without editing it, and the
// section markers lie under the display lines they belong to.
#include <QClipboard>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include "qt/binders.h"
#include "qt/page_text.h"
#include "qt/page_text_layout.h"
#include "qt/qt_fixture.h"
#include "qt/qt_text.h"
#include "qt/stage_view.h"

namespace kestrel::testing {
namespace {

using qt::ToQ;
using qt::ToUtf8;

struct EditorKeys : WindowTest {
  QTextEdit* text = nullptr;
  void SetUp() override {
    WindowTest::SetUp();
    form->options.txtTypeRadio.UserSelect(1);  // ten lines, with sections
    text = Find<QTextEdit>("MainTxt");
    form->editor.MainTxt.UserSetText("一行目\n二行目\n三行目\n四行目");
    text->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(text->hasFocus());
  }
  void CaretAt(int position) {
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(position);
    text->setTextCursor(cursor);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(text, key, modifiers);
    QApplication::processEvents();
  }
  const Grid& t() const { return form->mainDataGrid; }
};

TEST_F(EditorKeys, SectionKeysToggleAndApplyMarkersWithoutABreak) {
  const QString original = text->toPlainText();
  CaretAt(original.indexOf("三"));
  Key(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_TRUE(form->navigation.Lines[2].Visible());
  EXPECT_TRUE(Find<qt::StageMark>("Line3")->Visible());
  Key(Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
  EXPECT_FALSE(form->navigation.Lines[2].Visible()) << "the keypad key toggles too";
  Key(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(text->toPlainText(), original);

  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(t().Cell(col::kSectionPoints, 1), "30");
  EXPECT_EQ(t().RowCount(), 3);
  EXPECT_EQ(text->toPlainText(), original);
  EXPECT_EQ(form->editor.MainTxt.Text(), ToUtf8(original));
  EXPECT_EQ(Find<qt::StageMark>("Line3")->Color(), qt::ColorOf(kSectionEndColor));

  Key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(form->Row(), 2);
  EXPECT_EQ(form->navigation.currentSectionLabel.Caption(), "2");
  EXPECT_TRUE(Find<qt::StageMark>("FinalLine")->Visible());
  Key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(form->Row(), 1);
  EXPECT_EQ(text->toPlainText(), original);
}

TEST_F(EditorKeys, PageKeysMoveAndAppendPages) {
  const QString original = text->toPlainText();
  CaretAt(1);
  Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(form->Row(), 2);
  EXPECT_EQ(PageCount(*form), 2);
  EXPECT_EQ(text->toPlainText(), "") << "the new page's text";
  QTest::keyClicks(text, "next");
  EXPECT_EQ(t().Cell(col::kText, 2), "next");
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(form->Row(), 1);
  EXPECT_EQ(text->toPlainText(), original);
  EXPECT_EQ(t().Cell(col::kText, 1), "一行目\\n二行目\\n三行目\\n四行目");

  Key(Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_FALSE(text->isVisible());
  EXPECT_FALSE(Find<QWidget>("SetButton")->isVisible());
  Key(Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_TRUE(text->isVisible());
  EXPECT_EQ(text->toPlainText(), original);
}

TEST_F(EditorKeys, APageShownAMomentAgoComesBackLaidOut) {
  // Eight pages, each with its own text.
  for (int page = 2; page <= 8; ++page) {
    Key(Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClicks(text, QString("page %1").arg(page));
  }
  ASSERT_EQ(form->Row(), 8);
  const auto layoutOf = [this] {
    return dynamic_cast<qt::PageTextLayout*>(text->document()->documentLayout());
  };
  Key(Qt::Key_Left, Qt::ControlModifier);
  ASSERT_NE(layoutOf(), nullptr);
  const QTextDocument* seven = text->document();
  const int shaped = layoutOf()->ShapedBlocks();
  Key(Qt::Key_Right, Qt::ControlModifier);
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(text->document(), seven) << "the document it had";
  EXPECT_EQ(layoutOf()->ShapedBlocks(), shaped) << "not laid out again";
  EXPECT_EQ(text->toPlainText(), "page 7");
  EXPECT_TRUE(text->hasFocus());
  // Typing there edits that page.
  QTest::keyClicks(text, "!");
  EXPECT_EQ(t().Cell(col::kText, 7), "page 7!");
  // Back to the first page: older than the documents kept, it is laid out
  // again in one of them, and every page still shows its own text.
  for (int page = 6; page >= 1; --page) {
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(ToUtf8(text->toPlainText()), page == 1 ? "一行目\n二行目\n三行目\n四行目"
                                                     : "page " + std::to_string(page));
  }
  for (int page = 2; page <= 8; ++page) {
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(ToUtf8(text->toPlainText()),
              "page " + std::to_string(page) + (page == 7 ? "!" : ""));
  }
}

// An input method's composition (あした shown, not yet committed) stays on
// the page it was typed on: a command that shows another page or project
// commits it there first.
TEST_F(EditorKeys, ACompositionIsCommittedWhereItWasTyped) {
  const std::string page1 = "一行目\\n二行目\\n三行目\\n四行目";
  const auto compose = [&] {
    CaretAt(text->toPlainText().size());
    QInputMethodEvent preedit("あした", {});
    QApplication::sendEvent(text, &preedit);
    ASSERT_EQ(text->toPlainText().indexOf("あした"), -1) << "not committed yet";
  };
  struct Case {
    const char* what;
    int fromPage;  // the page composed on (the story has two)
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::string page1, page2;  // the page texts afterwards; "-" for no page 2
    int page;                  // the page shown afterwards
  };
  const Case cases[] = {
      {"next page", 1, Qt::Key_Right, Qt::ControlModifier, page1 + "あした", "", 2},
      {"previous page", 2, Qt::Key_Left, Qt::ControlModifier, page1, "あした", 1},
      {"insert a page", 2, Qt::Key_Insert, Qt::ControlModifier, page1, "あした", 2},
      {"delete the page", 2, Qt::Key_Delete, Qt::ControlModifier, page1, "-", 1},
      {"undo", 1, Qt::Key_Z, Qt::ControlModifier, page1, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two pages; the first holds the four lines.
    platform.messageAnswers = {MessageAnswer::Ok};  // the work given up
    form->Run(Command::New);
    ASSERT_EQ(PageCount(*form), 1);
    form->editor.MainTxt.UserSetText("一行目\n二行目\n三行目\n四行目");
    form->Run(Command::NextPage);
    form->Run(Command::PreviousPage);
    if (c.fromPage == 2) form->Run(Command::NextPage);
    text->setFocus();
    QApplication::processEvents();
    platform.messageAnswers = {MessageAnswer::Yes};
    compose();
    Key(c.key, c.modifiers);
    EXPECT_EQ(t().Cell(col::kPage, form->Row()), std::to_string(c.page));
    EXPECT_EQ(t().Cell(col::kText, 1), c.page1);
    if (c.page2 == "-") {
      EXPECT_EQ(PageCount(*form), 1);
    } else {
      ASSERT_GE(PageCount(*form), 2);
      EXPECT_EQ(t().Cell(col::kText, 2), c.page2);  // one section a page
    }
    // The box shows the page as stored, and no composition is left in it.
    EXPECT_EQ(form->editor.MainTxt.Text(), ToUtf8(text->toPlainText()));
    EXPECT_TRUE(text->textCursor().block().layout()->preeditAreaText().isEmpty());
  }
}

TEST_F(EditorKeys, BackslashNIsTakenOutOfTheTypedText) {
  CaretAt(text->toPlainText().size());
  QTest::keyClicks(text, "\\n");
  QApplication::processEvents();
  EXPECT_EQ(text->toPlainText(), "一行目\n二行目\n三行目\n四行目");
  EXPECT_EQ(t().Cell(col::kText, 1), "一行目\\n二行目\\n三行目\\n四行目");
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0], "\\n は使用できません");
}

// A new project's page text, typed into and pasted into with the real box,
// the refusal shown as a modal box is: with its own event loop. The box only
// opens once the text edit is done with the key, and the text is put right
// only then, so the edit never finds its document gone.
TEST_F(WindowTest, ABackslashNTypedOrPastedIntoANewPageIsRefusedAfterTheEdit) {
  QTextEdit* text = Find<QTextEdit>("MainTxt");
  text->setFocus();
  QApplication::processEvents();
  std::vector<bool> duringEdit;
  platform.duringMessage = [&] {
    duringEdit.push_back(text->toPlainText().contains("\\n"));
    // As a modal box does: events run until the user answers.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
  };
  QTest::keyClicks(text, "ab\\n");
  QApplication::processEvents();
  EXPECT_EQ(text->toPlainText(), "ab");
  EXPECT_EQ(form->mainDataGrid.Cell(col::kText, 1), "ab");
  ASSERT_EQ(platform.messages, std::vector<std::string>{"\\n は使用できません"});

  QApplication::clipboard()->setText("x\\ny\\nz");
  text->paste();
  QApplication::processEvents();
  EXPECT_EQ(text->toPlainText(), "abxyz");
  EXPECT_EQ(form->mainDataGrid.Cell(col::kText, 1), "abxyz");
  EXPECT_EQ(platform.messages.size(), 2u) << "one warning for the three pairs";
  // Typing goes on in the same box.
  QTest::keyClicks(text, "!");
  EXPECT_EQ(form->mainDataGrid.Cell(col::kText, 1), "abxyz!");
  EXPECT_EQ(duringEdit, std::vector<bool>({false, false})) << "the box shows the text put right";
}

// Marker N lies between display line N and line N + 1 of the box, also
// where a long line wraps.
TEST_F(EditorKeys, MarkersLieUnderTheirDisplayLines) {
  std::string page;
  for (int i = 0; i < 12; ++i) page += (i == 1 ? std::string(60, 'w') : "line") + "\n";
  form->editor.MainTxt.UserSetText(page);
  QApplication::processEvents();
  const auto lines = form->editor.MainTxt.DisplayLines();
  ASSERT_GE(lines.size(), 10u);
  QWidget* sheet = text->parentWidget();
  // Each display line's top on the sheet, from the widget's own layout.
  std::vector<int> tops;
  QTextCursor cursor(text->document());
  for (int line = 0; line < 10; ++line) {
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, line);
    const QRect caret = text->cursorRect(cursor);
    tops.push_back(text->viewport()->mapTo(sheet, caret.topLeft()).y());
  }
  for (int n = 1; n <= 9; ++n) {
    const QRect box = Find<qt::StageMark>(("Line" + std::to_string(n)).c_str())->Box();
    const int y = Find<QWidget>("StagePanel")->mapTo(sheet, box.topLeft()).y();
    EXPECT_GE(y, tops[n - 1] + qt::kPageTextLineHeight) << "marker " << n;
    EXPECT_LE(y, tops[n] + 3) << "marker " << n;
  }
}

}  // namespace
}  // namespace kestrel::testing
