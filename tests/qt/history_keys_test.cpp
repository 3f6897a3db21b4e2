// Undo and redo in the window: Ctrl+Z in the page text is the project's
// undo (the box keeps no undo of its own), the material name field keeps its
// own text undo, the context menu offers undo and redo only when they would
// do something, the title marks unsaved work, and closing with unsaved work
// can be cancelled.
#include <QContextMenuEvent>
#include <functional>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>

#include "qt/qt_fixture.h"

namespace kestrel::testing {
namespace {

TEST_F(WindowTest, CtrlZInThePageTextIsTheProjectsUndo) {
  auto* text = Find<QTextEdit>("MainTxt");
  text->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(text, "abc");
  ASSERT_EQ(form->mainDataGrid.Cell(col::kText, 1), "abc");
  EXPECT_EQ(window->windowTitle(), "無題* - Kestrel Page Work");
  QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->mainDataGrid.Cell(col::kText, 1), "");
  EXPECT_EQ(text->toPlainText(), "");
  EXPECT_EQ(window->windowTitle(), "無題 - Kestrel Page Work");
  QTest::keyClick(text, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(text->toPlainText(), "abc");
  QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form->mainDataGrid.Cell(col::kText, 1), "abc");
  EXPECT_FALSE(text->document()->isUndoAvailable());
}

TEST_F(WindowTest, TheMaterialNameFieldKeepsItsOwnUndo) {
  form->editor.MainTxt.UserSetText("page");
  QTest::keyClick(window.get(), Qt::Key_F2);
  auto* name = Find<QLineEdit>("materialNameEdit");
  name->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(name, "xyz");
  QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_NE(name->text(), "xyz");
  EXPECT_EQ(form->mainDataGrid.Cell(col::kText, 1), "page") << "the project is untouched";
}

// The context menu's undo is Ctrl+Z's: opened on the name field, it takes
// back the field's typing, not the project's last edit.
TEST_F(WindowTest, TheContextMenusUndoActsWhereCtrlZDoes) {
  form->editor.MainTxt.UserSetText("page");
  QTest::keyClick(window.get(), Qt::Key_F2);
  auto* name = Find<QLineEdit>("materialNameEdit");
  name->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(name, "xyz");
  QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(5, 5),
                         name->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(name, &open);
  QApplication::processEvents();
  QAction* undo = nullptr;
  for (QAction* action : window->ContextMenu()->actions()) {
    if (action->text() == "元に戻す(&Z)") undo = action;
  }
  ASSERT_NE(undo, nullptr);
  undo->trigger();
  window->ContextMenu()->hide();
  EXPECT_NE(name->text(), "xyz");
  EXPECT_EQ(form->mainDataGrid.Cell(col::kText, 1), "page");
}

// The context menu offers undo and redo only when they would do something:
// the project's history decides, or the focused name field's own typing.
TEST_F(WindowTest, TheContextMenusUndoAndRedoAreEnabledOnlyWithSomethingToDo) {
  const auto enabled = [&](const QString& caption) {
    for (QAction* action : window->ContextMenu()->actions()) {
      if (action->text() == caption) return action->isEnabled();
    }
    ADD_FAILURE() << caption.toStdString() << " is not in the context menu";
    return false;
  };
  const auto openMenuOn = [&](QWidget* widget) {
    QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(5, 5),
                           widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &open);
    QApplication::processEvents();
    window->ContextMenu()->hide();
  };
  auto* text = Find<QTextEdit>("MainTxt");
  text->setFocus();
  QApplication::processEvents();
  struct Case {
    const char* what;
    std::function<void()> act;
    bool undo, redo;
  };
  const std::vector<Case> cases = {
      {"nothing done yet", [] {}, false, false},
      {"typed", [&] { QTest::keyClicks(text, "abc"); }, true, false},
      {"undone", [&] { QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier); }, false, true},
      {"redone", [&] { QTest::keyClick(text, Qt::Key_Y, Qt::ControlModifier); }, true, false},
      {"opened on the untouched name field",
       [&] {
         form->Run(Command::Undo);
         QTest::keyClick(window.get(), Qt::Key_F2);
         auto* name = Find<QLineEdit>("materialNameEdit");
         name->setFocus();
         QApplication::processEvents();
         openMenuOn(name);
       },
       false, false},
      {"opened on the name field after typing",
       [&] {
         auto* name = Find<QLineEdit>("materialNameEdit");
         QTest::keyClicks(name, "xyz");
         openMenuOn(name);
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(enabled("元に戻す(&Z)"), c.undo);
    EXPECT_EQ(enabled("やり直し(&Y)"), c.redo);
  }
}

TEST_F(WindowTest, ClosingWithUnsavedWorkCanBeCancelled) {
  form->editor.MainTxt.UserSetText("unsaved");
  platform.messageAnswers = {MessageAnswer::Cancel};
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0], "内容を保存しますか？");
  platform.messageAnswers = {MessageAnswer::No};
  EXPECT_TRUE(window->close());
}

}  // namespace
}  // namespace kestrel::testing
