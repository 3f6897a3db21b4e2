// The game folder for readers.
#include "core/publish/game_folder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_set>

#include <zip.h>

#include "core/materials/material_edits.h"
#include "core/scenario/columns.h"
#include "core/text/base64.h"
#include "core/text/files.h"
#include "core/text/utf8.h"

namespace kestrel {
namespace {

constexpr int kCharaNameColumns[] = {col::kLeftName, col::kCenterName, col::kRightName};

// The project as the marker names it: the same saved file reached by
// another spelling of its path is the same project.
// The full path with symbolic links and "." / ".." resolved as far as the
// path exists.
std::string Resolved(const std::string& path) { return ResolvedAsFarAsItExists(path); }

constexpr std::string_view kMarkerHeading = "Kestrel Page Work export\n";

// The marker's first two lines, which name the project.
std::string MarkerText(const std::string& project) {
  const std::string name = project.empty() ? std::string() : Resolved(project);
  return std::string(kMarkerHeading) + name + "\n";
}

// The marker's path inside `folder`.
std::string MarkerIn(const std::string& folder) {
  return JoinPath(folder, std::string(kExportMarkerName));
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
std::string GivenPath(const std::string& dir) {
  const std::string given = NormalPath(AbsolutePath(dir));
  return NamePartOf(given).empty() ? FolderPartOf(given) : given;
}

std::string TargetPath(const std::string& dir) {
  const std::string target = Resolved(dir);
  // "out/" names the folder out, not an empty name inside it.
  return NamePartOf(target).empty() ? FolderPartOf(target) : target;
}

// A link given as the target that leads nowhere would be replaced by a
// folder (or file) of its own; it is refused instead.
bool IsDanglingLink(const std::string& dir) {
  const std::string given = GivenPath(dir);
  return KindOf(given) == FileKind::Link && KindBehindLinks(given) == FileKind::Missing;
}

// What every target must be: no link that leads nowhere (it would be
// replaced by a folder or file of its own), and inside an existing folder.
// `kind` tells what the target is, links followed.
Status CheckTargetPlace(const std::string& path, FileKind& kind) {
  if (IsDanglingLink(path)) {
    return Status::Fail(ErrorCode::kTargetDanglingLink, {.path = GivenPath(path)});
  }
  const std::string target = TargetPath(path);
  kind = KindBehindLinks(target);
  const std::string parent = FolderPartOf(target);
  const FileKind parentKind = KindBehindLinks(parent);
  if (kind == FileKind::Missing && parentKind != FileKind::Folder) {
    // A file where the parent folder should be is not a missing folder.
    return Status::Fail(parentKind != FileKind::Missing ? ErrorCode::kTargetParentNotFolder
                                                        : ErrorCode::kTargetParentMissing,
                        {.path = parent});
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
Status Fail(const std::string& what, const std::string& reason) {
  return Status::Fail(ErrorCode::kCannotWriteGame, {.path = what, .text = reason});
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
  for (const auto& [inside, source] : folder.copies) {
    if (KindOf(source) != FileKind::Folder) {
      const std::string parent = FolderPartOf(source), name = NamePartOf(source);
      const FileInFolder state = CheckFileInFolder(parent, name);
      if (state != FileInFolder::Regular) return R::Fail(NotReadable(state, source));
      entries.push_back({inside, nullptr, source, parent, name});
      continue;
    }
    std::vector<Entry> found;
    std::string error;
    for (const std::string& relative : PathsInFolderTree(source, &error)) {
      const std::string path = JoinPath(source, relative);
      // A link that leads nowhere is a file of the game that is missing.
      const FileKind kind = KindBehindLinks(path);
      if (kind != FileKind::Regular && (kind != FileKind::Missing || KindOf(path) != FileKind::Link))
        continue;
      const FileInFolder state = CheckFileInFolder(source, relative);
      if (state != FileInFolder::Regular) return R::Fail(NotReadable(state, path));
      found.push_back({inside + "/" + relative, nullptr, path, source, relative});
    }
    if (!error.empty()) return R::Fail(Fail(source, error));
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
std::string Rebased(const std::string& path, const std::string& from, const std::string& to) {
  const std::string& folder = from;
  if (folder.empty() || !path.starts_with(folder)) return path;
  if (path.size() > folder.size() && path[folder.size()] != '/' && path[folder.size()] != '\\') {
    return path;
  }
  return to + path.substr(folder.size());
}

// `status` with every file it names inside `from` named inside `to`.
Status Rebased(Status status, const std::string& from, const std::string& to) {
  ErrorDetails& d = status.details;
  d.path = Rebased(d.path, from, to);
  d.name = Rebased(d.name, from, to);
  if (d.cause) d.cause = std::make_shared<const Status>(Rebased(*d.cause, from, to));
  return status;
}

// A failure inside the folder being assembled names the file in the target,
// never the hidden folder it was assembled in.
Status AsTarget(Status status, const std::string& temp, const std::string& target) {
  return Status::Because(ErrorCode::kGameFolderNotWritten, Rebased(std::move(status), temp, target));
}

// Fills `temp` with the folder's contents and, last, the marker listing them.
Status Fill(const std::string& temp, const std::string& target, const GameFolder& folder,
            const std::string& project) {
  for (const char* sub : kGameSubfolders) {
    if (const int error = MakeFolders(JoinPath(temp, sub)); error != 0)
      return Fail(JoinPath(target, sub), error);
  }
  auto entries = EntriesOf(folder);
  if (!entries) return entries.AsStatus();
  std::string marker = MarkerText(project);
  for (const Entry& entry : *entries) {
    const std::string path = JoinPath(temp, entry.inside);
    (void)MakeFolders(FolderPartOf(path));
    const Status written = entry.bytes
                               ? WriteFileAtomic(path, *entry.bytes)
                               : CopyFileFromFolderAtomic(entry.folder, entry.name, path);
    if (!written.ok()) return AsTarget(written, temp, target);
    marker += MarkerLine(entry.inside) + "\n";
  }
  const Status written =
      WriteFileAtomic(MarkerIn(temp), marker);
  return written.ok() ? written : AsTarget(written, temp, target);
}

// Flushes every file and folder under `root` to the disk, so the folder that
// is moved into place is never one whose files a crash could still cut short.
Status SyncTree(const std::string& root, const std::string& target) {
  std::string walkError;
  std::vector<std::string> paths = {"."};
  for (std::string& path : PathsInFolderTree(root, &walkError)) paths.push_back(std::move(path));
  if (!walkError.empty()) return Fail(target, walkError);
  for (const std::string& path : paths) {
    if (const int error = FlushToDisk(PathFromUtf8(JoinPath(root, path))); error != 0) {
      // Named as the file it becomes.
      return Fail(NormalPath(JoinPath(target, path)), error);
    }
  }
  return Status::Ok();
}

void SyncFolder(const std::string& folder) { (void)FlushToDisk(PathFromUtf8(folder)); }

// Renames as the system renames: 0 or the error.
int Rename(const std::string& from, const std::string& to) {
  return RenameReplacing(PathFromUtf8(from), PathFromUtf8(to));
}

// Puts the filled folder where the target is. An existing target (empty, or
// an earlier export) is swapped with it in one step; where the file system
// cannot swap, the old folder is moved aside first and back on failure.
Status MoveIntoPlace(const std::string& temp, const std::string& target) {
  if (KindOf(target) == FileKind::Missing) {
    if (const int error = Rename(temp, target); error != 0) return Fail(target, error);
    return Status::Ok();
  }
  const int exchanged = ExchangeFolders(PathFromUtf8(temp), PathFromUtf8(target));
  if (exchanged == 0) {
    CrashPoint("export-exchanged");
    (void)RemovePath(temp);  // now the earlier export
    return Status::Ok();
  }
  if (exchanged != EINVAL && exchanged != ENOSYS && exchanged != ENOTSUP) {
    return Fail(target, exchanged);
  }
  const std::string old = temp + ".old";
  if (const int error = Rename(target, old); error != 0) return Fail(target, error);
  if (const int error = Rename(temp, target); error != 0) {
    (void)Rename(old, target);
    return Fail(target, error);
  }
  (void)RemovePath(old);
  return Status::Ok();
}

// The name of a fresh hidden folder for `target` made inside `where`.
Result<std::string> MakeHiddenFolder(const std::string& where, const std::string& target) {
  auto made = MakeTemporaryFolder(where, NamePartOf(target), "export");
  if (!made) return Result<std::string>::Fail(Fail(target, made.AsStatus()));
  // The fresh folder is its owner's only; the game folder is for readers
  // and web servers too, so it gets what the target had or the usual mode.
  SetFileMode(PathFromUtf8(*made), FileModeOf(PathFromUtf8(target)).value_or(NewFolderMode()));
  return made;
}

// The names directly inside `dir` but the marker and this program's
// temporaries.
std::vector<std::string> GameNamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (std::string& name : NamesInFolder(dir)) {
    if (name != kExportMarkerName && !IsTemporaryName(name)) names.push_back(std::move(name));
  }
  return names;
}

// The target is a folder that cannot be swapped from beside it (a mount
// point, whose parent is another file system): the new game is assembled in
// a hidden folder inside it and its entries are moved up, the earlier ones
// moved into another hidden folder first. The marker is replaced last, so
// until then the folder is still taken for the earlier export.
Status AssembleInside(const std::string& target, const GameFolder& folder,
                      const std::string& project) {
  auto made = MakeHiddenFolder(target, target);
  if (!made) return made.AsStatus();
  const std::string temp = *made;
  const std::string old = temp + ".old";
  Status status = Fill(temp, target, folder, project);
  if (status.ok()) status = SyncTree(temp, target);
  if (status.ok()) CrashPoint("export-inside-filled");
  if (status.ok()) {
    if (const int error = MakeFolder(PathFromUtf8(old)); error != 0) status = Fail(target, error);
  }
  if (!status.ok()) {
    (void)RemovePath(temp);
    return status;
  }
  // Moves the names from one folder to another; on failure puts back what
  // it moved.
  const auto move = [&](const std::vector<std::string>& names, const std::string& from,
                        const std::string& to, std::string_view step = {}) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (i == 1 && !step.empty()) CrashPoint(step);
      if (const int error = Rename(JoinPath(from, names[i]), JoinPath(to, names[i])); error != 0) {
        for (size_t back = 0; back < i; ++back) {
          (void)Rename(JoinPath(to, names[back]), JoinPath(from, names[back]));
        }
        return Fail(target, error);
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
  if (const int error = status.ok() ? Rename(MarkerIn(temp),
                                             MarkerIn(target))
                                    : 0;
      error != 0) {
    status = Fail(target, error);
    (void)move(fresh, target, temp);
    (void)move(earlier, old, target);
  }
  if (status.ok()) CrashPoint("export-inside-marked");
  (void)RemovePath(temp);
  (void)RemovePath(old);
  SyncFolder(target);
  return status;
}

// True when a folder an export filled is complete: its marker, written
// last, is there.
bool IsFilled(const std::string& temp) {
  return KindOf(MarkerIn(temp)) == FileKind::Regular;
}

// Mends what a killed export into `target` left, before its leftovers are
// removed: once the new game was assembled completely and the earlier one
// began to move out of its way, the new game is finished; where the
// earlier one was moved aside whole and the new one is not complete, the
// earlier one is put back. Before that nothing was moved.
void FinishInterruptedExportAt(const std::string& target) {
  // Beside the target, where it was moved aside (file systems that cannot
  // swap two folders) and the process died before the new one came.
  if (KindOf(target) == FileKind::Missing) {
    std::vector<std::string> old;
    const std::string parent = FolderPartOf(target);
    const std::string prefix = "." + NamePartOf(target) + ".export-";
    for (const std::string& name : NamesInFolder(parent)) {
      const std::string path = JoinPath(parent, name);
      if (name.starts_with(prefix) && name.ends_with(".old") && IsLeftover(path)) {
        old.push_back(path);
      }
    }
    for (const std::string& temp : old) {
      const std::string filled = temp.substr(0, temp.size() - std::string_view(".old").size());
      const std::string& back = IsFilled(filled) ? filled : temp;
      if (MovePath(back, target)) break;
    }
  }
  if (KindOf(target) != FileKind::Folder) return;
  // Inside it (a mount point): the earlier entries moved into ".old", the
  // new ones into the target.
  std::vector<std::string> temporaries;
  for (std::string& name : NamesInFolder(target)) {
    if (!name.ends_with(".old") && IsLeftover(JoinPath(target, name)))
      temporaries.push_back(std::move(name));
  }
  for (const std::string& name : temporaries) {
    const std::string temp = JoinPath(target, name);
    const std::string old = JoinPath(target, name + ".old");
    // The folder for the earlier entries is made once the new game is
    // complete; without it nothing was moved. With it and without the new
    // marker still inside, the new game is in place already.
    if (KindOf(old) != FileKind::Folder || !IsFilled(temp)) continue;
    // The new game's own names, from its marker: what of them is in the
    // target already came up from the new folder; everything else there is
    // the earlier game's and goes aside first.
    std::set<std::string> own(std::begin(kGameSubfolders), std::end(kGameSubfolders));
    const auto marker = ReadFileBytes(MarkerIn(temp));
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
      (void)MovePath(JoinPath(target, entry), JoinPath(old, entry));
    }
    for (const std::string& entry : left) {
      (void)MovePath(JoinPath(temp, entry), JoinPath(target, entry));
    }
    (void)MovePath(MarkerIn(temp), MarkerIn(target));
    SyncFolder(target);
  }
}

}  // namespace

void FinishInterruptedExport(const std::string& dir) {
  FinishInterruptedExportAt(TargetPath(dir));
  const std::string target = TargetPath(dir);
  RemoveStaleTemporaries(FolderPartOf(target));
  if (KindOf(target) == FileKind::Folder) RemoveStaleTemporaries(target);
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
    const std::string stem = StemOf(FileNameOf(project));
    if (!stem.empty()) return stem;
  }
  if (target.empty()) return {};
  std::string given = GivenPath(target);
  if (ExtensionOf(given) == ".zip") given = WithExtensionReplaced(given, "");
  return NamePartOf(given);
}

Status CheckExportTarget(const std::string& dir, const std::string& project) {
  const std::string target = TargetPath(dir);
  FileKind kind = FileKind::Missing;
  if (Status placed = CheckTargetPlace(dir, kind); !placed.ok() || kind == FileKind::Missing) {
    return placed;
  }
  if (kind != FileKind::Folder) {
    return Status::Fail(ErrorCode::kTargetNotFolder, {.path = target});
  }
  std::string error;
  if (NamesInFolder(target, &error).empty() && error.empty()) return Status::Ok();
  if (IsEarlierExport(dir, project)) return Status::Ok();
  return Status::Fail(ErrorCode::kTargetNotEmpty, {.path = target, .name = project});
}

bool IsEarlierExport(const std::string& dir, const std::string& project) {
  if (project.empty()) return false;
  const auto marker = ReadFileBytes(MarkerIn(TargetPath(dir)));
  return marker && marker->starts_with(MarkerText(project));
}

Status CheckExportSources(const std::string& dir, const GameFolder& folder) {
  const std::string target = TargetPath(dir);
  for (const auto& copy : folder.copies) {
    if (KindBehindLinks(copy.second) == FileKind::Folder &&
        IsPathWithin(target, Resolved(copy.second))) {
      return Status::Fail(ErrorCode::kTargetInsideSource, {.path = target});
    }
  }
  std::vector<std::string> sources = folder.sources;
  for (const auto& copy : folder.copies) sources.push_back(copy.second);
  for (const std::string& source : sources) {
    if (!source.empty() && IsPathWithin(Resolved(source), target)) {
      return Status::Fail(ErrorCode::kSourceInsideTarget, {.path = Resolved(source)});
    }
  }
  return Status::Ok();
}

std::vector<std::string> ForeignFiles(const std::string& dir, const GameFolder& folder) {
  const std::string target = TargetPath(dir);
  std::set<std::string> written;
  const auto marker = ReadFileBytes(MarkerIn(target));
  const std::vector<std::string> lines = marker ? SplitLines(*marker) : std::vector<std::string>{};
  for (size_t i = 2; i < lines.size(); ++i) written.insert(FromMarkerLine(lines[i]));
  if (lines.size() <= 2) {
    if (auto entries = EntriesOf(folder)) {
      for (const Entry& entry : *entries) written.insert(entry.inside);
    }
  }
  std::vector<std::string> foreign;
  const auto temporary = [](const std::string& name) { return IsTemporaryName(name); };
  for (const std::string& inside : PathsInFolderTree(target, nullptr, temporary)) {
    if (KindOf(JoinPath(target, inside)) == FileKind::Folder) continue;
    if (inside != kExportMarkerName && !written.contains(inside)) foreign.push_back(inside);
  }
  std::sort(foreign.begin(), foreign.end());
  return foreign;
}

Status WriteGameFolder(const std::string& dir, const GameFolder& folder,
                       const std::string& project) {
  if (const Status allowed = CheckExportTarget(dir, project); !allowed.ok()) return allowed;
  const std::string target = TargetPath(dir);
  if (const Status sources = CheckExportSources(dir, folder); !sources.ok()) return sources;
  FinishInterruptedExportAt(target);
  RemoveStaleTemporaries(FolderPartOf(target));
  const bool exists = KindBehindLinks(target) == FileKind::Folder;
  if (exists) RemoveStaleTemporaries(target);

  // A fresh, exclusively created folder beside the target, so the move
  // stays on one file system; inside the target when that is another one,
  // or when its parent takes no new folder.
  if (exists && IsMountPoint(PathFromUtf8(target))) return AssembleInside(target, folder, project);
  auto made = MakeHiddenFolder(FolderPartOf(target), target);
  if (!made && exists) return AssembleInside(target, folder, project);
  if (!made) return made.AsStatus();
  const std::string temp = *made;

  Status status = Fill(temp, target, folder, project);
  if (status.ok()) status = SyncTree(temp, target);
  if (status.ok()) status = MoveIntoPlace(temp, target);
  // The renames themselves last once the parent folder is on the disk.
  if (status.ok()) SyncFolder(FolderPartOf(target));
  if (!status.ok()) (void)RemovePath(temp);
  return status;
}

Status CheckZipTarget(const std::string& zip) {
  const std::string target = TargetPath(zip);
  FileKind kind = FileKind::Missing;
  if (Status placed = CheckTargetPlace(zip, kind); !placed.ok() || kind == FileKind::Missing) {
    return placed;
  }
  // Only a ZIP file is replaced, never another file that happens to have
  // the name: its first four bytes tell.
  bool isZip = false;
  if (kind == FileKind::Regular) {
    const std::string head = ReadHeadBytes(PathFromUtf8(target), 4);
    isZip = head == std::string_view("PK\x03\x04", 4) || head == std::string_view("PK\x05\x06", 4);
  }
  if (!isZip) {
    return Status::Fail(ErrorCode::kTargetNotZip, {.path = target});
  }
  return Status::Ok();
}

namespace {

// Pictures and sounds are compressed already.
bool IsStored(const std::string& name) {
  std::string extension = ExtensionOf(name);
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

Status FillZip(const std::string& temp, const std::string& target,
               const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* archive = ::zip_open(temp.c_str(), ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_error_t why;
    ::zip_error_init_with_code(&why, error);
    const Status failed = Fail(target, ::zip_error_strerror(&why));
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
      return fail(target);
  }
  for (const Entry& entry : entries) {
    zip_source_t* source =
        entry.bytes ? ::zip_source_buffer(archive, entry.bytes->data(), entry.bytes->size(), 0)
                    : ::zip_source_file(archive, entry.source.c_str(), 0, -1);
    if (!source) return fail(entry.bytes ? target : entry.source);
    const zip_int64_t index =
        ::zip_file_add(archive, entry.inside.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      ::zip_source_free(source);
      return fail(target);
    }
    ::zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                               IsStored(entry.inside) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    if (!SetUnixMode(archive, index, kZipFileType | 0644)) return fail(target);
  }
  // The archive is written out here, from the sources named above.
  if (::zip_close(archive) != 0) return fail(target);
  return Status::Ok();
}

}  // namespace

Status WriteGameZip(const std::string& zip, const GameFolder& folder) {
  if (const Status allowed = CheckZipTarget(zip); !allowed.ok()) return allowed;
  const std::string target = TargetPath(zip);
  for (const std::string& source : folder.sources) {
    if (!source.empty() && Resolved(source) == target) {
      return Status::Fail(ErrorCode::kTargetIsSource, {.path = target});
    }
  }
  for (const auto& copy : folder.copies) {
    if (IsPathWithin(target, Resolved(copy.second))) {
      return Status::Fail(ErrorCode::kTargetInsideSource, {.path = target});
    }
  }
  auto entries = EntriesOf(folder);
  if (!entries) return entries.AsStatus();
  // A ZIP file goes to readers on every system; one that Windows cannot
  // unpack whole is not written.
  if (const Entry* unsafe = WindowsUnsafeEntry(*entries)) {
    return Status::Fail(ErrorCode::kNameUnsafeOnWindows, {.path = unsafe->inside});
  }
  RemoveStaleTemporaries(FolderPartOf(target));
  const Status written = ReplaceFileBy(target, [&](const std::string& temp) {
    return FillZip(temp, target, *entries);
  });
  return written;
}

}  // namespace kestrel
