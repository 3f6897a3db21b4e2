// A platform without a desktop.
#include "app/recording_platform.h"

namespace kestrel {

bool RecordingAudioPlayer::Open(const std::string& path) {
  calls.push_back("open " + path);
  return true;
}

MessageAnswer RecordingPlatform::ShowMessage(const std::string& text, MessageIcon icon,
                                             MessageButtons buttons, const std::string& title) {
  messages.push_back({text, icon, buttons, title});
  if (onMessage) onMessage(messages.back());
  if (!messageAnswers.empty()) {
    const MessageAnswer answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
  }
  return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel ||
                 buttons == MessageButtons::OpenOrNot
             ? MessageAnswer::Yes
             : MessageAnswer::Ok;
}

std::optional<std::string> RecordingPlatform::ShowOpenDialog(const FileDialogRequest& request) {
  openRequests.push_back(request);
  if (openAnswers.empty()) return std::nullopt;
  auto answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

std::optional<std::string> RecordingPlatform::ShowSaveDialog(const FileDialogRequest& request) {
  saveRequests.push_back(request);
  if (saveAnswers.empty()) return std::nullopt;
  auto answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

std::optional<std::string> RecordingPlatform::ShowFolderDialog(const FileDialogRequest& request) {
  folderRequests.push_back(request);
  if (folderAnswers.empty()) return std::nullopt;
  auto answer = folderAnswers.front();
  folderAnswers.pop_front();
  return answer;
}

std::optional<ExportDialogAnswer> RecordingPlatform::ShowExportDialog(
    const ExportDialogRequest& request) {
  exportRequests.push_back(request);
  if (exportAnswers.empty()) return std::nullopt;
  auto answer = exportAnswers.front();
  exportAnswers.pop_front();
  return answer;
}

std::optional<int> RecordingPlatform::ShowColorDialog(int color, const CustomColors& customColors) {
  colorRequests.push_back(customColors);
  colorStarts.push_back(color);
  if (colorAnswers.empty()) return std::nullopt;
  auto answer = colorAnswers.front();
  colorAnswers.pop_front();
  return answer;
}

Result<Picture> RecordingPlatform::LoadPicture(const std::string& path) {
  loadedPictures.push_back(path);
  if (!decodePictures) return Result<Picture>::Ok(Picture{});
  return DecodePictureFile(path);
}

void RecordingPlatform::RequestPicture(const std::string& path, const PictureDone& done) {
  if (!deferPictures) {
    Platform::RequestPicture(path, done);
    return;
  }
  deferredPictures.push_back({path, done});
}

void RecordingPlatform::ShowStatus(const std::string& text) {
  statusMessages.push_back(text);
  if (onStatus) onStatus(text);
}

std::vector<std::string> RecordingPlatform::MessageTexts() const {
  std::vector<std::string> texts;
  for (const auto& m : messages) texts.push_back(m.text);
  return texts;
}

void RecordingPlatform::Defer(std::function<void()> task) {
  if (!holdDeferred) {
    task();
    return;
  }
  deferred.push_back(std::move(task));
}

void RecordingPlatform::RunDeferred() {
  // A task may defer more.
  while (!deferred.empty()) {
    auto tasks = std::move(deferred);
    deferred.clear();
    for (auto& task : tasks) task();
  }
}

}  // namespace kestrel
