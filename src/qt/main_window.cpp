// The main window and its five tabs.
#include "qt/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "qt/binders.h"
#include "qt/overview_view.h"
#include "qt/overview_widgets.h"
#include "qt/page_text.h"
#include "qt/page_text_layout.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/stage_view.h"
#include "qt/status_area.h"
#include "qt/still_widgets.h"

namespace kestrel::qt {
namespace {

template <class W>
W* Place(W* widget, const QString& name, int x, int y, int width, int height) {
  widget->setObjectName(name);
  widget->setGeometry(x, y, width, height);
  return widget;
}

// A fixed caption beside a control.
QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int width = 76,
                int height = 20) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(x, y, width, height);
  return label;
}

QComboBox* Combo(QWidget* parent, const QString& name, ComboBox& model, int x, int y, int width) {
  auto* combo = Place(new StillComboBox(parent), name, x, y, width, 22);
  BindComboBox(combo, model);
  return combo;
}

QPushButton* PushButton(QWidget* parent, const QString& name, Button& model, int x, int y,
                        int width, int height) {
  auto* button = Place(new StillPushButton(parent), name, x, y, width, height);
  BindButton(button, model);
  return button;
}

QLabel* ModelLabel(QWidget* parent, const QString& name, Label& model, int x, int y, int width,
                   int height = 20, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = Place(new StillLabel(parent), name, x, y, width, height);
  label->setAlignment(align);
  BindLabel(label, model);
  return label;
}

SwatchWidget* Swatch(QWidget* parent, const QString& name, ColorSwatch& model, int x, int y,
                     int width, int height, bool framed = true, bool overlay = false) {
  auto* swatch = Place(new SwatchWidget(parent, framed, overlay), name, x, y, width, height);
  BindSwatch(swatch, model);
  return swatch;
}

QSlider* Slider(QWidget* parent, const QString& name, TrackBar& model, int x, int y, int width) {
  auto* slider = Place(new QSlider(Qt::Horizontal, parent), name, x, y, width, 24);
  BindTrackBar(slider, model);
  return slider;
}

QScrollBar* ScrollBar(QWidget* parent, const QString& name, TrackBar& model, int x, int y,
                      int width) {
  auto* bar = Place(new QScrollBar(Qt::Horizontal, parent), name, x, y, width, 18);
  BindTrackBar(bar, model);
  return bar;
}

PictureBox* Picture(const PictureCache* cache, QWidget* parent, const QString& name,
                    ImageBox& model, PictureBox::Scale scale, int x, int y, int width, int height) {
  auto* box = Place(new PictureBox(parent, scale), name, x, y, width, height);
  BindImage(box, model, cache);
  return box;
}

QCheckBox* Check(QWidget* parent, const QString& name, CheckBox& model, int x, int y, int width) {
  auto* box = Place(new QCheckBox(parent), name, x, y, width, 22);
  BindCheckBox(box, model);
  return box;
}

QGroupBox* Radio(QWidget* parent, const QString& name, RadioGroup& model, int x, int y, int width,
                 int height) {
  auto* group = Place(new QGroupBox(parent), name, x, y, width, height);
  BindRadioGroup(group, model);
  return group;
}

QTextEdit* PageTextEdit(QWidget* parent, const QString& name, TextBox& model, int x, int y,
                        int width, int height, int keptDocuments = 0) {
  auto* edit = Place(new QTextEdit(parent), name, x, y, width, height);
  ConfigurePageTextEdit(edit);
  // Kept documents pay only with a layout that keeps its lines. The import
  // view keeps Qt's, which lays a long text out in steps.
  if (keptDocuments > 0) new PageTextLayout(edit->document());
  BindTextEdit(edit, model, kPageTextLineHeight, keptDocuments);
  return edit;
}

// A tab page that fills itself with one colour, when it is given one.
class SheetWidget : public QWidget {
 public:
  void SetBackground(const QColor& color) {
    background_ = color;
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (background_.isValid()) QPainter(this).fillRect(event->rect(), background_);
  }

 private:
  QColor background_;
};

// The colour the style fills a tab widget's frame with; transparent when
// it does not fill it with one colour.
QColor TabFrameColor(const QTabWidget* tabs) {
  QStyleOptionTabWidgetFrame option;
  option.initFrom(tabs);
  option.rect = QRect(0, 0, 32, 32);
  QImage drawn(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  QPainter painter(&drawn);
  tabs->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, tabs);
  painter.end();
  const QColor centre = drawn.pixelColor(16, 16);
  for (const QPoint at : {QPoint(8, 8), QPoint(24, 24), QPoint(8, 24), QPoint(24, 8)}) {
    if (drawn.pixelColor(at) != centre) return Qt::transparent;
  }
  return centre;
}

}  // namespace

MainWindow::MainWindow(MainForm& form, QtPlatform& platform) : f(form), platform_(platform) {
  const auto showTitle = [this] {
    setWindowTitle(ToQ(f.windowTitle.Caption().empty() ? std::string(kWindowCaption)
                                                       : f.windowTitle.Caption()));
  };
  titleSubscription_ = f.windowTitle.Subscribe(showTitle);
  showTitle();
  setMaximumSize(kWindowWidth, kWindowHeight);
  resize(kWindowWidth, kWindowHeight);

  mainPage_ = new QTabWidget(this);
  mainPage_->setObjectName("MainPage");
  mainPage_->setTabPosition(QTabWidget::South);
  const char* pageNames[] = {"MainSheet",  "MaterialSheet", "ImportSheet",
                             "CheckSheet", "OptionSheet",   "OverviewSheet"};
  for (int i = 0; i < 6; ++i) {
    auto* page = new SheetWidget;
    page->setObjectName(pageNames[i]);
    mainPage_->addTab(page, QString());
  }
  setCentralWidget(mainPage_);
  // Each page paints the tab frame's own colour as its background: a
  // control that changes is then drawn over the page alone, not over the
  // tab frame and the window behind it as well. The page's palette stays
  // as it is, since its colours reach every control on the page.
  if (const QColor pane = TabFrameColor(mainPage_); pane.alpha() == 255) {
    for (int i = 0; i < mainPage_->count(); ++i) {
      static_cast<SheetWidget*>(mainPage_->widget(i))->SetBackground(pane);
    }
  }
  BuildMainSheet(mainPage_->widget(kMainSheet));
  BuildMaterialSheet(mainPage_->widget(kMaterialSheet));
  BuildImportSheet(mainPage_->widget(kImportSheet));
  BuildCheckSheet(mainPage_->widget(kCheckSheet));
  BuildOptionSheet(mainPage_->widget(kOptionSheet));
  BuildOverviewSheet(mainPage_->widget(kOverviewSheet));
  BindTabs(mainPage_, f.MainPage);

  BuildMenus();
  // The find bar belongs to the window: it finds from any tab. It sits
  // beside the menus, where it covers no control of a page.
  findBar_ = new FindBarWidget(f, menuBar(), mainTxt_);
  menuBar()->setCornerWidget(findBar_, Qt::TopRightCorner);
  BuildKeyMap();
  auto* position = new StillLabel(statusBar());
  position->setObjectName("positionLabel");
  // It changes at every page move: filling its own background, it is
  // drawn alone, not over the status bar and the window behind it.
  position->setAutoFillBackground(true);
  statusBar()->setObjectName("statusBar");
  statusBar()->addWidget(new StatusArea(statusBar(), f.status), 1);
  statusBar()->addPermanentWidget(position);
  auto* programFolder = new QLabel(statusBar());
  programFolder->setObjectName("programFolderLabel");
  programFolder->setMaximumWidth(360);
  BindLabel(programFolder, f.programFolderLabel);
  statusBar()->addPermanentWidget(programFolder);
  setAcceptDrops(true);
  qApp->installEventFilter(this);
  platform_.SetWindow(this);
  platform_.SetStatusBar(statusBar(), position);
}

MainWindow::~MainWindow() {
  f.windowTitle.Unsubscribe(titleSubscription_);
  f.undoCommand.Unsubscribe(undoSubscription_);
  f.redoCommand.Unsubscribe(redoSubscription_);
  qApp->removeEventFilter(this);
  platform_.SetWindow(nullptr);
  platform_.QtWeb().SetHost(nullptr);
}

void MainWindow::BuildMenus() {
  const auto keepHistoryAction = [this](QAction* action, Command command) {
    if (command == Command::Undo || command == Command::Redo) {
      historyActions_.emplace_back(action, command);
    }
  };
  for (const auto& [title, items] : {std::pair{"ファイル(&F)", &MenuBarItems()},
                                      std::pair{"ヘルプ(&H)", &HelpMenuItems()}}) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(title));
    for (const MenuItem& item : *items) {
      QAction* action = menu->addAction(ToQ(item.caption));
      const Command command = item.command;
      const QString key = ToQ(KeyText(command));
      // The key is shown; the window's own shortcut carries it out.
      if (!key.isEmpty()) {
        action->setShortcut(QKeySequence(key, QKeySequence::PortableText));
        action->setShortcutContext(Qt::WidgetShortcut);
      }
      connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    }
  }
  contextMenu_ = new QMenu(this);
  contextMenu_->setObjectName("PopupMenu");
  for (const MenuItem& item : ContextMenuItems()) {
    if (item.caption.empty()) {
      contextMenu_->addSeparator();
      continue;
    }
    QAction* action = contextMenu_->addAction(ToQ(item.caption));
    const Command command = item.command;
    keepHistoryAction(action, command);
    // The menu shows the key; the window's own shortcut carries it out, so
    // the action's shortcut only acts while the menu itself is open.
    const QString key = ToQ(KeyText(command));
    if (!key.isEmpty()) {
      action->setShortcut(QKeySequence(key, QKeySequence::PortableText));
      action->setShortcutContext(Qt::WidgetShortcut);
    }
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
  }
  // The focus decides whose undo the commands are when the menu opens.
  connect(contextMenu_, &QMenu::aboutToShow, this, [this] { ShowHistoryCommands(); });
  undoSubscription_ = f.undoCommand.Subscribe([this] { ShowHistoryCommands(); });
  redoSubscription_ = f.redoCommand.Subscribe([this] { ShowHistoryCommands(); });
  ShowHistoryCommands();
}

void MainWindow::ShowHistoryCommands() {
  const bool textUndo = f.TextUndoHasFocus();
  QWidget* focus = QApplication::focusWidget();
  const auto* text = textUndo ? qobject_cast<QTextEdit*>(focus) : nullptr;
  const auto* line = textUndo ? qobject_cast<QLineEdit*>(focus) : nullptr;
  for (const auto& [action, command] : historyActions_) {
    const bool undo = command == Command::Undo;
    action->setText(ToQ(f.HistoryCaption(command)));
    bool enabled = false;
    if (text) {
      enabled = undo ? text->document()->isUndoAvailable() : text->document()->isRedoAvailable();
    } else if (line) {
      enabled = undo ? line->isUndoAvailable() : line->isRedoAvailable();
    } else if (!textUndo) {
      enabled = (undo ? f.undoCommand : f.redoCommand).Enabled();
    }
    action->setEnabled(enabled);
  }
}

void MainWindow::BuildKeyMap() {
  for (const KeyBinding& binding : KeyMap()) {
    const QKeySequence sequence(ToQ(binding.key), QKeySequence::PortableText);
    if (sequence.isEmpty()) continue;
    auto* shortcut = new QShortcut(sequence, this);
    shortcut->setContext(Qt::WindowShortcut);
    const Command command = binding.command;
    connect(shortcut, &QShortcut::activated, this, [this, command] { RunCommand(command); });
    keys_.emplace_back(sequence[0], command);
  }
}

// A command may show another page, section or project in the box the
// author is composing in; the composition is committed first, so that its
// text lands where it was typed and does not follow to the next page.
void MainWindow::CommitComposition() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus != composing_ || preedit_.isEmpty()) return;
  // An input method commits through the box itself (ibus does); one that
  // cannot (or a platform without one) leaves the composition, which the
  // box then takes as typed and the input method forgets.
  QGuiApplication::inputMethod()->commit();
  if (focus != composing_ || preedit_.isEmpty()) return;
  QInputMethodEvent commit;
  commit.setCommitString(preedit_);
  QApplication::sendEvent(focus, &commit);
  QGuiApplication::inputMethod()->reset();
  preedit_.clear();
}

void MainWindow::RunCommand(Command command) {
  CommitComposition();
  QWidget* focus = QApplication::focusWidget();
  auto* text = qobject_cast<QTextEdit*>(focus);
  auto* line = qobject_cast<QLineEdit*>(focus);
  switch (command) {
    case Command::Undo:
      if (f.TextUndoHasFocus()) {
        if (text) text->undo();
        if (line) line->undo();
      }
      break;
    case Command::Redo:
      if (f.TextUndoHasFocus()) {
        if (text) text->redo();
        if (line) line->redo();
      }
      break;
    case Command::Cut:
      if (text) text->cut();
      if (line) line->cut();
      break;
    case Command::Copy:
      if (text) text->copy();
      if (line) line->copy();
      break;
    case Command::Paste:
      if (text) text->paste();
      if (line) line->paste();
      break;
    case Command::SelectAll:
      if (text) text->selectAll();
      if (line) line->selectAll();
      break;
    default:
      break;
  }
  f.Run(command);
  // Publishing shows the preview, but the keyboard stays with the editor
  // (Ctrl+Z undoes at once) until the author clicks into the player page.
  if ((command == Command::Publish || command == Command::PublishFromCurrentPage) &&
      mainPage_->currentIndex() == kCheckSheet) {
    mainPage_->tabBar()->setFocus();
  }
  if (f.exitRequested && !closingForExit_) {
    closingForExit_ = true;
    close();
  }
}

void MainWindow::CloseWithoutAsking() {
  closingForExit_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The leave check may keep the window open (the user cancelled it).
  if (!closingForExit_) {
    if (!f.projectFiles.FormCloseQuery()) {
      event->ignore();
      return;
    }
    closingForExit_ = true;
  }
  event->accept();
}

namespace {

std::vector<std::string> DroppedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(ToUtf8(QDir::toNativeSeparators(url.toLocalFile())));
  }
  return paths;
}

}  // namespace

bool MainWindow::Owns(QObject* object) const {
  auto* widget = qobject_cast<QWidget*>(object);
  return widget && widget->window() == this;
}

std::optional<Command> MainWindow::KeyMapCommand(const QKeyEvent* event) const {
  const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier,
                                static_cast<Qt::Key>(event->key()));
  for (const auto& [key, command] : keys_) {
    if (key == pressed) return command;
  }
  return std::nullopt;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Text boxes claim some of the key map's keys for themselves (word
      // moves, line separators, their own clipboard keys); refusing the
      // override lets the window's shortcut take the key instead. A key the
      // form leaves to the focused widget (the player page in the preview)
      // is overridden: the widget gets it and the shortcut stays quiet.
      if (Owns(watched)) {
        const std::optional<Command> command = KeyMapCommand(static_cast<QKeyEvent*>(event));
        if (command) {
          // Only keys typed into the player page are the page's.
          const QWidget* web = platform_.QtWeb().View();
          const auto* widget = qobject_cast<const QWidget*>(watched);
          const bool inPage = web && widget && (widget == web || web->isAncestorOf(widget));
          event->setAccepted(inPage && !f.KeyMapTakes(*command));
          return true;
        }
      }
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      // Files dropped anywhere on the window go to the form, also where a
      // text box would take them as text.
      if (Owns(watched)) {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> paths = DroppedFiles(drop->mimeData());
        if (!paths.empty()) {
          drop->acceptProposedAction();
          if (event->type() == QEvent::Drop) f.FilesDropped(paths);
          return true;
        }
      }
      break;
    case QEvent::InputMethod:
      // The composition an input method shows in a box, not yet committed.
      if (auto* widget = qobject_cast<QWidget*>(watched)) {
        composing_ = widget;
        preedit_ = static_cast<QInputMethodEvent*>(event)->preeditString();
      }
      break;
    case QEvent::ContextMenu: {
      const QWidget* web = platform_.QtWeb().View();
      // The page overview has a menu of its own, of page commands.
      const bool overview =
          overview_ && (watched == overview_ || watched == overview_->viewport());
      if (Owns(watched) && !overview && !(web && web->isAncestorOf(qobject_cast<QWidget*>(watched))) &&
          watched != web) {
        contextMenu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::BuildMainSheet(QWidget* page) {
  Editor& e = f.editor;
  Navigation& n = f.navigation;

  // The stage, back to front: background, centre, left, right, the text
  // window's panel, the section lines. The text box lies over it,
  // transparent, with the 4-line layout until the form says.
  auto* stage = new StageView(page, ToQRect(SheetRect(kStageBackgroundBox)), e.StagePanel);
  stage->setObjectName("StagePanel");
  const PictureCache* pictures = &platform_.Pictures();
  using Scale = ScaledPicture::Scale;
  stage->AddPicture("BGPImage", e.BGPImage, Scale::Stretch, StageQRect(kStageBackgroundBox),
                    pictures);
  const char* const figureNames[3] = {"charaLeftImage", "charaCenterImage", "charaRightImage"};
  for (const int slot : kStageFigureOrder) {
    stage->AddPicture(figureNames[slot], e.slots[slot].image, Scale::FitBottom,
                      StageQRect(kStageFigureBoxes[slot]), pictures);
  }
  stage->AddMark("textWindowPanel", e.textWindowPanel, ToQRect(kMainTxt4LineGeometry));
  for (int i = 0; i < kStageMarkerLines; ++i) {
    stage->AddMark(QString("Line%1").arg(i + 1), n.Lines[i],
                   ToQRect(SheetRect(StageMarkerLineBox(i))));
  }
  stage->AddMark("FinalLine", n.FinalLine, ToQRect(SheetRect(kStageFinalLineBox)));

  // The texts of the pages around the current one stay laid out, as the
  // stage keeps their frames.
  const Rect& box = kMainTxt4LineGeometry;
  auto* mainTxt = PageTextEdit(page, "MainTxt", e.MainTxt, box.x, box.y, box.width, box.height, 6);
  mainTxt_ = mainTxt;
  mainTxt->setFrameShape(QFrame::NoFrame);
  mainTxt->viewport()->setAutoFillBackground(false);
  mainTxt->setStyleSheet("QTextEdit#MainTxt { background: transparent; }");
  // The page text is part of the project: Ctrl+Z there is the project's
  // undo, so the widget keeps no undo of its own.
  mainTxt->setUndoRedoEnabled(false);
  // Repainted with the stage at every page move, looking the same. The
  // text wraps, so the horizontal bar never shows, but the box asks it for
  // its size at every change of the text.
  mainTxt->setVerticalScrollBar(new StillScrollBar(Qt::Vertical, mainTxt));
  mainTxt->setHorizontalScrollBar(new StillScrollBar(Qt::Horizontal, mainTxt));
  // Beside the lines of the 10-line window, on the stage's left edge.
  const auto button = [page](const QString& name, Button& model, const StageRect& box) {
    const Rect at = SheetRect(box);
    PushButton(page, name, model, at.x, at.y, at.width, at.height);
  };
  for (int i = 0; i < kStageMarkerLines; ++i) {
    button(QString("LineButton%1").arg(i + 1), e.LineButtons[i], StageLineButtonBox(i));
  }
  button("SetButton", n.SetButton, kStageSetButtonBox);

  // The right column: stage colour, music, sound effect, effect.
  Caption(page, "ステージカラー", 672, 14, 110);
  Swatch(page, "StageColorPanel", e.StageColorPanel, 792, 8, 40, 30);
  Check(page, "stageColorCheckBox", n.stageColorCheckBox, 840, 12, 24);
  Caption(page, "ＢＧＭ", 672, 65);
  Combo(page, "BGMCombo", e.BGMCombo, 752, 64, 145);
  Caption(page, "アクション", 672, 97);
  Combo(page, "BGMActCombo", e.BGMActCombo, 752, 96, 145);
  Caption(page, "効果音", 672, 145);
  Combo(page, "SECombo", e.SECombo, 752, 144, 145);
  Caption(page, "エフェクト", 672, 209);
  Combo(page, "EffectCombo", e.EffectCombo, 752, 208, 105);
  Combo(page, "effectPatternCombo", e.effectPatternCombo, 856, 208, 73);
  Caption(page, "タイプ", 672, 241);
  Combo(page, "effectTypeCombo", e.effectTypeCombo, 752, 240, 57);
  Swatch(page, "effectColorPanel", e.effectColorPanel, 832, 240, 40, 30);
  auto* effectBar = Slider(page, "EffectBar", e.EffectBar, 672, 280, 150);
  effectBar->setTickPosition(QSlider::TicksBelow);
  effectBar->setTickInterval(10);
  auto* effectLabel = ModelLabel(page, "EffectLabel", e.EffectLabel, 827, 281, 70, 20,
                                 Qt::AlignRight | Qt::AlignVCenter);
  QFont bold = effectLabel->font();
  bold.setBold(true);
  effectLabel->setFont(bold);

  // Section and page lines, the jump bar.
  const auto centred = Qt::AlignCenter;
  // Wide enough for six-digit page numbers.
  ModelLabel(page, "SectionWordLabel", n.SectionWordLabel, 672, 332, 62);
  PushButton(page, "previousSectionButton", n.previousSectionButton, 730, 330, 40, 24);
  ModelLabel(page, "currentSectionLabel", n.currentSectionLabel, 772, 332, 56, 20, centred);
  ModelLabel(page, "SectionSlashLabel", n.SectionSlashLabel, 828, 332, 10, 20, centred);
  ModelLabel(page, "maxSectionLabel", n.maxSectionLabel, 838, 332, 56, 20, centred);
  PushButton(page, "nextSectionButton", n.nextSectionButton, 896, 330, 40, 24);
  ModelLabel(page, "PageWordLabel", n.PageWordLabel, 672, 364, 62);
  PushButton(page, "previousPageButton", n.previousPageButton, 730, 362, 40, 24);
  ModelLabel(page, "currentPageLabel", n.currentPageLabel, 772, 364, 56, 20, centred);
  ModelLabel(page, "PageSlashLabel", n.PageSlashLabel, 828, 364, 10, 20, centred);
  ModelLabel(page, "maxPageLabel", n.maxPageLabel, 838, 364, 56, 20, centred);
  PushButton(page, "nextPageButton", n.nextPageButton, 896, 362, 40, 24);
  ScrollBar(page, "jumpBar", n.jumpBar, 672, 399, 190);
  PushButton(page, "jumpButton", n.jumpButton, 868, 396, 68, 24);
  ModelLabel(page, "ownOptionsLabel", e.ownOptionsLabel, 672, 424, 264);

  PushButton(page, "ErrorCheckButton", f.actionCheck.ErrorCheckButton, 672, 444, 120, 28);
  PushButton(page, "PublishBtn", f.publisher.PublishBtn, 672, 500, 120, 30);
  // The export sits under the publish button: it writes the same files,
  // into a game folder for readers instead of the program folder.
  PushButton(page, "ExportBtn", f.publisher.ExportBtn, 672, 538, 120, 28);
  auto* bar = Place(new QProgressBar(page), "PublishBar", 800, 506, 97, 18);
  bar->setTextVisible(false);
  BindProgressBar(bar, f.publisher.PublishBar);

  // The character slots under the stage, one column per slot, and the
  // background lists below them.
  Caption(page, "人物", 16, 501);
  Caption(page, "表情", 16, 525);
  Caption(page, "アクション", 16, 549);
  const int slotX[] = {96, 272, 456};
  const char* slotName[] = {"Left", "Center", "Right"};
  for (int s = 0; s < 3; ++s) {
    const QString chara = QString("chara%1").arg(slotName[s]);
    Combo(page, chara + "Combo", e.slots[s].name, slotX[s], 500, 129);
    Combo(page, chara + "PatternCombo", e.slots[s].pattern, slotX[s], 524, 129);
    Combo(page, chara + "ActCombo", e.slots[s].action, slotX[s], 548, 129);
  }
  Caption(page, "背景画", 16, 573);
  Combo(page, "BGPCombo", e.BGPCombo, 96, 572, 145);
  Caption(page, "アクション", 250, 573, 60);
  Combo(page, "BGPActCombo", e.BGPActCombo, 312, 572, 145);
}

void MainWindow::BuildMaterialSheet(QWidget* page) {
  MaterialTab& m = f.materialTab;
  auto* name = Place(new QLineEdit(page), "materialNameEdit", 8, 8, 288, 24);
  BindLineEdit(name, m.materialNameEdit);

  auto* tabs = Place(new QTabWidget(page), "MaterialPage", 8, 40, 288, 470);
  const char* gridNames[] = {"BGPMaterialGrid", "charaMaterialGrid", "BGMMaterialGrid",
                             "SEMaterialGrid"};
  for (int i = 0; i < 4; ++i) {
    auto* grid = new QTableWidget(tabs);
    grid->setObjectName(gridNames[i]);
    tabs->addTab(grid, QString());
    BindGrid(grid, m.gridViews[i], f.materials.Of(kMaterialKinds[i]));
  }
  BindTabs(tabs, m.MaterialPage);

  PushButton(page, "enrollMaterialButton", m.enrollMaterialButton, 8, 518, 75, 28);
  PushButton(page, "renameMaterialButton", m.renameMaterialButton, 88, 518, 60, 28);
  PushButton(page, "deleteMaterialButton", m.deleteMaterialButton, 153, 518, 60, 28);
  PushButton(page, "materialUpButton", m.materialUpButton, 222, 518, 36, 28);
  PushButton(page, "materialDownButton", m.materialDownButton, 260, 518, 36, 28);

  PushButton(page, "enrollAllMaterialButton", m.enrollAllMaterialButton, 8, 552, 75, 28);
  Check(page, "materialCheckBox", m.materialCheckBox, 92, 555, 56);
  Check(page, "BGPCheckBox", m.BGPCheckBox, 152, 555, 70);
  Check(page, "charaCheckBox", m.charaCheckBox, 226, 555, 70);
  Check(page, "BGMCheckBox", m.BGMCheckBox, 300, 555, 70);
  Check(page, "SECheckBox", m.SECheckBox, 374, 555, 60);
  Check(page, "enrollCheckBox", m.enrollCheckBox, 440, 555, 240);
  Check(page, "charaNamesFromFilesCheckBox", m.charaNamesFromFilesCheckBox, 440, 528, 300);

  QWidget* player = platform_.QtAudio().Controls(page);
  // Under the preview, where the picture would be.
  Place(player, "MediaPlayer", 304, 504, 96, 28);
  BindControl(player, m.MediaPlayer);
  BindButton(player->findChild<QToolButton*>("MediaPlayerPlay"), m.playButton);
  BindButton(player->findChild<QToolButton*>("MediaPlayerPause"), m.pauseButton);

  // The previews at the stage's size: a background as the stage, a
  // character as a slot's box in the middle of it.
  constexpr int kPreviewLeft = 304, kPreviewTop = 16;
  Picture(&platform_.Pictures(), page, "MaterialBGPImage", m.MaterialBGPImage,
          PictureBox::Scale::Fit, kPreviewLeft, kPreviewTop, kStageWidth, kStageHeight);
  const StageRect& slot = kStageFigureBoxes[0];
  Picture(&platform_.Pictures(), page, "MaterialCHARAImage", m.MaterialCHARAImage,
          PictureBox::Scale::Fit, kPreviewLeft + (kStageWidth - slot.width) / 2, kPreviewTop,
          slot.width, slot.height);
}

void MainWindow::BuildImportSheet(QWidget* page) {
  ImportTab& im = f.importTab;
  constexpr int kTextTop = 16;
  auto* text = PageTextEdit(page, "ImportTxt", im.ImportTxt, 48, kTextTop, 573, 457);
  // The markers stand at fixed places beside whole lines, so the view
  // scrolls by whole lines only.
  QScrollBar* bar = text->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, text, [bar](int value) {
    const int snapped = value / kPageTextLineHeight * kPageTextLineHeight;
    if (snapped != value) bar->setValue(snapped);
  });
  for (int i = 0; i < kImportVisibleLines; ++i) {
    // Under visible line i + 1, as the page editor's section markers sit
    // under the lines of its text box.
    const int lineBottom = kTextTop + 23 + kPageTextLineHeight * i;
    Swatch(page, QString("ImportLine%1").arg(i + 1), im.ImportLines[i], 48, lineBottom, 553, 1,
           false, true);
    PushButton(page, QString("ImportButton%1").arg(i + 1), im.ImportButtons[i], 16, lineBottom - 20,
               20, 20);
  }
  Swatch(page, "Panel1", im.Panel1, 48, kTextTop + 23 + kPageTextLineHeight * 9, 17, 1, false,
         true);
  Swatch(page, "Panel2", im.Panel2, 48, kTextTop + 23 + kPageTextLineHeight * 19, 17, 1, false,
         true);

  PushButton(page, "SetBreakButton", im.SetBreakButton, 640, 16, 150, 28);
  PushButton(page, "UpPageLineButton", im.UpPageLineButton, 640, 52, 150, 28);
  PushButton(page, "DownPageLineButton", im.DownPageLineButton, 640, 88, 150, 28);
  PushButton(page, "ClearPointButton", im.ClearPointButton, 640, 124, 150, 28);
  PushButton(page, "ExchangePeriodButton", im.ExchangePeriodButton, 640, 176, 150, 28);
  PushButton(page, "DeleteBreakSpaceButton", im.DeleteBreakSpaceButton, 640, 212, 150, 28);
  PushButton(page, "DeleteSpaceButton", im.DeleteSpaceButton, 640, 248, 150, 28);
  PushButton(page, "Button6", im.Button6, 640, 300, 150, 28);
  PushButton(page, "Button7", im.Button7, 640, 336, 150, 28);
  PushButton(page, "exportButton", im.exportButton, 640, 388, 150, 28);
  Check(page, "spaceCheckBox", im.spaceCheckBox, 640, 430, 200);
  PushButton(page, "importButton", im.importButton, 640, 458, 150, 32);

  auto* timer = new QTimer(this);
  timer->setObjectName("importTimer");
  BindTimer(timer, im.importTimer);
  auto* autosave = new QTimer(this);
  autosave->setObjectName("autosaveTimer");
  BindTimer(autosave, f.recovery.autosaveTimer);
}

void MainWindow::BuildCheckSheet(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  // Which project the preview plays, and from which page.
  auto* label = new QLabel(page);
  label->setObjectName("previewLabel");
  label->setContentsMargins(8, 2, 8, 2);
  label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  BindLabel(label, f.publisher.previewLabel);
  layout->addWidget(label);
  // The web view draws through OpenGL. When it first appears, the window,
  // drawn without OpenGL until then, is made again with an OpenGL surface
  // (once a session). Asking for that surface from the start would have Qt
  // compose the whole window through OpenGL at every paint: on a machine
  // without a graphics card a page move then costs the process three to
  // four times the CPU, and the driver more memory than the rest of the
  // editor.
  platform_.QtWeb().SetHost(page);
}

void MainWindow::BuildOptionSheet(QWidget* page) {
  OptionsTab& o = f.options;
  Radio(page, "txtTypeRadio", o.txtTypeRadio, 16, 16, 140, 70);

  auto* window =
      Place(new QGroupBox("テキストウィンドウ", page), "windowGroupBox", 16, 96, 330, 110);
  Caption(window, "カラー", 12, 26, 44);
  Swatch(window, "windowColorPanel", o.windowColorPanel, 60, 20, 40, 30);
  Check(window, "windowCheckBox", o.windowCheckBox, 120, 24, 140);
  Caption(window, "透明度", 12, 72, 44);
  Caption(window, "高い", 60, 72, 30);
  Slider(window, "windowAlphaBar", o.windowAlphaBar, 92, 70, 190);
  Caption(window, "低い", 290, 72, 30);

  const auto speedGroup = [page](const QString& name, const QString& title, int y, TrackBar& bar,
                                 const QString& barName, const QString& left,
                                 const QString& right) {
    auto* group = Place(new QGroupBox(title, page), name, 16, y, 330, 58);
    Caption(group, left, 12, 26, 30);
    Slider(group, barName, bar, 48, 24, 234);
    Caption(group, right, 290, 26, 30);
    return group;
  };
  speedGroup("txtSpeedGroupBox", "文章表示の速度", 216, o.txtSpeedBar, "txtSpeedBar", "速い",
             "遅い");
  speedGroup("actionSpeedGroupBox", "アクションの速度", 284, o.actionSpeedBar, "actionSpeedBar",
             "速い", "遅い");
  auto* wait = speedGroup("actionWaitGroupBox", "画像描画時の待ち時間", 352, o.actionWaitBar,
                          "actionWaitBar", "短い", "長い");
  BindControl(wait, o.actionWaitGroupBox);
  Check(page, "optionCheckBox", o.optionCheckBox, 16, 422, 180);
  ModelLabel(page, "optionPageLabel", o.optionPageLabel, 200, 423, 146);

  Radio(page, "loadRadioGroup", o.loadRadioGroup, 370, 16, 140, 70);
  Check(page, "startCheckBox", o.startCheckBox, 370, 100, 230);
  ScrollBar(page, "startBar", o.startBar, 370, 130, 180);
  ModelLabel(page, "startLabel", o.startLabel, 556, 129, 56);

  Caption(page, "ローディング画像", 616, 14, 200);
  Picture(&platform_.Pictures(), page, "loadingImage", o.loadingImage, PictureBox::Scale::Fit, 616,
          34, 320, 240);
  Caption(page, "ローディング完了画像", 616, 288, 200);
  Picture(&platform_.Pictures(), page, "completionImage", o.completionImage, PictureBox::Scale::Fit,
          616, 308, 320, 240);

  WindowReach& reach = f.windowReach;
  auto* reachLabel = ModelLabel(page, "windowReachLabel", reach.reachLabel, 16, 452, 590, 44);
  reachLabel->setWordWrap(true);
  PushButton(page, "applyAllButton", reach.applyAllButton, 16, 500, 140, 28);
}

void MainWindow::BuildOverviewSheet(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* statistics = new QLabel(page);
  statistics->setObjectName("statisticsLabel");
  BindLabel(statistics, f.overview.statisticsLabel);
  layout->addWidget(statistics);
  overview_ = new OverviewView(f, &platform_.Pictures(), page);
  overview_->runCommand = [this](Command command) { RunCommand(command); };
  layout->addWidget(overview_, 1);
  // The material report opens from the material tab.
  auto* report = Place(new QPushButton("素材レポート", mainPage_->widget(kMaterialSheet)),
                       "materialReportButton", 840, 552, 100, 28);
  connect(report, &QPushButton::clicked, this, [this] {
    auto* dialog = findChild<MaterialReportDialog*>();
    if (!dialog) dialog = new MaterialReportDialog(f, this);
    f.materialReport.Refresh();
    dialog->Fill();
    dialog->show();
    dialog->raise();
  });
  // The overview takes the keys when it is shown.
  int shownTab = -1;
  Watch(overview_, f.MainPage, [this, shownTab]() mutable {
    const int index = f.MainPage.Index();
    if (index == kOverviewSheet && shownTab != kOverviewSheet) overview_->setFocus();
    shownTab = index;
  });
}

}  // namespace kestrel::qt
