// A platform without a desktop: it records what the form asked for and
// answers from queues set up in advance. The tests use it.
#pragma once

#include <deque>
#include <map>
#include <functional>
#include <string>
#include <vector>

#include "app/platform.h"

namespace kestrel {

struct RecordedMessage {
  std::string text;
  MessageIcon icon;
  MessageButtons buttons;
  std::string title;
};

class RecordingAudioPlayer : public AudioPlayer {
 public:
  std::vector<std::string> calls;  // "open <path>", "play", "pause", "stop", "close"
  bool Open(const std::string& path) override;
  void Play() override { calls.push_back("play"); }
  void Pause() override { calls.push_back("pause"); }
  void Stop() override { calls.push_back("stop"); }
  void Close() override { calls.push_back("close"); }
};

class RecordingWebView : public WebView {
 public:
  std::vector<std::string> navigations;
  void Navigate(const std::string& target) override { navigations.push_back(target); }
  std::string Current() const { return navigations.empty() ? "" : navigations.back(); }
};

class RecordingPlatform : public Platform {
 public:
  // Answers, taken from the front; an empty queue answers OK / Yes for
  // messages (Yes also where Cancel is offered) and cancels dialogs.
  std::deque<MessageAnswer> messageAnswers;
  std::deque<std::optional<std::string>> openAnswers;
  std::deque<std::optional<std::string>> saveAnswers;
  std::deque<std::optional<std::string>> folderAnswers;
  std::deque<std::optional<int>> colorAnswers;
  std::deque<std::optional<ExportDialogAnswer>> exportAnswers;
  // When false, pictures are not read: every load succeeds with an empty
  // picture.
  bool decodePictures = true;
  // When true, RequestPicture keeps its answer in deferredPictures until
  // the test gives it, as a desktop decoding off its window's thread does.
  bool deferPictures = false;
  struct DeferredPicture {
    std::string path;
    PictureDone done;
  };
  std::vector<DeferredPicture> deferredPictures;
  // What PreparePictures was told, call by call.
  std::vector<std::vector<std::string>> preparedPictures;
  // Called with each message as it is shown.
  std::function<void(const RecordedMessage&)> onMessage;

  std::vector<RecordedMessage> messages;
  std::vector<FileDialogRequest> openRequests;
  std::vector<FileDialogRequest> saveRequests;
  std::vector<FileDialogRequest> folderRequests;
  std::vector<CustomColors> colorRequests;
  std::vector<int> colorStarts;  // the colour each colour dialog opened on
  std::vector<ExportDialogRequest> exportRequests;
  std::vector<std::string> loadedPictures;
  RecordingAudioPlayer audio;
  RecordingWebView web;
  std::vector<std::string> statusMessages;
  std::string position;
  std::vector<std::vector<std::string>> missingFileLists;

  MessageAnswer ShowMessage(const std::string& text, MessageIcon icon, MessageButtons buttons,
                            const std::string& title) override;
  std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) override;
  std::optional<std::string> ShowSaveDialog(const FileDialogRequest& request) override;
  std::optional<std::string> ShowFolderDialog(const FileDialogRequest& request) override;
  std::optional<int> ShowColorDialog(int color, const CustomColors& customColors) override;
  std::optional<ExportDialogAnswer> ShowExportDialog(const ExportDialogRequest& request) override;
  Result<Picture> LoadPicture(const std::string& path) override;
  void RequestPicture(const std::string& path, const PictureDone& done) override;
  void PreparePictures(const std::vector<std::string>& paths) override {
    preparedPictures.push_back(paths);
  }
  AudioPlayer& Audio() override { return audio; }
  WebView& Web() override { return web; }
  std::vector<std::string> recentProjects;
  // Where recovery files and earlier versions go; empty keeps none.
  std::string userDataFolder;
  std::string UserDataFolder() override { return userDataFolder; }
  std::vector<std::string> RecentProjects() override { return recentProjects; }
  void SetRecentProjects(const std::vector<std::string>& paths) override { recentProjects = paths; }
  std::string rememberedGameFolder;
  void RememberGameFolder(const std::string& folder) override { rememberedGameFolder = folder; }
  void ShowStatus(const std::string& text) override;
  void ShowPosition(const std::string& text) override { position = text; }
  void ShowMissingFiles(const std::vector<std::string>& files) override {
    missingFileLists.push_back(files);
  }
  // The clipboard: data by type, and the plain text beside it.
  std::map<std::string, std::string> clipboard;
  std::string clipboardText;
  void SetClipboard(const std::string& mimeType, const std::string& data,
                    const std::string& plainText) override {
    clipboard = {{mimeType, data}};
    clipboardText = plainText;
  }
  std::optional<std::string> ClipboardData(const std::string& mimeType) override {
    const auto it = clipboard.find(mimeType);
    if (it == clipboard.end()) return std::nullopt;
    return it->second;
  }
  // The last status message, or empty.
  std::string Status() const { return statusMessages.empty() ? "" : statusMessages.back(); }
  // Called with each status message.
  std::function<void(const std::string&)> onStatus;

  // The folders watched, and what to run when a test changed a file there.
  std::vector<std::string> watchedFolders;
  std::function<void()> foldersChanged;
  void WatchFolders(const std::vector<std::string>& folders,
                    std::function<void()> changed) override {
    watchedFolders = folders;
    foldersChanged = std::move(changed);
  }

  // When set, deferred tasks wait in `deferred` until RunDeferred, as on a
  // desktop, where they run once the widget's event is done.
  bool holdDeferred = false;
  std::vector<std::function<void()>> deferred;
  void Defer(std::function<void()> task) override;
  void RunDeferred();

  // Texts of the messages shown so far.
  std::vector<std::string> MessageTexts() const;
};

}  // namespace kestrel
