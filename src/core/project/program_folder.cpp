// Finding and making the program folder.
#include "core/project/program_folder.h"

#include <algorithm>

#include "core/text/files.h"
#include "core/text/system_calls.h"

namespace kestrel {

std::string WithTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
  if (folder.empty() || folder.back() != kPathSeparator) folder += kPathSeparator;
  return folder;
}

bool IsGameFolder(const std::string& folder) {
  if (folder.empty()) return false;
  for (int i = 0; i < 4; ++i) {
    if (KindBehindLinks(JoinPath(folder, kGameFolders[i])) != FileKind::Folder) return false;
  }
  return true;
}

std::string FindProgramFolder(const std::string& executableFolder, const std::string& project,
                              const std::string& remembered) {
  if (IsGameFolder(executableFolder)) return WithTrailingSeparator(executableFolder);
  if (!project.empty()) {
    const std::string folder = FolderPartOf(AbsolutePath(project));
    if (IsGameFolder(folder)) return WithTrailingSeparator(folder);
  }
  if (IsGameFolder(remembered)) return WithTrailingSeparator(remembered);
  return {};
}

std::vector<std::string> RecentProjectsFromSettings(const std::vector<std::string>& stored) {
  std::vector<std::string> kept;
  for (const std::string& path : stored) {
    if (kept.size() == kRecentProjects) break;
    if (IsPlainAbsolutePath(path) && std::find(kept.begin(), kept.end(), path) == kept.end()) {
      kept.push_back(path);
    }
  }
  return kept;
}

std::string GameFolderFromSettings(const std::string& stored) {
  return IsPlainAbsolutePath(stored) ? stored : std::string();
}

Status CreateGameFolder(const std::string& folder, const std::string& templateFolder) {
  for (const char* sub : kGameFolders) {
    if (const int error = MakeFolders(JoinPath(folder, sub)); error != 0) {
      return Status::Fail(ErrorCode::kCannotCreateGameFolder,
                          {.path = JoinPath(folder, sub), .text = ErrorText(error)});
    }
  }
  if (templateFolder.empty() || KindBehindLinks(templateFolder) != FileKind::Folder) {
    return Status::Ok();
  }
  if (const std::string failed = CopyFolderKeepingWhatIsThere(templateFolder, folder);
      !failed.empty()) {
    return Status::Fail(ErrorCode::kCannotCopyPlayer, {.path = folder, .text = failed});
  }
  return Status::Ok();
}

}  // namespace kestrel
