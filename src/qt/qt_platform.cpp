// The Qt implementation of the form's platform interfaces.
#include "qt/qt_platform.h"

#if KESTREL_WITH_MULTIMEDIA
#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#else
#include <QDesktopServices>
#endif
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibrary>
#include <QLibraryInfo>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QOpenGLContext>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "core/text/files.h"
#include "qt/export_dialog.h"
#include "qt/game_folder.h"
#include "qt/qt_text.h"
#include "qt/settings.h"

// Qt's own setter of the context that every OpenGL context shares with.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace kestrel::qt {

bool InstallJapaneseQtTexts(QCoreApplication& app) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get())) {
    return false;
  }
  // The application owns it from here, so it lasts as long as the texts.
  translator.release()->setParent(&app);
  return true;
}

QtAudioPlayer::QtAudioPlayer() = default;
QtAudioPlayer::~QtAudioPlayer() = default;

#if !KESTREL_WITH_MULTIMEDIA
// Without Qt Multimedia the system's own player plays the file.
bool QtAudioPlayer::Open(const std::string& path) {
  if (!QFileInfo(ToQ(path)).isFile()) return false;
  path_ = path;
  return true;
}
void QtAudioPlayer::Play() {
  if (!path_.empty()) QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(path_)));
}
void QtAudioPlayer::Pause() {}
void QtAudioPlayer::Stop() {}
void QtAudioPlayer::Close() { path_.clear(); }
#else

// Created on first use: most sessions never preview a sound.
QMediaPlayer& QtAudioPlayer::Player() {
  if (!player_) {
    player_ = std::make_unique<QMediaPlayer>();
    output_ = std::make_unique<QAudioOutput>();
    player_->setAudioOutput(output_.get());
    // Decoding happens in the background: a file that opened but holds no
    // sound the player can decode is reported when the player finds out.
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, player_.get(),
                     [this](QMediaPlayer::Error error) {
                       if (error == QMediaPlayer::NoError || reported_) return;
                       reported_ = true;
                       if (onFailure) onFailure(Failure::Undecodable, path_);
                     });
  }
  return *player_;
}

bool QtAudioPlayer::Open(const std::string& path) {
  const QString file = ToQ(path);
  if (!QFileInfo(file).isFile()) return false;
  path_ = path;
  reported_ = false;
  Player().setSource(QUrl::fromLocalFile(file));
  return true;
}

void QtAudioPlayer::Play() {
  if (!player_ || player_->source().isEmpty()) return;
  if (QMediaDevices::audioOutputs().isEmpty()) {
    if (onFailure) onFailure(Failure::NoOutput, path_);
    return;
  }
  player_->play();
}
void QtAudioPlayer::Pause() {
  if (player_) player_->pause();
}
void QtAudioPlayer::Stop() {
  if (player_) player_->stop();
}
void QtAudioPlayer::Close() {
  if (player_) {
    player_->stop();
    player_->setSource(QUrl());
  }
}
#endif  // KESTREL_WITH_MULTIMEDIA

QWidget* QtAudioPlayer::Controls(QWidget* parent) {
  if (controls_) return controls_;
  controls_ = new QWidget(parent);
  auto* layout = new QHBoxLayout(controls_);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* play = new QToolButton(controls_);
  play->setIcon(controls_->style()->standardIcon(QStyle::SP_MediaPlay));
  play->setObjectName("MediaPlayerPlay");
  auto* pause = new QToolButton(controls_);
  pause->setIcon(controls_->style()->standardIcon(QStyle::SP_MediaPause));
  pause->setObjectName("MediaPlayerPause");
  layout->addWidget(play);
  layout->addWidget(pause);
  layout->addStretch();
  return controls_;
}

#if KESTREL_WITH_WEB_ENGINE
namespace {

// Loads the preview engine module; it stays loaded to the end of the
// program. Looked for where the build or the installation puts it,
// relative to the program, then beside the program (programs copied into a
// game folder, with the module).
// The web engine renders through OpenGL contexts shared with one global
// context, which Qt normally makes at start-up when asked to. Made here
// instead, just before the engine is loaded, so that an editor that never
// shows the preview never loads the OpenGL driver (asked for before the
// application is made, the driver would double the memory of an editor
// just started). Without OpenGL (the offscreen platform) the engine draws
// without it.
void ShareOpenGLContexts() {
  if (QOpenGLContext::globalShareContext()) return;
  auto* context = new QOpenGLContext(qApp);
  if (!context->create()) {
    delete context;
    return;
  }
  qt_gl_set_global_share_context(context);
  // The engine asks for the attribute. Set now, Qt warns on the terminal
  // that it comes too late for Qt to make the context at start-up, which is
  // the point: the context is made above. That one call's warning is kept
  // off the terminal.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  qInstallMessageHandler(previous);
}

std::unique_ptr<PreviewEngine> LoadPreviewEngine(QString& errors) {
  ShareOpenGLContexts();
  const QDir programDir(QCoreApplication::applicationDirPath());
  const QString placed = programDir.filePath(KESTREL_PREVIEW_MODULE);
  for (const QString& path : {placed, programDir.filePath(QFileInfo(placed).fileName())}) {
    QLibrary module(path);
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    const auto entry = reinterpret_cast<PreviewEngineEntry>(module.resolve(kPreviewEngineEntry));
    if (entry) {
      std::unique_ptr<PreviewEngine> engine;
      entry(engine);
      return engine;
    }
    errors += "\n" + module.errorString();
  }
  qWarning("The preview cannot start:%s", qPrintable(errors));
  return nullptr;
}

}  // namespace

#endif  // KESTREL_WITH_WEB_ENGINE

QtWebView::QtWebView() = default;


QtWebView::~QtWebView() { SetHost(nullptr); }

#if !KESTREL_WITH_WEB_ENGINE
// Without a web engine (Qt has none for mingw-w64) the player page opens in
// the default browser, and the tab says so.
void QtWebView::SetHost(QWidget* host) {
  host_ = host;
  if (!host_ || !host_->layout() || unavailable_) return;
  unavailable_ = new QLabel(
      QStringLiteral(
          "この版のエディタはプレビューをタブの中に表示できません。\n"
          "F12 または Shift+F12 で公開したプレイヤーページを、既定のブラウザで開きます。"),
      host_);
  unavailable_->setObjectName("PreviewInBrowser");
  unavailable_->setWordWrap(true);
  unavailable_->setAlignment(Qt::AlignCenter);
  host_->layout()->addWidget(unavailable_);
}

void QtWebView::Navigate(const std::string& target) {
  if (target == "about:blank") return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(target)));
}
#else
void QtWebView::SetHost(QWidget* host) {
  host_ = host;
  if (engine_) engine_->SetHost(host);
}

void QtWebView::Navigate(const std::string& target) {
  if (!engine_) {
    // Nothing shown yet: a blank page needs no engine.
    if (target == "about:blank" || !host_) return;
    // Starting the engine takes a while: say so on the tab first, drawn
    // before the work begins, until the first page has loaded.
    ShowStarting();
    QString errors;
    engine_ = LoadPreviewEngine(errors);
    if (!engine_) {
      delete starting_;
      ShowUnavailable(errors);
      return;
    }
    delete unavailable_;
    engine_->SetHost(host_);
    engine_->SetLoadedHandler([this] { delete starting_; });
  }
  engine_->Navigate(target);
  if (starting_) starting_->raise();
}

void QtWebView::ShowStarting() {
  if (!host_) return;
  starting_ = new QLabel(QStringLiteral("プレビューを起動しています…"), host_);
  starting_->setObjectName("PreviewStarting");
  starting_->setAlignment(Qt::AlignCenter);
  starting_->setAutoFillBackground(true);
  starting_->setGeometry(host_->rect());
  starting_->show();
  starting_->raise();
  starting_->repaint();
}

void QtWebView::ShowUnavailable(const QString& errors) {
  // Said on the tab itself, so the author is not left with a blank page.
  if (!unavailable_ && host_ && host_->layout()) {
    unavailable_ = new QLabel(host_);
    unavailable_->setObjectName("PreviewUnavailable");
    unavailable_->setWordWrap(true);
    unavailable_->setAlignment(Qt::AlignCenter);
    unavailable_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    host_->layout()->addWidget(unavailable_);
  }
  if (unavailable_) {
    unavailable_->setText(QStringLiteral("プレビューを表示できません。") + "\n" +
                          QFileInfo(KESTREL_PREVIEW_MODULE).fileName() +
                          QStringLiteral(" を読み込めませんでした:") + errors);
  }
}
#endif  // KESTREL_WITH_WEB_ENGINE

MessageAnswer QtPlatform::ShowMessage(const std::string& text, MessageIcon icon,
                                      MessageButtons buttons, const std::string& title) {
  QMessageBox box(window_);
  box.setWindowTitle(ToQ(title.empty() ? std::string(kDefaultMessageTitle) : title));
  // Paths as the system writes them (backslashes on Windows).
  QString shown = ToQ(NativePathsIn(text));
  shown.replace("\r\n", "\n");
  // Some texts break their lines with a carriage return alone.
  shown.replace('\r', '\n');
  box.setText(shown);
  switch (icon) {
    case MessageIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MessageIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case MessageIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
  }
  switch (buttons) {
    case MessageButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      box.exec();
      return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      return box.exec() == QMessageBox::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    case MessageButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    case MessageButtons::OpenOrNot: {
      QPushButton* open = box.addButton(QStringLiteral("開く"), QMessageBox::YesRole);
      QPushButton* keep = box.addButton(QStringLiteral("開かない"), QMessageBox::NoRole);
      box.setDefaultButton(keep);
      box.setEscapeButton(keep);
      box.exec();
      return box.clickedButton() == open ? MessageAnswer::Yes : MessageAnswer::No;
    }
    case MessageButtons::YesNoCancel: {
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Yes);
      box.setEscapeButton(QMessageBox::Cancel);
      const int answer = box.exec();
      if (answer == QMessageBox::Yes) return MessageAnswer::Yes;
      if (answer == QMessageBox::No) return MessageAnswer::No;
      return MessageAnswer::Cancel;
    }
  }
  return MessageAnswer::Cancel;
}

namespace {

// Where a dialog opens: the name it last held (a full path, or a bare name
// inside the request's folder).
QString StartPath(const FileDialogRequest& request) {
  const QString name = ToQ(request.fileName);
  if (!name.isEmpty() && QFileInfo(name).isAbsolute()) return name;
  const QString folder = ToQ(request.folder);
  if (name.isEmpty()) return folder;
  if (folder.isEmpty()) return name;
  return QDir(folder).filePath(name);
}

// A file dialog on the start path, offering the recent projects in its
// history and their folders in its sidebar.
std::optional<std::string> RunFileDialog(QWidget* parent, const FileDialogRequest& request,
                                         QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // The form asks before replacing a file, for the name it will actually
  // write (which may get an extension appended).
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters(QtFileFilter(request.filter).split(";;"));
  const QFileInfo start(StartPath(request));
  if (start.isDir()) {
    dialog.setDirectory(start.absoluteFilePath());
  } else {
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
  }
  if (!request.recent.empty()) {
    QStringList history;
    QList<QUrl> sidebar = dialog.sidebarUrls();
    for (const std::string& path : request.recent) {
      const QString folder = QFileInfo(ToQ(path)).absolutePath();
      if (!history.contains(folder)) history << folder;
      const QUrl url = QUrl::fromLocalFile(folder);
      if (!sidebar.contains(url)) sidebar << url;
    }
    dialog.setHistory(history);
    dialog.setSidebarUrls(sidebar);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToUtf8(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

}  // namespace

std::optional<std::string> QtPlatform::ShowOpenDialog(const FileDialogRequest& request) {
  return RunFileDialog(window_, request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtPlatform::ShowSaveDialog(const FileDialogRequest& request) {
  return RunFileDialog(window_, request, QFileDialog::AcceptSave);
}

std::string QtPlatform::UserDataFolder() {
  return ToUtf8(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

std::vector<std::string> QtPlatform::RecentProjects() {
  return ReadRecentProjects(QSettings());
}

void QtPlatform::SetRecentProjects(const std::vector<std::string>& paths) {
  StoreRecentProjects(paths);
}

void QtPlatform::RememberGameFolder(const std::string& folder) {
  qt::RememberGameFolder(folder);
}

std::optional<std::string> QtPlatform::ShowFolderDialog(const FileDialogRequest& request) {
  // Qt's own dialog, which can also make a new folder to export into.
  const QString chosen = QFileDialog::getExistingDirectory(
      window_, QString(), ToQ(request.folder),
      QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (chosen.isEmpty()) return std::nullopt;
  return ToUtf8(QDir::toNativeSeparators(chosen));
}

std::optional<ExportDialogAnswer> QtPlatform::ShowExportDialog(
    const ExportDialogRequest& request) {
  return RunExportDialog(window_, request);
}

std::optional<int> QtPlatform::ShowColorDialog(int color, const CustomColors& customColors) {
  for (int i = 0; i < static_cast<int>(customColors.size()) && i < QColorDialog::customCount();
       ++i) {
    const QColor slot = ColorOfSlot(customColors[i]);
    QColorDialog::setCustomColor(i, slot.isValid() ? slot : QColor(Qt::white));
  }
  const QColor chosen = QColorDialog::getColor(ColorOf(color), window_);
  if (!chosen.isValid()) return std::nullopt;
  return ColorNumberOf(chosen);
}

// The position changes at every page move. A label of fixed size changes
// its text without laying out the status bar and the window again; it
// grows for a longer text and never shrinks, so that it does not jump.
// Measuring a text costs as much as laying it out, so the label is measured
// again only for a longer text than it was sized for, with room for two more
// digits.
void QtPlatform::ShowPositionText() {
  if (!position_ || position_->text() == positionText_) return;
  position_->setText(positionText_);
  if (positionText_.size() <= positionSizedFor_) return;
  positionSizedFor_ = positionText_.size();
  const QSize wanted =
      position_->sizeHint() + QSize(2 * position_->fontMetrics().horizontalAdvance(QChar('0')), 0);
  position_->setFixedSize(std::max(wanted.width(), position_->minimumWidth()), wanted.height());
}

void QtPlatform::SetStatusBar(QStatusBar* bar, QLabel* position) {
  statusBar_ = bar;
  position_ = position;
  positionSizedFor_ = 0;
  ShowPositionText();
}

void QtPlatform::WatchFolders(const std::vector<std::string>& folders,
                              std::function<void()> changed) {
  foldersChanged_ = std::move(changed);
  if (!watcher_) {
    watcher_ = std::make_unique<QFileSystemWatcher>();
    watchSettle_ = std::make_unique<QTimer>();
    watchSettle_->setSingleShot(true);
    watchSettle_->setInterval(100);
    QObject::connect(watchSettle_.get(), &QTimer::timeout, watchSettle_.get(), [this] {
      if (foldersChanged_) foldersChanged_();
    });
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watchSettle_.get(),
                     [this] { watchSettle_->start(); });
  }
  if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
  QStringList paths;
  for (const std::string& folder : folders) {
    if (QFileInfo(ToQ(folder)).isDir()) paths.push_back(ToQ(folder));
  }
  if (!paths.isEmpty()) watcher_->addPaths(paths);
}

void QtPlatform::Defer(std::function<void()> task) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

// The window shows the form's status messages in an area of their own
// (qt/status_area.h), bound to the model.
void QtPlatform::ShowStatus(const std::string&) {}

void QtPlatform::ShowPosition(const std::string& text) {
  positionText_ = ToQ(text);
  ShowPositionText();
}

void QtPlatform::ShowMissingFiles(const std::vector<std::string>& files) {
  // One list, kept open beside the window while the author works; a later
  // project replaces its contents, or closes it when nothing is missing.
  if (files.empty()) {
    if (missingFiles_) missingFiles_->reject();
    return;
  }
  if (!missingFiles_) {
    auto* dialog = new QDialog(window_);
    dialog->setObjectName("missingFilesDialog");
    dialog->setWindowTitle("見つからない素材ファイル");
    dialog->setModal(false);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(
        new QLabel("このプロジェクトの次の素材ファイルがフォルダにありません。", dialog));
    auto* list = new QListWidget(dialog);
    list->setObjectName("missingFilesList");
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->resize(420, 300);
    // Closed (閉じる, Esc), it gives the keys back to the window, which a
    // bare X server without a window manager would not do.
    QObject::connect(dialog, &QDialog::finished, dialog, [this] {
      if (window_ && !QApplication::activeWindow()) window_->activateWindow();
    });
    missingFiles_ = dialog;
  }
  auto* list = missingFiles_->findChild<QListWidget*>("missingFilesList");
  list->clear();
  for (const std::string& file : files) list->addItem(ToQ(file));
  list->setCurrentRow(0);
  missingFiles_->show();
  missingFiles_->raise();
  // The keys go to the list, as they would to a message box: arrows walk
  // it, Esc closes it. A window manager would give it focus; without one,
  // it is asked for here.
  missingFiles_->activateWindow();
  list->setFocus();
}

Result<Picture> QtPlatform::LoadPicture(const std::string& path) {
  return DecodePictureFile(path, {}, PixelLayout::kPremultipliedArgb);
}

void QtPlatform::SetClipboard(const std::string& mimeType, const std::string& data,
                              const std::string& plainText) {
  auto* mime = new QMimeData;
  mime->setData(ToQ(mimeType), QByteArray(data.data(), static_cast<qsizetype>(data.size())));
  mime->setText(ToQ(plainText));
  QGuiApplication::clipboard()->setMimeData(mime);
}

std::optional<std::string> QtPlatform::ClipboardData(const std::string& mimeType) {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime || !mime->hasFormat(ToQ(mimeType))) return std::nullopt;
  const QByteArray bytes = mime->data(ToQ(mimeType));
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void QtPlatform::RequestPicture(const std::string& path, const PictureDone& done) {
  pictures_.Request(path, done);
}

void QtPlatform::PreparePictures(const std::vector<std::string>& paths) {
  pictures_.Prepare(paths);
}

}  // namespace kestrel::qt
