// Undo and redo in the window: Ctrl+Z in the page text is the project's
// undo (the box keeps no undo of its own), the material name field keeps its
// own text undo, the context menu offers undo and redo only when they would
// do something, the title marks unsaved work, and closing with unsaved work
// can be cancelled.
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <functional>

#include "qt/qt_fixture.h"

namespace kestrel::testing {
namespace {

// Goes to the material tab and puts the focus into its name field.
QLineEdit* FocusNameField(QWidget& window) {
  QTest::keyClick(&window, Qt::Key_F2);
  auto* name = window.findChild<QLineEdit*>("materialNameEdit");
  if (!name) {
    ADD_FAILURE() << "materialNameEdit";
    return nullptr;
  }
  name->setFocus();
  QApplication::processEvents();
  return name;
}

// Opens the window's context menu on `widget` as the menu key does.
void OpenContextMenuOn(QWidget* widget) {
  QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(5, 5),
                         widget->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(widget, &open);
  QApplication::processEvents();
}

// The context menu's action of that caption.
// The action whose caption is `caption`, or starts with it followed by the
// name of the step (": 文章").
QAction* ContextMenuAction(qt::MainWindow& window, const QString& caption) {
  const QString command = caption.left(caption.indexOf('('));
  for (QAction* action : window.ContextMenu()->actions()) {
    if (action->text() == caption || action->text().startsWith(command + ": ")) return action;
  }
  ADD_FAILURE() << caption.toStdString() << " is not in the context menu";
  return nullptr;
}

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
  QLineEdit* name = FocusNameField(*window);
  QTest::keyClicks(name, "xyz");
  QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_NE(name->text(), "xyz");
  EXPECT_EQ(form->mainDataGrid.Cell(col::kText, 1), "page") << "the project is untouched";
}

// The context menu's undo is Ctrl+Z's: opened on the name field, it takes
// back the field's typing, not the project's last edit.
TEST_F(WindowTest, TheContextMenusUndoActsWhereCtrlZDoes) {
  form->editor.MainTxt.UserSetText("page");
  QLineEdit* name = FocusNameField(*window);
  QTest::keyClicks(name, "xyz");
  OpenContextMenuOn(name);
  QAction* undo = ContextMenuAction(*window, "元に戻す(&Z)");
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
    QAction* action = ContextMenuAction(*window, caption);
    return action && action->isEnabled();
  };
  const auto openMenuOn = [&](QWidget* widget) {
    OpenContextMenuOn(widget);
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
         openMenuOn(FocusNameField(*window));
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
    if (std::string_view(c.what) == "typed") {
      EXPECT_EQ(ContextMenuAction(*window, "元に戻す(&Z)")->text(), "元に戻す: 文章");
    }
  }
}

TEST_F(WindowTest, ClosingWithUnsavedWorkCanBeCancelled) {
  form->editor.MainTxt.UserSetText("unsaved");
  platform.messageAnswers = {MessageAnswer::Cancel};
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].rfind("内容を保存しますか？\r\n", 0), 0u);
  platform.messageAnswers = {MessageAnswer::No};
  EXPECT_TRUE(window->close());
}

}  // namespace
}  // namespace kestrel::testing
