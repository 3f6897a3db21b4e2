// The desktop behind the form: Qt message boxes, file and colour dialogs,
// pictures decoded by the imaging module, the audio player and the web view.
#pragma once

#include <QFileSystemWatcher>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/platform.h"

class QAudioOutput;
class QDialog;
class QLabel;
class QStatusBar;
class QCoreApplication;
class QMediaPlayer;

#include "qt/picture_cache.h"
#include "qt/preview_engine.h"

namespace kestrel::qt {

inline constexpr const char* kDefaultMessageTitle = "Kestrel Page Work";

// The interface is Japanese whatever the desktop's language: Qt's own texts
// (the file and colour dialogs, the message boxes' buttons) follow it when
// Qt's Japanese translations are installed. Returns whether they were.
bool InstallJapaneseQtTexts(QCoreApplication& app);

// Plays a sound file on the user's request: the player's own play and pause
// buttons sit in Controls(), which the window places on the material tab.
class QtAudioPlayer : public AudioPlayer {
 public:
  QtAudioPlayer();
  ~QtAudioPlayer() override;
  bool Open(const std::string& path) override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void Close() override;
  // The play and pause buttons ("MediaPlayerPlay", "MediaPlayerPause"),
  // which the window binds to its models; created once, owned by `parent`.
  QWidget* Controls(QWidget* parent);

 private:
#if KESTREL_WITH_MULTIMEDIA
  QMediaPlayer& Player();
  std::unique_ptr<QMediaPlayer> player_;
  std::unique_ptr<QAudioOutput> output_;
#endif
  QPointer<QWidget> controls_;
  std::string path_;       // the file last opened
  bool reported_ = false;  // its failure was told already
};

// The preview's web view. The web engine is heavy, and many sessions never
// open the preview, so its module is loaded and the view made on the first
// page shown, inside the host the window gives.
class QtWebView : public WebView {
 public:
  QtWebView();
  ~QtWebView() override;
  // The widget the view fills (its layout takes the view), or nullptr when
  // the window goes away.
  void SetHost(QWidget* host);
  void Navigate(const std::string& target) override;
  // Nothing until a page was shown.
  QWidget* View() const { return engine_ ? engine_->View() : nullptr; }
  bool IsFullScreen() const { return engine_ && engine_->IsFullScreen(); }

 private:
  // Tells on the tab why there is no preview.
  void ShowUnavailable(const QString& errors);
  // Tells on the tab that the preview is on its way.
  void ShowStarting();

  QPointer<QWidget> host_;
  std::unique_ptr<PreviewEngine> engine_;
  QPointer<QLabel> unavailable_;
  QPointer<QLabel> starting_;
};

class QtPlatform : public Platform {
 public:
  // Dialogs open over this window once it exists.
  void SetWindow(QWidget* window) { window_ = window; }
  // Where status messages and the editor's position go.
  void SetStatusBar(QStatusBar* bar, QLabel* position);

  MessageAnswer ShowMessage(const std::string& text, MessageIcon icon, MessageButtons buttons,
                            const std::string& title = {}) override;
  std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) override;
  std::optional<std::string> ShowSaveDialog(const FileDialogRequest& request) override;
  std::optional<std::string> ShowFolderDialog(const FileDialogRequest& request) override;
  std::optional<int> ShowColorDialog(int color, const CustomColors& customColors) override;
  std::optional<ExportDialogAnswer> ShowExportDialog(const ExportDialogRequest& request) override;
  Result<Picture> LoadPicture(const std::string& path) override;
  // Decoded off the window's thread and kept between page moves.
  void RequestPicture(const std::string& path, const PictureDone& done) override;
  void PreparePictures(const std::vector<std::string>& paths) override;
  PictureCache& Pictures() { return pictures_; }
  AudioPlayer& Audio() override { return audio_; }
  WebView& Web() override { return web_; }
  std::string UserDataFolder() override;
  std::vector<std::string> RecentProjects() override;
  void SetRecentProjects(const std::vector<std::string>& paths) override;
  void RememberGameFolder(const std::string& folder) override;
  // A file system watcher on the folders; changes close together are told
  // once.
  void WatchFolders(const std::vector<std::string>& folders,
                    std::function<void()> changed) override;
  // Queued behind the event being handled.
  void Defer(std::function<void()> task) override;
  void ShowStatus(const std::string& text) override;
  void ShowPosition(const std::string& text) override;
  void ShowMissingFiles(const std::vector<std::string>& files) override;
  void SetClipboard(const std::string& mimeType, const std::string& data,
                    const std::string& plainText) override;
  std::optional<std::string> ClipboardData(const std::string& mimeType) override;

  QtAudioPlayer& QtAudio() { return audio_; }
  QtWebView& QtWeb() { return web_; }

 private:
  void ShowPositionText();
  QPointer<QWidget> window_;
  QPointer<QStatusBar> statusBar_;
  std::unique_ptr<QFileSystemWatcher> watcher_;
  std::unique_ptr<QTimer> watchSettle_;
  std::function<void()> foldersChanged_;
  QPointer<QLabel> position_;
  QString positionText_;
  // The longest position text the label was sized for.
  qsizetype positionSizedFor_ = 0;
  QPointer<QDialog> missingFiles_;
  QtAudioPlayer audio_;
  QtWebView web_;
  PictureCache pictures_;
};

}  // namespace kestrel::qt
