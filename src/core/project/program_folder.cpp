// Finding and making the program folder.
#include "core/project/program_folder.h"

#include <algorithm>
#include <filesystem>

#include "core/text/files.h"
#include "core/text/system_calls.h"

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
    if (!fs::is_directory(PathFromUtf8(folder) / kGameFolders[i], error)) return false;
  }
  return true;
}

std::string FindProgramFolder(const std::string& executableFolder, const std::string& project,
                              const std::string& remembered) {
  if (IsGameFolder(executableFolder)) return WithTrailingSeparator(executableFolder);
  if (!project.empty()) {
    std::error_code error;
    const fs::path folder = fs::absolute(PathFromUtf8(project), error).parent_path();
    if (!error && IsGameFolder(Utf8FromPath(folder)))
      return WithTrailingSeparator(Utf8FromPath(folder));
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
    fs::create_directories(PathFromUtf8(folder) / sub, error);
    if (error) {
      return Status::Fail(ErrorCode::kCannotCreateGameFolder,
                          {.path = Utf8FromPath((PathFromUtf8(folder) / sub)),
                           .text = error.message()});
    }
  }
  const fs::path from = PathFromUtf8(templateFolder);
  if (templateFolder.empty() || !fs::is_directory(from, error)) return Status::Ok();
#ifdef _WIN32
  // mingw's fs::copy refuses to copy a tree into a folder that exists.
  const fs::path to = PathFromUtf8(folder);
  for (auto it = fs::recursive_directory_iterator(from, error); !error && it != fs::end(it);
       it.increment(error)) {
    const fs::path target = to / fs::relative(it->path(), from, error);
    if (it->is_directory(error)) {
      fs::create_directories(target, error);
    } else if (!fs::exists(target, error)) {
      fs::copy_file(it->path(), target, fs::copy_options::skip_existing, error);
    }
    if (error) break;
  }
#else
  fs::copy(from, PathFromUtf8(folder),
           fs::copy_options::recursive | fs::copy_options::skip_existing, error);
#endif
  if (error) {
    return Status::Fail(ErrorCode::kCannotCopyPlayer, {.path = folder, .text = error.message()});
  }
  return Status::Ok();
}

}  // namespace kestrel
