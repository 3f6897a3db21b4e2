// The window shell: caption, size, tabs, menus, context menu and key map.
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QWebEngineView>

#include "qt/qt_fixture.h"
#include "qt/qt_text.h"

namespace kestrel::testing {
namespace {

using qt::ToQ;

TEST_F(WindowTest, ShowsCaptionSizeTabsAndMenus) {
  // A new project: no file name yet and nothing unsaved.
  EXPECT_EQ(window->windowTitle(), "無題 - Kestrel Page Work");
  EXPECT_EQ(window->size(), QSize(955, 670));
  EXPECT_EQ(window->maximumSize(), QSize(955, 670));

  QTabWidget* tabs = window->MainPage();
  EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
  const QStringList captions = {"メイン編集", " 素材登録 ", "インポート", " 動作確認 ",
                                "オプション", "ページ一覧"};
  ASSERT_EQ(tabs->count(), captions.size());
  for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->tabText(i), captions[i]) << i;
  EXPECT_EQ(tabs->currentIndex(), 0);

  QStringList bar;
  for (QAction* action : window->menuBar()->actions()) {
    bar << action->text();
    ASSERT_NE(action->menu(), nullptr) << "the commands sit in menus";
    for (QAction* item : action->menu()->actions()) bar << "  " + item->text();
  }
  EXPECT_EQ(bar, (QStringList{"ファイル(&F)", "  開く(&O)", "  新規作成(&N)", "  上書き保存(&S)",
                              "  名前をつけて保存(&W)", "  以前の版を開く(&R)",
                              "  サンプルを開く(&E)", "  終了(&Q)", "ヘルプ(&H)",
                              "  キー操作の一覧(&K)", "  はじめてのゲーム作り(&G)",
                              "  バージョン情報(&A)"}));

  QStringList context;
  for (QAction* action : window->ContextMenu()->actions()) {
    context << (action->isSeparator() ? QString("-") : action->text());
  }
  EXPECT_EQ(context, (QStringList{"元に戻す(&Z)", "やり直し(&Y)", "切り取り(&X)", "コピー(&C)", "貼り付け(&V)", "-",
                                  "全てを選択(&A)", "-", "次のページに挿入(&Ins)",
                                  "現在のページを削除(&Del)"}));
}

TEST_F(WindowTest, FunctionKeysSwitchTabsThroughTheForm) {
  QTest::keyClick(window.get(), Qt::Key_F2);
  QApplication::processEvents();
  EXPECT_EQ(form->MainPage.Index(), kMaterialSheet);
  EXPECT_EQ(window->MainPage()->currentIndex(), kMaterialSheet);

  QTest::keyClick(window.get(), Qt::Key_F3);
  EXPECT_EQ(window->MainPage()->currentIndex(), kImportSheet);
  EXPECT_TRUE(form->importTab.importTimer.Enabled());
  auto* timer = Find<QTimer>("importTimer");
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 50);
  QTest::keyClick(window.get(), Qt::Key_F1);
  EXPECT_EQ(window->MainPage()->currentIndex(), kMainSheet);
  EXPECT_FALSE(form->importTab.importTimer.Enabled());
  EXPECT_FALSE(timer->isActive());
}

TEST_F(WindowTest, UserTabClickRunsTheTabChange) {
  window->MainPage()->setCurrentIndex(kImportSheet);  // as a click on the tab does
  EXPECT_EQ(form->MainPage.Index(), kImportSheet);
  EXPECT_TRUE(form->importTab.importTimer.Enabled());
}

// The text boxes would take these keys for themselves; the key map must win
// and the text must stay as it was.
TEST_F(WindowTest, KeyMapKeysNeverEditTheFocusedTextBox) {
  auto* text = Find<QTextEdit>("MainTxt");
  form->editor.MainTxt.SetText("一行目\n二行目");
  text->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(text->hasFocus());
  QTextCursor cursor = text->textCursor();
  cursor.setPosition(2);
  text->setTextCursor(cursor);

  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {
      {Qt::Key_Return, Qt::ShiftModifier},
      {Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier},
      {Qt::Key_Return, Qt::ControlModifier},
      {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
      {Qt::Key_Return, Qt::AltModifier},
      {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier},
      {Qt::Key_Backspace, Qt::ControlModifier},
      {Qt::Key_Left, Qt::ControlModifier},
      {Qt::Key_Left, Qt::AltModifier},
  };
  for (const auto& k : keys) {
    QTest::keyClick(text, k.key, k.modifiers);
    EXPECT_EQ(text->toPlainText(), ToQ("一行目\n二行目"))
        << QKeySequence(k.key | k.modifiers).toString().toStdString();
  }
  EXPECT_EQ(form->editor.MainTxt.Text(), "一行目\n二行目");
  EXPECT_EQ(text->textCursor().position(), 2);

  // Plain typing still reaches the box and the model.
  QTest::keyClick(text, Qt::Key_Return);
  QTest::keyClicks(text, "ab");
  EXPECT_EQ(form->editor.MainTxt.Text(), "一行\nab目\n二行目");
}

// Every key of the form's key map fires its shortcut once, from inside a
// text box, and the box never sees the key. The import view is used: there
// the editor's moves do nothing, so a moved caret could only come from the
// box itself.
TEST_F(WindowTest, EveryKeyOfTheKeyMapReachesItsCommandAndNotTheTextBox) {
  QTest::keyClick(window.get(), Qt::Key_F3);
  auto* text = Find<QTextEdit>("ImportTxt");
  form->importTab.ImportTxt.SetText("abc def\nghi");
  text->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(text->hasFocus());
  QTextCursor cursor = text->textCursor();
  cursor.setPosition(5);
  text->setTextCursor(cursor);
  const QString shown = text->toPlainText();

  const auto shortcuts = window->findChildren<QShortcut*>();
  for (const KeyBinding& binding : KeyMap()) {
    const QKeySequence sequence(ToQ(binding.key), QKeySequence::PortableText);
    ASSERT_EQ(sequence.count(), 1) << binding.key;
    QShortcut* bound = nullptr;
    for (QShortcut* shortcut : shortcuts) {
      if (shortcut->key() == sequence) bound = shortcut;
    }
    ASSERT_NE(bound, nullptr) << binding.key << " is not bound";
    const std::string_view key = binding.key;
    // Tab switches, Exit, Publish and the find bar leave the import view,
    // and New without unsaved work starts afresh at once; the edit commands
    // edit the box on purpose (tested below).
    const bool leaves = key.starts_with("F") || key == "Ctrl+Q" ||
                        binding.command == Command::PublishFromCurrentPage ||
                        binding.command == Command::Find || binding.command == Command::Replace ||
                        binding.command == Command::New;
    const bool edits = binding.command == Command::Undo || binding.command == Command::Cut ||
                       binding.command == Command::Paste || binding.command == Command::SelectAll;
    if (leaves || edits) continue;
    QSignalSpy fired(bound, &QShortcut::activated);
    const QKeyCombination combination = sequence[0];
    Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (combination.key() == Qt::Key_Enter) modifiers |= Qt::KeypadModifier;
    QTest::keyClick(text, combination.key(), modifiers);
    EXPECT_EQ(fired.count(), 1) << binding.key;
    EXPECT_EQ(text->toPlainText(), shown) << binding.key;
    EXPECT_EQ(text->textCursor().position(), 5) << binding.key;
    EXPECT_TRUE(text->hasFocus()) << binding.key;
  }
  EXPECT_TRUE(platform.messages.size() <= 1u) << "only New asks";
}

TEST_F(WindowTest, EditCommandsActOnTheFocusedTextBox) {
  auto* text = Find<QTextEdit>("MainTxt");
  form->editor.MainTxt.SetText("abc");
  text->setFocus();
  QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(text->textCursor().selectedText(), "abc");
  EXPECT_EQ(form->editor.MainTxt.SelStart(), 0u);
  EXPECT_EQ(form->editor.MainTxt.SelLength(), 3u);
  QTest::keyClick(text, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(form->editor.MainTxt.Text(), "");
  QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->editor.MainTxt.Text(), "abcabc");
  QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->editor.MainTxt.Text(), "abc");
}

TEST_F(WindowTest, FocusAndContextMenu) {
  auto* text = Find<QTextEdit>("MainTxt");
  auto* name = Find<QLineEdit>("materialNameEdit");
  text->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(form->editor.MainTxt.Focused());
  QTest::keyClick(window.get(), Qt::Key_F2);
  name->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(form->editor.MainTxt.Focused());
  EXPECT_TRUE(form->materialTab.materialNameEdit.Focused());

  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), name->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(name, &event);
  EXPECT_TRUE(window->ContextMenu()->isVisible()) << "the window's menu, not the box's own";
  window->ContextMenu()->hide();
}

TEST_F(WindowTest, PreviewTabLoadsThePlayerPageByPath) {
  // The web engine is started only when the preview is first shown.
  QTest::keyClick(window.get(), Qt::Key_F1);
  EXPECT_EQ(window->findChild<QWebEngineView*>("WebBrowser"), nullptr);
  QTest::keyClick(window.get(), Qt::Key_F4);
  EXPECT_EQ(window->MainPage()->currentIndex(), kCheckSheet);
  auto* view = Find<QWebEngineView>("WebBrowser");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->url(), QUrl::fromLocalFile(ToQ(folder.path() + "kpw.html")));
  QTest::keyClick(window.get(), Qt::Key_F1);
  EXPECT_EQ(view->url(), QUrl("about:blank"));
}

// In the preview the key map lets the focused widget (the player page)
// override the keys it leaves to it, and still takes the tab and publish
// keys: F1 from the preview goes back to the main sheet.
TEST_F(WindowTest, PreviewTabLeavesThePlayersKeysToTheWebView) {
  QTest::keyClick(window.get(), Qt::Key_F4);
  ASSERT_EQ(window->MainPage()->currentIndex(), kCheckSheet);
  auto* view = Find<QWebEngineView>("WebBrowser");
  view->setFocus();
  QApplication::processEvents();
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view;
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool toPage;
  } keys[] = {
      {Qt::Key_Backspace, Qt::ControlModifier, true},
      {Qt::Key_Return, Qt::ControlModifier, true},
      {Qt::Key_Return, Qt::ShiftModifier, true},
      {Qt::Key_Right, Qt::ControlModifier, true},
      {Qt::Key_Z, Qt::ControlModifier, true},
      {Qt::Key_F1, Qt::NoModifier, false},
      {Qt::Key_F5, Qt::NoModifier, false},
      {Qt::Key_F12, Qt::NoModifier, false},
      {Qt::Key_F12, Qt::ShiftModifier, false},
      {Qt::Key_S, Qt::ControlModifier, false},
  };
  for (const auto& k : keys) {
    QKeyEvent override(QEvent::ShortcutOverride, k.key, k.modifiers);
    override.ignore();
    QApplication::sendEvent(target, &override);
    EXPECT_EQ(override.isAccepted(), k.toPage) << QKeySequence(k.key | k.modifiers).toString().toStdString();
  }
  // The editor's own window toggle stays where it was.
  const bool shown = form->editor.MainTxt.Visible();
  QTest::keyClick(target, Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(form->editor.MainTxt.Visible(), shown);
  EXPECT_EQ(window->MainPage()->currentIndex(), kCheckSheet);
  QTest::keyClick(target, Qt::Key_F1);
  EXPECT_EQ(window->MainPage()->currentIndex(), kMainSheet);
  EXPECT_EQ(view->url(), QUrl("about:blank"));
}

TEST_F(WindowTest, ExitClosesTheWindow) {
  window->RunCommand(Command::Exit);
  EXPECT_TRUE(form->exitRequested);
  EXPECT_FALSE(window->isVisible());
}

// The status message has its own area, which the position and folder fields
// never cover: a long message is shortened in the middle, whole in the
// tool tip, and kept in the log.
TEST_F(WindowTest, TheStatusMessageIsNeverCoveredByTheFields) {
  form->navigation.ShowPageCount();
  const std::string path = "/home/author/games/" + std::string(200, 'x') + "/end.png";
  form->status.Show(StatusCause::Picture, "画像を読み込めませんでした: " + path);
  QApplication::processEvents();
  auto* area = Find<qt::StatusArea>("statusMessageArea");
  auto* message = Find<QLabel>("statusMessage");
  for (const char* field : {"positionLabel", "programFolderLabel"}) {
    const QWidget* widget = Find<QWidget>(field);
    const QRect shown(message->mapTo(window.get(), QPoint(0, 0)), message->size());
    const QRect other(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    EXPECT_FALSE(shown.intersects(other)) << field;
  }
  const QString shown = area->ShownText();
  EXPECT_TRUE(shown.startsWith(qt::ToQ("画像を読み込めませんでした"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("end.png")) << "shortened in the middle";
  EXPECT_LE(message->fontMetrics().horizontalAdvance(shown), message->width());
  EXPECT_EQ(message->toolTip(), qt::ToQ("画像を読み込めませんでした: " + path));
  form->status.End(StatusCause::Picture);
  QApplication::processEvents();
  EXPECT_EQ(area->ShownText(), "");
  EXPECT_EQ(form->status.Log().back(), "画像を読み込めませんでした: " + path);
}

}  // namespace
}  // namespace kestrel::testing
