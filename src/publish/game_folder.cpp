// The game folder for readers.
#include "publish/game_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "materials/material_edits.h"
#include "scenario/columns.h"
#include "text/base64.h"
#include "text/files.h"

namespace kestrel {
namespace fs = std::filesystem;

namespace {

constexpr int kCharaNameColumns[] = {col::kLeftName, col::kCenterName, col::kRightName};

// The project as the marker names it: the same saved file reached by
// another spelling of its path is the same project.
// The full path with symbolic links and "." / ".." resolved as far as the
// path exists.
fs::path Resolved(const std::string& path) {
  std::error_code ec;
  fs::path full = fs::absolute(path, ec);
  if (ec) return fs::path(path).lexically_normal();
  fs::path resolved = fs::weakly_canonical(full, ec);
  return ec ? full.lexically_normal() : resolved;
}

std::string MarkerText(const std::string& project) {
  const std::string name = project.empty() ? std::string() : Resolved(project).string();
  return "Kestrel Page Work export\n" + name + "\n";
}

fs::path TargetPath(const std::string& dir) {
  fs::path target = Resolved(dir);
  // "out/" names the folder out, not an empty name inside it.
  if (!target.has_filename()) target = target.parent_path();
  return target;
}

std::string Reason(const std::error_code& ec) { return ec.message(); }

Status Fail(const std::string& what, const std::string& reason) {
  return Status::Fail("ゲームフォルダを書き出せません: " + what + " (" + reason + ")");
}

// Fills `temp` with the folder's contents and the marker.
Status Fill(const fs::path& temp, const GameFolder& folder, const std::string& project) {
  std::error_code ec;
  for (const char* sub : {"bgp", "cha", "bgm", "se", "img", "xml"}) {
    if (!fs::create_directories(temp / sub, ec) && ec) return Fail((temp / sub).string(), Reason(ec));
  }
  for (const auto& [inside, bytes] : folder.files) {
    const fs::path path = temp / inside;
    fs::create_directories(path.parent_path(), ec);
    if (const Status written = WriteFileAtomic(path.string(), bytes); !written.ok()) return written;
  }
  for (const auto& [inside, source] : folder.copies) {
    const fs::path path = temp / inside;
    fs::create_directories(path.parent_path(), ec);
    if (fs::is_directory(source, ec)) {
      fs::copy(source, path, fs::copy_options::recursive, ec);
    } else {
      fs::copy_file(source, path, ec);
    }
    if (ec) return Fail(source, Reason(ec));
  }
  return WriteFileAtomic((temp / kExportMarkerName).string(), MarkerText(project));
}

// Flushes every file and folder under `root` to the disk, so the folder that
// is moved into place is never one whose files a crash could still cut short.
Status SyncTree(const fs::path& root) {
  std::error_code ec;
  std::vector<fs::path> paths = {root};
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    paths.push_back(it->path());
  }
  if (ec) return Fail(root.string(), Reason(ec));
  for (const fs::path& path : paths) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
      const std::string reason = std::strerror(errno);
      if (fd >= 0) ::close(fd);
      return Fail(path.string(), reason);
    }
    ::close(fd);
  }
  return Status::Ok();
}

// Puts the filled folder where the target is. An existing target (empty, or
// an earlier export) is swapped with it in one step; where the file system
// cannot swap, the old folder is moved aside first and back on failure.
Status MoveIntoPlace(const fs::path& temp, const fs::path& target) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(target, ec))) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      return Fail(target.string(), std::strerror(errno));
    }
    return Status::Ok();
  }
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    fs::remove_all(temp, ec);  // now the earlier export
    return Status::Ok();
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    return Fail(target.string(), std::strerror(errno));
  }
  const fs::path old = temp.string() + ".old";
  if (::rename(target.c_str(), old.c_str()) != 0) return Fail(target.string(), std::strerror(errno));
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    ::rename(old.c_str(), target.c_str());
    return Fail(target.string(), reason);
  }
  fs::remove_all(old, ec);
  return Status::Ok();
}

}  // namespace

std::vector<std::string> UsedMaterialFiles(const Grid& page, const MaterialLists& lists,
                                           MaterialKind kind) {
  const Grid& list = lists.Of(kind);
  std::vector<std::string> files;
  std::unordered_set<std::string> seen;
  const auto use = [&](const std::string& file) {
    if (!file.empty() && seen.insert(file).second) files.push_back(file);
  };
  for (int row = 1; row < page.RowCount(); ++row) {
    if (kind == MaterialKind::Cha) {
      for (int column : kCharaNameColumns) {
        const std::string_view name = page.Cell(column, row);
        if (name.empty()) continue;
        const std::string key = name + page.Cell(column + 1, row);
        if (CharaKeyExists(key, list)) use(CharaFileOf(key, list));
      }
      continue;
    }
    const std::string_view name = page.Cell(PageColumnOf(kind), row);
    if (!name.empty() && MaterialNameExists(name, list)) use(MaterialFileOf(name, list));
  }
  return files;
}

std::string PublishedFilesScript(const std::vector<PublishedFile>& files) {
  std::string script = "window.kpwPublishedFiles = {";
  bool first = true;
  for (const char* name : {"data.xml", "bgp.xml", "bgm.xml", "cha.xml", "se.xml"}) {
    const auto file = std::find_if(files.begin(), files.end(),
                                   [name](const PublishedFile& f) { return f.name == name; });
    if (file == files.end()) continue;
    if (!first) script += ",";
    first = false;
    script += "\"" + file->name + "\":\"" + Base64(file->bytes) + "\"";
  }
  return script + "};";
}

Status CheckExportTarget(const std::string& dir, const std::string& project) {
  const fs::path target = TargetPath(dir);
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (!fs::exists(status)) {
    if (!fs::is_directory(target.parent_path(), ec)) {
      return Status::Fail("書き出し先の親フォルダがありません。\r\n" +
                          target.parent_path().string());
    }
    return Status::Ok();
  }
  if (!fs::is_directory(status)) {
    return Status::Fail("書き出し先はフォルダではありません。\r\n" + target.string());
  }
  if (fs::is_empty(target, ec) && !ec) return Status::Ok();
  if (IsEarlierExport(dir, project)) return Status::Ok();
  std::string message =
      "書き出し先のフォルダは空ではなく、このプロジェクトを書き出したフォルダでもないため、"
      "書き出しを中止しました。\r\n" +
      target.string() + "\r\n空のフォルダか、新しいフォルダ名を指定してください。";
  if (project.empty()) {
    message += "\r\n（プロジェクトを保存してから書き出すと、同じフォルダへ書き出し直せます。）";
  }
  return Status::Fail(message);
}

bool IsEarlierExport(const std::string& dir, const std::string& project) {
  if (project.empty()) return false;
  const auto marker = ReadFileBytes((TargetPath(dir) / kExportMarkerName).string());
  return marker && *marker == MarkerText(project);
}

Status WriteGameFolder(const std::string& dir, const GameFolder& folder,
                       const std::string& project) {
  if (const Status allowed = CheckExportTarget(dir, project); !allowed.ok()) return allowed;
  const fs::path target = TargetPath(dir);
  std::error_code ec;
  for (const auto& copy : folder.copies) {
    const fs::path source = Resolved(copy.second);
    const auto [end, rest] = std::mismatch(source.begin(), source.end(), target.begin(), target.end());
    if (end == source.end()) {
      return Status::Fail("書き出し先が、書き出すフォルダの中にあります。\r\n" + target.string());
    }
  }

  // A fresh, exclusively created folder beside the target, so the move
  // stays on one file system.
  std::string pattern = (target.parent_path() / ("." + target.filename().string() +
                                                 ".export-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return Fail(target.string(), std::strerror(errno));
  const fs::path temp = pattern;
  // mkdtemp keeps the folder to its owner; the game folder is for readers
  // and web servers too, so it gets what the target had or the usual mode.
  struct stat old {};
  mode_t mode;
  if (::stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0777 & ~mask;
  }
  ::chmod(temp.c_str(), mode);

  Status status = Fill(temp, folder, project);
  if (status.ok()) status = SyncTree(temp);
  if (status.ok()) status = MoveIntoPlace(temp, target);
  if (status.ok()) {
    // The renames themselves last once the parent folder is on the disk.
    if (const int fd = ::open(target.parent_path().c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  if (!status.ok()) fs::remove_all(temp, ec);
  return status;
}

}  // namespace kestrel
