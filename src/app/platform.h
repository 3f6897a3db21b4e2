// What the form needs of the desktop that it cannot model itself: message
// boxes, file and colour dialogs, picture loading, the audio player and the
// web view. The Qt shell implements it with real widgets; tests and the
// headless runs use RecordingPlatform.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/imaging/picture.h"
#include "core/text/result.h"

namespace kestrel {

enum class MessageIcon { None, Information, Warning, Error, Question };
// OpenOrNot: the buttons 開く (answered Yes) and 開かない (No).
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, OpenOrNot };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
  std::string filter;    // "caption|*.a;*.b" pairs separated by "|"
  std::string fileName;  // the name the dialog last held
  std::string folder;    // where it opens
  // Projects opened or saved lately, newest first, offered by the dialog.
  std::vector<std::string> recent;
};

// The export dialog: the game's title, and a folder or one ZIP file.
struct ExportDialogRequest {
  std::string title;   // offered in the title field
  std::string target;  // the folder or ZIP file offered (the last one)
  std::string folder;  // where choosing the folder or file starts
  bool zip = false;    // the form offered first
  // What a blank title becomes: the project's name; empty for a project not
  // yet saved, whose blank title becomes the name of the folder or file.
  std::string blankTitle;
};
struct ExportDialogAnswer {
  std::string title;
  std::string target;  // the folder, or the ZIP file when `zip`
  bool zip = false;
};

// Sixteen custom colour slots; slot i holds "Color" + letter + "=" + hex.
using CustomColors = std::array<std::string, 16>;

class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  enum class Failure { Undecodable, NoOutput };
  // False when the file cannot be opened. A file that opens but cannot be
  // decoded, or playing on a machine without an audio output, is reported
  // later through `onFailure` (the player decodes in the background).
  virtual bool Open(const std::string& path) = 0;
  std::function<void(Failure failure, const std::string& path)> onFailure;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void Close() = 0;
};

class WebView {
 public:
  virtual ~WebView() = default;
  // A local file path, or "about:blank".
  virtual void Navigate(const std::string& target) = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  virtual MessageAnswer ShowMessage(const std::string& text, MessageIcon icon,
                                    MessageButtons buttons, const std::string& title = {}) = 0;
  // The chosen path, or nothing when cancelled.
  virtual std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> ShowSaveDialog(const FileDialogRequest& request) = 0;
  // A folder, existing or newly named (only `folder` of the request is used).
  virtual std::optional<std::string> ShowFolderDialog(const FileDialogRequest& request) = 0;
  // Asks for the title and where to export; nothing when cancelled. Without
  // a dialog of its own, a platform asks for a folder only.
  virtual std::optional<ExportDialogAnswer> ShowExportDialog(const ExportDialogRequest& request) {
    FileDialogRequest folder;
    folder.folder = request.folder;
    const auto chosen = ShowFolderDialog(folder);
    if (!chosen) return std::nullopt;
    return ExportDialogAnswer{request.title, *chosen, false};
  }
  // Starts from `color` (the colour last confirmed); the chosen colour
  // number, or nothing when cancelled. The custom slots are shown and kept.
  virtual std::optional<int> ShowColorDialog(int color, const CustomColors& customColors) = 0;
  virtual Result<Picture> LoadPicture(const std::string& path) = 0;
  using PictureDone = std::function<void(Result<std::shared_ptr<const Picture>>)>;
  // Hands the picture of `path` (or why there is none) to `done`, on the
  // program's own thread. A desktop decodes off the interactive path and
  // answers later; by default the picture is loaded at once.
  virtual void RequestPicture(const std::string& path, const PictureDone& done) {
    auto picture = LoadPicture(path);
    if (!picture) {
      done(Result<std::shared_ptr<const Picture>>::Fail(picture.AsStatus()));
      return;
    }
    done(Result<std::shared_ptr<const Picture>>::Ok(
        std::make_shared<const Picture>(std::move(*picture))));
  }
  // Pictures likely to be asked for next; a desktop may decode them ahead.
  virtual void PreparePictures(const std::vector<std::string>& paths) { (void)paths; }
  virtual AudioPlayer& Audio() = 0;
  virtual WebView& Web() = 0;

  // Projects opened or saved lately, newest first, kept between runs by
  // the desktop (a recording platform keeps them for its run only).
  virtual std::vector<std::string> RecentProjects() = 0;
  virtual void SetRecentProjects(const std::vector<std::string>& paths) = 0;
  // The game folder worked in, offered at the next start. Kept as soon as
  // the program switches to it, so a crash does not forget it.
  virtual void RememberGameFolder(const std::string& folder) = 0;

  // The folder where the program keeps the user's own files (recovery files
  // of unsaved work, earlier versions of saved projects); empty when there
  // is none, and nothing is kept.
  virtual std::string UserDataFolder() { return {}; }

  // Watches the folders for files that come, go or change; `changed` runs
  // on the program's own thread after such a change (any number of them
  // may have happened). Replaces the folders watched before. Without a
  // watcher the form looks again when a tab is shown.
  virtual void WatchFolders(const std::vector<std::string>& folders,
                            std::function<void()> changed) {
    (void)folders, (void)changed;
  }

  // Runs `task` once the input being handled now is complete: a desktop
  // queues it behind the event its widget is still inside (a text edit in
  // the middle of its own key press). Without a desktop it runs at once.
  virtual void Defer(std::function<void()> task) { task(); }

  // A message that needs no decision: the window's status bar.
  virtual void ShowStatus(const std::string& text) = 0;
  // Where the editor stands, shown permanently in the status bar.
  virtual void ShowPosition(const std::string& text) = 0;
  // The material files a project names that are not in their folders, in a
  // list the author can keep open while working (never modal); an empty
  // list closes it.
  virtual void ShowMissingFiles(const std::vector<std::string>& files) = 0;

  // The desktop's clipboard: data under a type of the program's own with a
  // plain-text form beside it for other programs; and the data of a type,
  // nothing when the clipboard holds none. Without a desktop there is none.
  virtual void SetClipboard(const std::string& mimeType, const std::string& data,
                            const std::string& plainText) {
    (void)mimeType, (void)data, (void)plainText;
  }
  virtual std::optional<std::string> ClipboardData(const std::string& mimeType) {
    (void)mimeType;
    return std::nullopt;
  }
};

}  // namespace kestrel
