// Finding and making the program folder.
#include "core/project/program_folder.h"

#include <algorithm>
#include <filesystem>

#include "core/text/files.h"

namespace kestrel {

namespace fs = std::filesystem;

std::string WithTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
  if (folder.empty() || folder.back() != kPathSeparator) folder += kPathSeparator;
  return folder;
}

bool IsGameFolder(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code error;
  for (int i = 0; i < 4; ++i) {
    if (!fs::is_directory(fs::path(folder) / kGameFolders[i], error)) return false;
  }
  return true;
}

std::string FindProgramFolder(const std::string& executableFolder, const std::string& project,
                              const std::string& remembered) {
  if (IsGameFolder(executableFolder)) return WithTrailingSeparator(executableFolder);
  if (!project.empty()) {
    std::error_code error;
    const fs::path folder = fs::absolute(project, error).parent_path();
    if (!error && IsGameFolder(folder.string())) return WithTrailingSeparator(folder.string());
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
  std::error_code error;
  for (const char* sub : kGameFolders) {
    fs::create_directories(fs::path(folder) / sub, error);
    if (error) {
      return Status::Fail("フォルダを作成できませんでした: " + (fs::path(folder) / sub).string() +
                          "\r\n" + error.message());
    }
  }
  if (templateFolder.empty() || !fs::is_directory(templateFolder, error)) return Status::Ok();
  fs::copy(templateFolder, folder, fs::copy_options::recursive | fs::copy_options::skip_existing,
           error);
  if (error) {
    return Status::Fail("プレイヤーのファイルをコピーできませんでした: " + folder + "\r\n" +
                        error.message());
  }
  return Status::Ok();
}

}  // namespace kestrel
