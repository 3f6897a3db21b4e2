// The game folder for readers.
#include "core/publish/game_folder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_set>

#include <zip.h>

#include "core/materials/material_edits.h"
#include "core/scenario/columns.h"
#include "core/text/base64.h"
#include "core/text/files.h"
#include "core/text/system_calls.h"
#include "core/text/utf8.h"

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
  fs::path full = fs::absolute(PathFromUtf8(path), ec);
  if (ec) return PathFromUtf8(path).lexically_normal();
  fs::path resolved = fs::weakly_canonical(full, ec);
  return ec ? full.lexically_normal() : resolved;
}

constexpr std::string_view kMarkerHeading = "Kestrel Page Work export\n";

// The marker's first two lines, which name the project.
std::string MarkerText(const std::string& project) {
  const std::string name = project.empty() ? std::string() : Utf8FromPath(Resolved(project));
  return std::string(kMarkerHeading) + name + "\n";
}

// A path inside the folder as one line of the marker, and back.
std::string MarkerLine(const std::string& path) {
  std::string line;
  for (char c : path) {
    switch (c) {
      case '\\': line += "\\\\"; break;
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      default: line += c;
    }
  }
  return line;
}

std::string FromMarkerLine(std::string_view line) {
  std::string path;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      const char next = line[++i];
      path += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      path += line[i];
    }
  }
  return path;
}

// The target as given, made absolute, without resolving a final link.
fs::path GivenPath(const std::string& dir) {
  std::error_code ec;
  fs::path given = fs::absolute(PathFromUtf8(dir), ec);
  if (ec) given = PathFromUtf8(dir);
  given = given.lexically_normal();
  if (!given.has_filename()) given = given.parent_path();
  return given;
}

fs::path TargetPath(const std::string& dir) {
  fs::path target = Resolved(dir);
  // "out/" names the folder out, not an empty name inside it.
  if (!target.has_filename()) target = target.parent_path();
  return target;
}

// A link given as the target that leads nowhere would be replaced by a
// folder (or file) of its own; it is refused instead.
bool IsDanglingLink(const std::string& dir) {
  std::error_code ec;
  const fs::path given = GivenPath(dir);
  return fs::is_symlink(fs::symlink_status(given, ec)) && !fs::exists(fs::status(given, ec));
}

// True when `inner` is `outer` or lies inside it (both resolved).
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  const auto [end, rest] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return end == outer.end();
}

// What every target must be: no link that leads nowhere (it would be
// replaced by a folder or file of its own), and inside an existing folder.
// `status` tells whether the target exists.
Status CheckTargetPlace(const std::string& path, fs::file_status& status) {
  if (IsDanglingLink(path)) {
    return Status::Fail(ErrorCode::kTargetDanglingLink, {.path = Utf8FromPath(GivenPath(path))});
  }
  const fs::path target = TargetPath(path);
  std::error_code ec;
  status = fs::status(target, ec);
  if (!fs::exists(status) && !fs::is_directory(target.parent_path(), ec)) {
    // A file where the parent folder should be is not a missing folder.
    return Status::Fail(fs::exists(target.parent_path(), ec) ? ErrorCode::kTargetParentNotFolder
                                                             : ErrorCode::kTargetParentMissing,
                        {.path = Utf8FromPath(target.parent_path())});
  }
  return Status::Ok();
}

// The game folder could not be written at `what`, for the system's reason
// `error`, the words of a library or an error code, or a failure underneath.
Status Fail(const std::string& what, int error) {
  return Status::Fail(ErrorCode::kCannotWriteGame, {.path = what, .systemError = error});
}
Status Fail(const std::string& what, const char* reason) {
  return Status::Fail(ErrorCode::kCannotWriteGame, {.path = what, .text = reason});
}
Status Fail(const std::string& what, const std::error_code& ec) {
  return Status::Fail(ErrorCode::kCannotWriteGame, {.path = what, .text = ec.message()});
}
Status Fail(const std::string& what, Status cause) {
  return Status::Because(ErrorCode::kCannotWriteGame, std::move(cause), {.path = what});
}

// One file of the game: where it goes and either its bytes or the file it
// is copied from.
struct Entry {
  std::string inside;
  const std::string* bytes = nullptr;
  std::string source;
  // The source as a name inside the folder it must not leave.
  std::string folder, name;
};

// Why a file of the game is not read: a link that leads out of the folder
// it is named in, or something that is no regular file.
Status NotReadable(FileInFolder state, const std::string& path) {
  switch (state) {
    case FileInFolder::Outside: return Status::Fail(ErrorCode::kUnusableLink, {.path = path});
    case FileInFolder::NotRegular:
      return Status::Fail(ErrorCode::kUnusableNotRegular, {.path = path});
    case FileInFolder::Missing: return Status::Fail(ErrorCode::kFileNotFound, {.path = path});
    case FileInFolder::Regular: break;
  }
  return Status::Ok();
}

// Every file the game holds, the copied folders walked (links to files
// followed as long as they stay inside the folder walked, links to folders
// not). A copied file is read only when it is a regular file whose
// resolved path stays inside the folder it is named in.
Result<std::vector<Entry>> EntriesOf(const GameFolder& folder) {
  using R = Result<std::vector<Entry>>;
  std::vector<Entry> entries;
  for (const auto& [inside, bytes] : folder.files) entries.push_back({inside, &bytes, {}});
  std::error_code ec;
  for (const auto& [inside, source] : folder.copies) {
    if (!fs::is_directory(fs::symlink_status(PathFromUtf8(source), ec))) {
      const fs::path path = PathFromUtf8(source);
      const FileInFolder state =
          CheckFileInFolder(Utf8FromPath(path.parent_path()), Utf8FromPath(path.filename()));
      if (state != FileInFolder::Regular) return R::Fail(NotReadable(state, source));
      entries.push_back({inside, nullptr, source, Utf8FromPath(path.parent_path()),
                         Utf8FromPath(path.filename())});
      continue;
    }
    std::vector<Entry> found;
    for (auto it = fs::recursive_directory_iterator(PathFromUtf8(source), ec);
         !ec && it != fs::end(it); it.increment(ec)) {
      if (it->is_regular_file(ec)) {
        const std::string relative =
            Utf8FromPath(fs::relative(it->path(), PathFromUtf8(source), ec));
        const FileInFolder state = CheckFileInFolder(source, relative);
        if (state != FileInFolder::Regular) {
          return R::Fail(NotReadable(state, Utf8FromPath(it->path())));
        }
        found.push_back(
            {inside + "/" + relative, nullptr, Utf8FromPath(it->path()), source, relative});
      }
    }
    if (ec) return R::Fail(Fail(source, ec));
    std::sort(found.begin(), found.end(),
              [](const Entry& a, const Entry& b) { return a.inside < b.inside; });
    entries.insert(entries.end(), found.begin(), found.end());
  }
  return R::Ok(std::move(entries));
}

constexpr const char* kGameSubfolders[] = {"bgp", "cha", "bgm", "se", "img", "xml"};

// `path` with the folder `from` at its start (a whole name: the path ends
// there or goes on with a separator) replaced by `to`; any other path as it
// is. The rest keeps its separators as they were written.
std::string Rebased(const std::string& path, const fs::path& from, const fs::path& to) {
  const std::string folder = Utf8FromPath(from);
  if (folder.empty() || !path.starts_with(folder)) return path;
  if (path.size() > folder.size() && path[folder.size()] != '/' && path[folder.size()] != '\\') {
    return path;
  }
  return Utf8FromPath(to) + path.substr(folder.size());
}

// `status` with every file it names inside `from` named inside `to`.
Status Rebased(Status status, const fs::path& from, const fs::path& to) {
  ErrorDetails& d = status.details;
  d.path = Rebased(d.path, from, to);
  d.name = Rebased(d.name, from, to);
  if (d.cause) d.cause = std::make_shared<const Status>(Rebased(*d.cause, from, to));
  return status;
}

// A failure inside the folder being assembled names the file in the target,
// never the hidden folder it was assembled in.
Status AsTarget(Status status, const fs::path& temp, const fs::path& target) {
  return Status::Because(ErrorCode::kGameFolderNotWritten, Rebased(std::move(status), temp, target));
}

// Fills `temp` with the folder's contents and, last, the marker listing them.
Status Fill(const fs::path& temp, const fs::path& target, const GameFolder& folder,
            const std::string& project) {
  std::error_code ec;
  for (const char* sub : kGameSubfolders) {
    if (!fs::create_directories(temp / sub, ec) && ec)
      return Fail(Utf8FromPath(target / sub), ec);
  }
  auto entries = EntriesOf(folder);
  if (!entries) return entries.AsStatus();
  std::string marker = MarkerText(project);
  for (const Entry& entry : *entries) {
    const fs::path path = temp / PathFromUtf8(entry.inside);
    fs::create_directories(path.parent_path(), ec);
    const Status written =
        entry.bytes ? WriteFileAtomic(Utf8FromPath(path), *entry.bytes)
                    : CopyFileFromFolderAtomic(entry.folder, entry.name, Utf8FromPath(path));
    if (!written.ok()) return AsTarget(written, temp, target);
    marker += MarkerLine(entry.inside) + "\n";
  }
  const Status written =
      WriteFileAtomic(Utf8FromPath((temp / PathFromUtf8(kExportMarkerName))), marker);
  return written.ok() ? written : AsTarget(written, temp, target);
}

// Flushes every file and folder under `root` to the disk, so the folder that
// is moved into place is never one whose files a crash could still cut short.
Status SyncTree(const fs::path& root, const fs::path& target) {
  std::error_code ec;
  std::vector<fs::path> paths = {root};
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    paths.push_back(it->path());
  }
  if (ec) return Fail(Utf8FromPath(target), ec);
  for (const fs::path& path : paths) {
    if (const int error = FlushToDisk(path); error != 0) {
      // Named as the file it becomes.
      return Fail(Utf8FromPath((target / fs::relative(path, root, ec)).lexically_normal()), error);
    }
  }
  return Status::Ok();
}

void SyncFolder(const fs::path& folder) { (void)FlushToDisk(folder); }

// Puts the filled folder where the target is. An existing target (empty, or
// an earlier export) is swapped with it in one step; where the file system
// cannot swap, the old folder is moved aside first and back on failure.
Status MoveIntoPlace(const fs::path& temp, const fs::path& target) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(target, ec))) {
    if (const int error = RenameReplacing(temp, target); error != 0) {
      return Fail(Utf8FromPath(target), error);
    }
    return Status::Ok();
  }
  const int exchanged = ExchangeFolders(temp, target);
  if (exchanged == 0) {
    CrashPoint("export-exchanged");
    fs::remove_all(temp, ec);  // now the earlier export
    return Status::Ok();
  }
  if (exchanged != EINVAL && exchanged != ENOSYS && exchanged != ENOTSUP) {
    return Fail(Utf8FromPath(target), exchanged);
  }
  const fs::path old = PathFromUtf8(Utf8FromPath(temp) + ".old");
  if (const int error = RenameReplacing(target, old); error != 0) {
    return Fail(Utf8FromPath(target), error);
  }
  if (const int error = RenameReplacing(temp, target); error != 0) {
    (void)RenameReplacing(old, target);
    return Fail(Utf8FromPath(target), error);
  }
  fs::remove_all(old, ec);
  return Status::Ok();
}

// The name of a fresh hidden folder for `target` made inside `where`.
Result<fs::path> MakeHiddenFolder(const fs::path& where, const fs::path& target) {
  auto made = MakeTemporaryFolder(Utf8FromPath(where), Utf8FromPath(target.filename()), "export");
  if (!made) return Result<fs::path>::Fail(Fail(Utf8FromPath(target), made.AsStatus()));
  const fs::path pattern = PathFromUtf8(*made);
  // The fresh folder is its owner's only; the game folder is for readers
  // and web servers too, so it gets what the target had or the usual mode.
  SetFileMode(pattern, FileModeOf(target).value_or(NewFolderMode()));
  return Result<fs::path>::Ok(pattern);
}

// The names directly inside `dir` but the marker and this program's
// temporaries.
std::vector<std::string> GameNamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::end(it); it.increment(ec)) {
    const std::string name = Utf8FromPath(it->path().filename());
    if (name != kExportMarkerName && !IsTemporaryName(name)) names.push_back(name);
  }
  return names;
}

// The target is a folder that cannot be swapped from beside it (a mount
// point, whose parent is another file system): the new game is assembled in
// a hidden folder inside it and its entries are moved up, the earlier ones
// moved into another hidden folder first. The marker is replaced last, so
// until then the folder is still taken for the earlier export.
Status AssembleInside(const fs::path& target, const GameFolder& folder,
                      const std::string& project) {
  auto made = MakeHiddenFolder(target, target);
  if (!made) return made.AsStatus();
  const fs::path temp = *made;
  const fs::path old = PathFromUtf8(Utf8FromPath(temp) + ".old");
  std::error_code ec;
  Status status = Fill(temp, target, folder, project);
  if (status.ok()) status = SyncTree(temp, target);
  if (status.ok()) CrashPoint("export-inside-filled");
  if (status.ok() && !fs::create_directory(old, ec))
    status = Fail(Utf8FromPath(target), ec);
  if (!status.ok()) {
    fs::remove_all(temp, ec);
    return status;
  }
  // Moves the names from one folder to another; on failure puts back what
  // it moved.
  const auto move = [&](const std::vector<std::string>& names, const fs::path& from,
                        const fs::path& to, std::string_view step = {}) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (i == 1 && !step.empty()) CrashPoint(step);
      const fs::path name = PathFromUtf8(names[i]);
      if (const int error = RenameReplacing(from / name, to / name); error != 0) {
        for (size_t back = 0; back < i; ++back) {
          (void)RenameReplacing(to / PathFromUtf8(names[back]), from / PathFromUtf8(names[back]));
        }
        return Fail(Utf8FromPath(target), error);
      }
    }
    return Status::Ok();
  };
  const std::vector<std::string> earlier = GameNamesIn(target);
  const std::vector<std::string> fresh = GameNamesIn(temp);
  status = move(earlier, target, old, "export-inside-moving-aside");
  if (status.ok()) {
    CrashPoint("export-inside-moved-aside");
    status = move(fresh, temp, target, "export-inside-moving-up");
    if (!status.ok()) (void)move(earlier, old, target);
  }
  if (const int error = status.ok() ? RenameReplacing(temp / PathFromUtf8(kExportMarkerName),
                                                      target / PathFromUtf8(kExportMarkerName))
                                    : 0;
      error != 0) {
    status = Fail(Utf8FromPath(target), error);
    (void)move(fresh, target, temp);
    (void)move(earlier, old, target);
  }
  if (status.ok()) CrashPoint("export-inside-marked");
  fs::remove_all(temp, ec);
  fs::remove_all(old, ec);
  SyncFolder(target);
  return status;
}

// True when a folder an export filled is complete: its marker, written
// last, is there.
bool IsFilled(const fs::path& temp) {
  return KindOf(Utf8FromPath((temp / PathFromUtf8(kExportMarkerName)))) == FileKind::Regular;
}

// Mends what a killed export into `target` left, before its leftovers are
// removed: once the new game was assembled completely and the earlier one
// began to move out of its way, the new game is finished; where the
// earlier one was moved aside whole and the new one is not complete, the
// earlier one is put back. Before that nothing was moved.
void FinishInterruptedExportAt(const fs::path& target) {
  std::error_code ec;
  // Beside the target, where it was moved aside (file systems that cannot
  // swap two folders) and the process died before the new one came.
  if (KindOf(Utf8FromPath(target)) == FileKind::Missing) {
    std::vector<fs::path> old;
    const fs::path parent = target.parent_path();
    for (auto it = fs::directory_iterator(parent, ec); !ec && it != fs::end(it); it.increment(ec)) {
      const std::string name = Utf8FromPath(it->path().filename());
      const std::string prefix = "." + Utf8FromPath(target.filename()) + ".export-";
      if (name.starts_with(prefix) && name.ends_with(".old") &&
          IsLeftover(Utf8FromPath(it->path()))) {
        old.push_back(it->path());
      }
    }
    for (const fs::path& temp : old) {
      const fs::path filled = temp.parent_path() / temp.stem();
      const fs::path& back = IsFilled(filled) ? filled : temp;
      if (MovePath(Utf8FromPath(back), Utf8FromPath(target))) break;
    }
  }
  if (KindOf(Utf8FromPath(target)) != FileKind::Folder) return;
  // Inside it (a mount point): the earlier entries moved into ".old", the
  // new ones into the target.
  std::vector<std::string> temporaries;
  for (auto it = fs::directory_iterator(target, ec); !ec && it != fs::end(it); it.increment(ec)) {
    const std::string name = Utf8FromPath(it->path().filename());
    if (!name.ends_with(".old") && IsLeftover(Utf8FromPath(it->path())))
      temporaries.push_back(name);
  }
  for (const std::string& name : temporaries) {
    const fs::path temp = target / PathFromUtf8(name);
    const fs::path old = target / PathFromUtf8(name + ".old");
    // The folder for the earlier entries is made once the new game is
    // complete; without it nothing was moved. With it and without the new
    // marker still inside, the new game is in place already.
    if (KindOf(Utf8FromPath(old)) != FileKind::Folder || !IsFilled(temp)) continue;
    // The new game's own names, from its marker: what of them is in the
    // target already came up from the new folder; everything else there is
    // the earlier game's and goes aside first.
    std::set<std::string> own(std::begin(kGameSubfolders), std::end(kGameSubfolders));
    const auto marker = ReadFileBytes(Utf8FromPath((temp / PathFromUtf8(kExportMarkerName))));
    const std::vector<std::string> lines =
        marker ? SplitLines(*marker) : std::vector<std::string>{};
    for (size_t i = 2; i < lines.size(); ++i) {
      const std::string inside = FromMarkerLine(lines[i]);
      own.insert(inside.substr(0, inside.find('/')));
    }
    const std::vector<std::string> left = GameNamesIn(temp);
    const std::set<std::string> stillThere(left.begin(), left.end());
    for (const std::string& entry : GameNamesIn(target)) {
      if (own.contains(entry) && !stillThere.contains(entry)) continue;
      (void)MovePath(Utf8FromPath((target / PathFromUtf8(entry))),
                     Utf8FromPath((old / PathFromUtf8(entry))));
    }
    for (const std::string& entry : left) {
      (void)MovePath(Utf8FromPath((temp / PathFromUtf8(entry))),
                     Utf8FromPath((target / PathFromUtf8(entry))));
    }
    (void)MovePath(Utf8FromPath((temp / PathFromUtf8(kExportMarkerName))),
                   Utf8FromPath((target / PathFromUtf8(kExportMarkerName))));
    SyncFolder(target);
  }
}

}  // namespace

void FinishInterruptedExport(const std::string& dir) {
  FinishInterruptedExportAt(TargetPath(dir));
  const fs::path target = TargetPath(dir);
  RemoveStaleTemporaries(Utf8FromPath(target.parent_path()));
  if (KindOf(Utf8FromPath(target)) == FileKind::Folder)
    RemoveStaleTemporaries(Utf8FromPath(target));
}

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

std::string WithPageTitle(std::string_view page, std::string_view title) {
  const size_t open = page.find("<title>");
  if (open == std::string_view::npos) return std::string(page);
  const size_t begin = open + 7;
  const size_t close = page.find("</title>", begin);
  if (close == std::string_view::npos) return std::string(page);
  // Bytes that are not UTF-8 become U+FFFD; a line break or another control
  // character has no place in a title.
  std::string escaped;
  for (size_t at = 0; at < title.size();) {
    const char32_t c = NextCodePoint(title, at);
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: AppendUtf8(escaped, c < 0x20 || (c >= 0x7f && c < 0xa0) ? U' ' : c);
    }
  }
  return std::string(page.substr(0, begin)) + escaped + std::string(page.substr(close));
}

std::string DefaultGameTitle(const std::string& project, const std::string& target) {
  if (!project.empty()) {
    const std::string stem = Utf8FromPath(PathFromUtf8(FileNameOf(project)).stem());
    if (!stem.empty()) return stem;
  }
  if (target.empty()) return {};
  fs::path given = GivenPath(target);
  if (given.extension() == ".zip") given.replace_extension();
  return Utf8FromPath(given.filename());
}

Status CheckExportTarget(const std::string& dir, const std::string& project) {
  const fs::path target = TargetPath(dir);
  fs::file_status status;
  if (Status placed = CheckTargetPlace(dir, status); !placed.ok() || !fs::exists(status)) {
    return placed;
  }
  std::error_code ec;
  if (!fs::is_directory(status)) {
    return Status::Fail(ErrorCode::kTargetNotFolder, {.path = Utf8FromPath(target)});
  }
  if (fs::is_empty(target, ec) && !ec) return Status::Ok();
  if (IsEarlierExport(dir, project)) return Status::Ok();
  return Status::Fail(ErrorCode::kTargetNotEmpty, {.path = Utf8FromPath(target), .name = project});
}

bool IsEarlierExport(const std::string& dir, const std::string& project) {
  if (project.empty()) return false;
  const auto marker =
      ReadFileBytes(Utf8FromPath((TargetPath(dir) / PathFromUtf8(kExportMarkerName))));
  return marker && marker->starts_with(MarkerText(project));
}

Status CheckExportSources(const std::string& dir, const GameFolder& folder) {
  const fs::path target = TargetPath(dir);
  std::error_code ec;
  for (const auto& copy : folder.copies) {
    if (fs::is_directory(PathFromUtf8(copy.second), ec) &&
        IsWithin(target, Resolved(copy.second))) {
      return Status::Fail(ErrorCode::kTargetInsideSource, {.path = Utf8FromPath(target)});
    }
  }
  std::vector<std::string> sources = folder.sources;
  for (const auto& copy : folder.copies) sources.push_back(copy.second);
  for (const std::string& source : sources) {
    if (!source.empty() && IsWithin(Resolved(source), target)) {
      return Status::Fail(ErrorCode::kSourceInsideTarget, {.path = Utf8FromPath(Resolved(source))});
    }
  }
  return Status::Ok();
}

std::vector<std::string> ForeignFiles(const std::string& dir, const GameFolder& folder) {
  const fs::path target = TargetPath(dir);
  std::set<std::string> written;
  const auto marker = ReadFileBytes(Utf8FromPath((target / PathFromUtf8(kExportMarkerName))));
  const std::vector<std::string> lines = marker ? SplitLines(*marker) : std::vector<std::string>{};
  for (size_t i = 2; i < lines.size(); ++i) written.insert(FromMarkerLine(lines[i]));
  if (lines.size() <= 2) {
    if (auto entries = EntriesOf(folder)) {
      for (const Entry& entry : *entries) written.insert(entry.inside);
    }
  }
  std::vector<std::string> foreign;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(target, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const std::string name = Utf8FromPath(it->path().filename());
    if (IsTemporaryName(name)) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory(ec) && !it->is_symlink(ec)) continue;
    const std::string inside = Utf8FromPath(fs::relative(it->path(), target, ec));
    if (inside != kExportMarkerName && !written.contains(inside)) foreign.push_back(inside);
  }
  std::sort(foreign.begin(), foreign.end());
  return foreign;
}

Status WriteGameFolder(const std::string& dir, const GameFolder& folder,
                       const std::string& project) {
  if (const Status allowed = CheckExportTarget(dir, project); !allowed.ok()) return allowed;
  const fs::path target = TargetPath(dir);
  if (const Status sources = CheckExportSources(dir, folder); !sources.ok()) return sources;
  std::error_code ec;
  FinishInterruptedExportAt(target);
  RemoveStaleTemporaries(Utf8FromPath(target.parent_path()));
  const bool exists = fs::is_directory(target, ec);
  if (exists) RemoveStaleTemporaries(Utf8FromPath(target));

  // A fresh, exclusively created folder beside the target, so the move
  // stays on one file system; inside the target when that is another one,
  // or when its parent takes no new folder.
  if (exists && IsMountPoint(target)) return AssembleInside(target, folder, project);
  auto made = MakeHiddenFolder(target.parent_path(), target);
  if (!made && exists) return AssembleInside(target, folder, project);
  if (!made) return made.AsStatus();
  const fs::path temp = *made;

  Status status = Fill(temp, target, folder, project);
  if (status.ok()) status = SyncTree(temp, target);
  if (status.ok()) status = MoveIntoPlace(temp, target);
  // The renames themselves last once the parent folder is on the disk.
  if (status.ok()) SyncFolder(target.parent_path());
  if (!status.ok()) fs::remove_all(temp, ec);
  return status;
}

Status CheckZipTarget(const std::string& zip) {
  const fs::path target = TargetPath(zip);
  fs::file_status status;
  if (Status placed = CheckTargetPlace(zip, status); !placed.ok() || !fs::exists(status)) {
    return placed;
  }
  // Only a ZIP file is replaced, never another file that happens to have
  // the name: its first four bytes tell.
  bool isZip = false;
  if (fs::is_regular_file(status)) {
    const std::string head = ReadHeadBytes(target, 4);
    isZip = head == std::string_view("PK\x03\x04", 4) || head == std::string_view("PK\x05\x06", 4);
  }
  if (!isZip) {
    return Status::Fail(ErrorCode::kTargetNotZip, {.path = Utf8FromPath(target)});
  }
  return Status::Ok();
}

namespace {

// Pictures and sounds are compressed already.
bool IsStored(const std::string& name) {
  std::string extension = Utf8FromPath(PathFromUtf8(name).extension());
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* packed : {".jpg", ".jpeg", ".png", ".gif", ".mp3", ".ogg", ".m4a", ".webp"}) {
    if (extension == packed) return true;
  }
  return false;
}

// The kinds of entry in a ZIP's Unix modes: the format's own numbers,
// whichever system writes the file.
constexpr zip_uint32_t kZipFolderType = 0040000;
constexpr zip_uint32_t kZipFileType = 0100000;

// Unpacked, the game is what the folder export writes: files readable by
// all and written by their owner only, folders that all may enter.
bool SetUnixMode(zip_t* archive, zip_int64_t index, zip_uint32_t mode) {
  return ::zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                            ZIP_OPSYS_UNIX,
                                            mode << 16) == 0;
}

// True for a name Windows cannot give a file, so that a reader there
// could not unpack it: characters it reserves, a trailing dot or space,
// and the names of its devices, with an extension too ("CON", "com1.mp3").
bool IsWindowsUnsafeName(std::string_view name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return true;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view(":*?\"<>|\\").find(c) != std::string_view::npos) {
      return true;
    }
  }
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

// The first entry of the game whose path holds such a name.
const Entry* WindowsUnsafeEntry(const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    std::string_view rest = entry.inside;
    while (!rest.empty()) {
      const size_t slash = rest.find('/');
      if (IsWindowsUnsafeName(rest.substr(0, slash))) return &entry;
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
  }
  return nullptr;
}

Status FillZip(const std::string& temp, const fs::path& target,
               const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* archive = ::zip_open(temp.c_str(), ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_error_t why;
    ::zip_error_init_with_code(&why, error);
    const Status failed = Fail(Utf8FromPath(target), ::zip_error_strerror(&why));
    ::zip_error_fini(&why);
    return failed;
  }
  const auto fail = [&](const std::string& what) {
    const Status failed = Fail(what, ::zip_strerror(archive));
    ::zip_discard(archive);
    return failed;
  };
  for (const char* sub : kGameSubfolders) {
    const zip_int64_t index = ::zip_dir_add(archive, sub, ZIP_FL_ENC_UTF_8);
    if (index < 0 || !SetUnixMode(archive, index, kZipFolderType | 0755))
      return fail(Utf8FromPath(target));
  }
  for (const Entry& entry : entries) {
    zip_source_t* source =
        entry.bytes ? ::zip_source_buffer(archive, entry.bytes->data(), entry.bytes->size(), 0)
                    : ::zip_source_file(archive, entry.source.c_str(), 0, -1);
    if (!source) return fail(entry.bytes ? Utf8FromPath(target) : entry.source);
    const zip_int64_t index =
        ::zip_file_add(archive, entry.inside.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      ::zip_source_free(source);
      return fail(Utf8FromPath(target));
    }
    ::zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                               IsStored(entry.inside) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    if (!SetUnixMode(archive, index, kZipFileType | 0644)) return fail(Utf8FromPath(target));
  }
  // The archive is written out here, from the sources named above.
  if (::zip_close(archive) != 0) return fail(Utf8FromPath(target));
  return Status::Ok();
}

}  // namespace

Status WriteGameZip(const std::string& zip, const GameFolder& folder) {
  if (const Status allowed = CheckZipTarget(zip); !allowed.ok()) return allowed;
  const fs::path target = TargetPath(zip);
  for (const std::string& source : folder.sources) {
    if (!source.empty() && Resolved(source) == target) {
      return Status::Fail(ErrorCode::kTargetIsSource, {.path = Utf8FromPath(target)});
    }
  }
  for (const auto& copy : folder.copies) {
    if (IsWithin(target, Resolved(copy.second))) {
      return Status::Fail(ErrorCode::kTargetInsideSource, {.path = Utf8FromPath(target)});
    }
  }
  auto entries = EntriesOf(folder);
  if (!entries) return entries.AsStatus();
  // A ZIP file goes to readers on every system; one that Windows cannot
  // unpack whole is not written.
  if (const Entry* unsafe = WindowsUnsafeEntry(*entries)) {
    return Status::Fail(ErrorCode::kNameUnsafeOnWindows, {.path = unsafe->inside});
  }
  RemoveStaleTemporaries(Utf8FromPath(target.parent_path()));
  const Status written = ReplaceFileBy(Utf8FromPath(target), [&](const std::string& temp) {
    return FillZip(temp, target, *entries);
  });
  return written;
}

}  // namespace kestrel
