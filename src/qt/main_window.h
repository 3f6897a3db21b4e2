// The main window: the five tabs with every control bound to its model, the
// menu bar, the context menu and the key map. Commands go to MainForm::Run;
// the edit commands are carried out here on the focused text box.
#pragma once

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <optional>
#include <utility>
#include <vector>

#include "ui/main_model.h"

class QAction;
class QMenu;
class QTabWidget;
class QTextEdit;

namespace kestrel::qt {

class QtPlatform;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(MainForm& form, QtPlatform& platform);
  ~MainWindow() override;

  void RunCommand(Command command);
  // Closes the window without the leave check (the form has ended the work).
  void CloseWithoutAsking();
  QTabWidget* MainPage() const { return mainPage_; }
  QMenu* ContextMenu() const { return contextMenu_; }
  class OverviewView* Overview() const { return overview_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildKeyMap();
  void BuildMainSheet(QWidget* page);
  void BuildMaterialSheet(QWidget* page);
  void BuildImportSheet(QWidget* page);
  void BuildCheckSheet(QWidget* page);
  void BuildOptionSheet(QWidget* page);
  // The page overview tab, the find bar over the window and the material
  // report (qt/overview_*).
  void BuildOverviewSheet(QWidget* page);
  // Enables the undo and redo actions as the form's commands are, or, while
  // a text box with its own text undo has the focus, as that box's undo is.
  void ShowHistoryCommands();
  // The command whose key was pressed, or nullopt when it is no key of the
  // key map.
  std::optional<Command> KeyMapCommand(const QKeyEvent* event) const;
  bool Owns(QObject* object) const;
  void CommitComposition();

  MainForm& f;
  QtPlatform& platform_;
  QTabWidget* mainPage_ = nullptr;
  class OverviewView* overview_ = nullptr;
  class FindBarWidget* findBar_ = nullptr;
  QTextEdit* mainTxt_ = nullptr;
  QMenu* contextMenu_ = nullptr;
  std::vector<std::pair<QKeyCombination, Command>> keys_;
  bool closingForExit_ = false;
  // The box an input method last composed in, and what it shows there.
  QPointer<QWidget> composing_;
  QString preedit_;
  int titleSubscription_ = 0;
  int undoSubscription_ = 0;
  int redoSubscription_ = 0;
  // The menus' undo and redo actions.
  std::vector<std::pair<QAction*, Command>> historyActions_;
};

}  // namespace kestrel::qt
