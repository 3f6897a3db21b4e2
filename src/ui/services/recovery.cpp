// Recovery files, autosave and the kept versions of saved projects.
#include "ui/services/recovery.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "app/messages.h"
#include "core/project/project_lock.h"
#include "core/project/save_file.h"
#include "core/publish/game_folder.h"
#include "core/scenario/row_helpers.h"
#include "core/text/files.h"
#include "core/text/system_calls.h"
#include "ui/main_model.h"

namespace kestrel {
namespace {

constexpr const char* kRecoveryTitle = "復元";

// A short stable name for a path (FNV-1a), so that every project has its
// own recovery file and version folder.
std::string HashName(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
  return out;
}

std::string ReadText(const std::string& path) {
  auto bytes = ReadFileBytes(path, kMaxRecoveryPathBytes);
  return bytes ? *bytes : std::string();
}

// The project a recovery file belongs to, from the `.path` file beside it:
// empty for an unnamed project, else an absolute path to a project file.
// The file's key is derived from that path, so a `.path` that does not
// give the key back belongs to another recovery file (or to none).
Result<std::string> ReadRecoveryPath(const std::string& file, const std::string& key) {
  using R = Result<std::string>;
  const auto bytes = ReadFileBytes(file, kMaxRecoveryPathBytes);
  if (!bytes) return R::Fail(bytes);
  const std::string& path = *bytes;
  const auto wrong = [&](ErrorCode why) { return R::Fail(why, {.path = file}); };
  if (key.rfind("untitled-", 0) == 0) {
    return path.empty() ? R::Ok(path) : wrong(ErrorCode::kUntitledRecoveryNamed);
  }
  if (!IsPlainAbsolutePath(path)) return wrong(ErrorCode::kBadRecoveryName);
  if (!HasFileExtension(path, ".kps") && !HasFileExtension(path, ".kpw")) {
    return wrong(ErrorCode::kRecoveryNameNotProject);
  }
  if (key.substr(0, 16) != HashName(path)) return wrong(ErrorCode::kOtherRecoveryName);
  return R::Ok(path);
}

void RemoveQuietly(const std::string& path) { (void)RemoveFile(PathFromUtf8(path)); }

// In full resolution: mingw's last_write_time of the standard library has
// whole seconds only.
bool NewerThan(const std::string& a, const std::string& b) {
  const auto ta = VersionOfFile(a);
  const auto tb = VersionOfFile(b);
  if (!tb) return true;  // no project file (any more): the recovery is all there is
  return ta && ta->modifiedNanoseconds > tb->modifiedNanoseconds;
}

// A recovery file's key ends in the id of the process that wrote it (keys
// of older runs may not); one of a program still running is not offered:
// that editor still holds the work.
bool WrittenByAnotherLiveRun(const std::string& key) {
  const size_t dash = key.rfind('-');
  if (dash == std::string::npos) return false;
  const long pid = std::strtol(key.c_str() + dash + 1, nullptr, 10);
  return pid > 0 && pid != CurrentProcessId() && OwnProcessIsAlive(pid);
}

// A name under `folder` that is free, made from `name`.
std::string FreeNameIn(const std::string& folder, const std::string& name) {
  std::string candidate = JoinPath(folder, name);
  for (int i = 2; KindOf(candidate) != FileKind::Missing; ++i) {
    candidate = JoinPath(folder, name + "." + std::to_string(i));
  }
  return candidate;
}

// The number of a kept version: "v" and the number at the start of its
// name; 0 for the names of earlier editions, which held the time alone.
uint64_t VersionNumber(const std::string& name) {
  if (name.size() < 2 || name[0] != 'v') return 0;
  uint64_t number = 0;
  for (size_t i = 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    if (number > (UINT64_MAX - 9) / 10) return 0;
    number = number * 10 + static_cast<uint64_t>(name[i] - '0');
  }
  return number;
}

// The name a kept version gets: a number one above the highest kept so
// far, so that the versions sort as they were made whatever the clock
// says (a daylight-saving change, a corrected clock), and the local time
// it was kept, to the millisecond, for the reader.
std::string VersionName(uint64_t number) {
  const auto now = std::chrono::system_clock::now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  local = LocalTime(seconds);
  char name[96];
  std::snprintf(name, sizeof name, "v%06llu-%04d%02d%02d-%02d%02d%02d-%03d.kps",
                static_cast<unsigned long long>(number), local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms % 1000));
  return name;
}

}  // namespace

Recovery::Recovery(MainForm& form) : f(form) {
  autosaveTimer.SetInterval(kAutosaveIntervalMs);
  autosaveTimer.onTimer = [this] { Autosave(); };
  autosaveTimer.SetEnabled(true);
}

Recovery::~Recovery() { ReleaseLock(); }

std::string Recovery::RecoveryFolder() const {
  const std::string data = f.platform.UserDataFolder();
  if (data.empty()) return {};
  return JoinPath(data, "recovery");
}

std::string Recovery::VersionsFolder(const std::string& target) const {
  const std::string data = f.platform.UserDataFolder();
  if (data.empty() || target.empty()) return {};
  // The name only shows which project a folder is for; a long one is cut
  // (at a character) so that the folder's name stays within the limit.
  std::string name = FileNameOf(target);
  if (name.size() > 120) {
    size_t cut = 120;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return JoinPath(JoinPath(data, "versions"), HashName(target) + "-" + name);
}

std::string Recovery::VersionsFolderOrUnnamed(const std::string& target) const {
  if (!target.empty()) return VersionsFolder(target);
  const std::string data = f.platform.UserDataFolder();
  if (data.empty()) return {};
  return JoinPath(JoinPath(data, "versions"), "untitled");
}

std::string RecoveryFileKey(const std::string& project, long pid) {
  if (project.empty()) return "untitled-" + std::to_string(pid);
  return HashName(project) + "-" + std::to_string(pid);
}

std::string Recovery::KeyOf(const std::string& project) const {
  return RecoveryFileKey(project, CurrentProcessId());
}

void Recovery::Autosave() {
  // Once the editor that held the lock has let go, this one holds it, so a
  // third editor that opens the project is warned too.
  if (!lockedElsewhere_.empty() && !TakeProjectLock(lockedElsewhere_)) {
    locked_ = lockedElsewhere_;
    lockedElsewhere_.clear();
  }
  if (!f.project.Unsaved() || f.project.Revision() == writtenRevision_) return;
  const std::string folder = RecoveryFolder();
  if (folder.empty()) return;
  const auto bytes = f.projectFiles.ComposeProjectFile();
  if (!bytes) return;  // a character Shift-JIS cannot hold: refused where it was typed
  const Status status = WriteRecovery(folder, *bytes);
  if (!status.ok()) {
    // The work is still in memory and the timer stays on: the next tick
    // tries again, and the author knows meanwhile.
    autosaveFailing_ = true;
    f.status.Show(StatusCause::Notice,
                  Message(Status::Because(ErrorCode::kAutosaveFailed, status)));
    return;
  }
  writtenRevision_ = f.project.Revision();
  if (autosaveFailing_) {
    autosaveFailing_ = false;
    f.status.Show(StatusCause::Notice, "自動保存できました");
  }
}

void Recovery::Terminate() {
  Autosave();
  ReleaseLock();
}

Status Recovery::WriteRecovery(const std::string& folder, const std::string& bytes) {
  if (const int error = MakeFolders(folder); error != 0) {
    return Status::Fail(ErrorCode::kCannotCreateFolder, {.path = folder, .text = ErrorText(error)});
  }
  std::string project;
  if (!f.currentFileName.empty()) project = AbsolutePath(f.currentFileName);
  const std::string base = JoinPath(folder, KeyOf(project));
  if (!written_.empty() && written_ != base) Discard();
  // The pair is one set: the key of both names is made from the path the
  // `.path` holds, so the path never changes under a key and is written
  // before the first `.kps`; the `.kps` appearing is what makes the set.
  if (ReadText(base + ".path") != project || KindBehindLinks(base + ".path") == FileKind::Missing) {
    const Status named = WriteFileAtomic(base + ".path", project);
    if (!named.ok()) return named;
  }
  const Status written = WriteFileAtomic(base + ".kps", bytes);
  if (!written.ok()) return written;
  written_ = base;
  return Status::Ok();
}

void Recovery::Discard() {
  if (written_.empty()) return;
  // The `.kps` first: a `.path` alone is never offered.
  RemoveQuietly(written_ + ".kps");
  RemoveQuietly(written_ + ".path");
  written_.clear();
  writtenRevision_ = 0;
}

Status Recovery::PutAside(const std::string& file, const Status& reason) {
  const std::string aside = JoinPath(RecoveryFolder(), "unreadable");
  (void)MakeFolders(aside);
  const std::string named = WithExtensionReplaced(file, ".path");
  const std::string target = FreeNameIn(aside, NamePartOf(file));
  const int error = RenameReplacing(PathFromUtf8(file), PathFromUtf8(target));
  if (error == 0 && KindOf(named) != FileKind::Missing) {
    (void)RenameReplacing(PathFromUtf8(named), PathFromUtf8(target + ".path"));
  }
  return Status::Because(ErrorCode::kRecoveryPutAside, reason,
                         {.path = file, .text = error != 0 ? ErrorText(error) : std::string()});
}

bool Recovery::KeepDeclined(const std::string& project, const std::string& bytes) {
  return StoreVersion(VersionsFolderOrUnnamed(project), project, bytes);
}

std::string Recovery::ExportBegins(const std::string& target) {
  const std::string data = f.platform.UserDataFolder();
  if (data.empty()) return {};
  const std::string folder = JoinPath(data, "exports");
  (void)MakeFolders(folder);
  std::string absolute = NormalPath(AbsolutePath(target));
  if (absolute.size() > 1 && absolute.ends_with('/')) absolute.pop_back();
  const std::string note = JoinPath(folder, std::to_string(CurrentProcessId()) + ".path");
  return WriteFileAtomic(note, absolute).ok() ? note : std::string();
}

void Recovery::ExportEnded(const std::string& note) {
  if (!note.empty()) RemoveQuietly(note);
}

void Recovery::FinishInterruptedWork() {
  RemoveStaleTemporaries(f.programFolder);
  const std::string data = f.platform.UserDataFolder();
  if (data.empty()) return;
  const std::string folder = JoinPath(data, "exports");
  for (const std::string& name : NamesInFolder(folder)) {
    if (ExtensionOf(name) != ".path") continue;
    const std::string note = JoinPath(folder, name);
    const long pid = std::strtol(StemOf(name).c_str(), nullptr, 10);
    if (pid <= 0 || pid == CurrentProcessId() || ProcessIsAlive(pid)) continue;
    const std::string target = ReadText(note);
    if (IsPlainAbsolutePath(target)) FinishInterruptedExport(target);
    RemoveQuietly(note);
  }
}

void Recovery::OfferRecovery() {
  FinishInterruptedWork();
  const std::string folder = RecoveryFolder();
  if (folder.empty() || KindBehindLinks(folder) != FileKind::Folder) return;
  std::vector<std::string> files;
  for (const std::string& name : NamesInFolder(folder)) {
    const std::string path = JoinPath(folder, name);
    if (ExtensionOf(name) == ".kps") {
      files.push_back(path);
    } else if (ExtensionOf(name) == ".path") {
      // A name whose recovery file went (or never came): left by a run
      // that died between the two.
      if (!WrittenByAnotherLiveRun(StemOf(name)) &&
          KindOf(WithExtensionReplaced(path, ".kps")) == FileKind::Missing) {
        RemoveQuietly(path);
      }
    }
  }
  std::sort(files.begin(), files.end(),
            [](const std::string& a, const std::string& b) { return NewerThan(a, b); });

  // Every file is read and checked whole before anything is asked or
  // changed; one that cannot be restored is put aside, never offered again,
  // and all of them are named in one message.
  struct Offer {
    std::string file;
    std::string original;
  };
  std::vector<Offer> offers;
  std::vector<std::string> putAside;  // the words of each
  for (const std::string& file : files) {
    const std::string key = StemOf(file);
    if (WrittenByAnotherLiveRun(key)) continue;
    const std::string named = WithExtensionReplaced(file, ".path");
    const auto original = ReadRecoveryPath(named, key);
    if (!original) {
      putAside.push_back(Message(PutAside(file, original.AsStatus())));
      continue;
    }
    // Tables of the open project's widths take the trial reading, a piece
    // of the file at a time.
    Grid page(f.mainDataGrid.ColumnCount(), 0);
    MaterialLists lists;
    const auto header = ReadProjectFileAt(file, page, lists);
    if (!header) {
      putAside.push_back(Message(PutAside(file, header.AsStatus())));
      continue;
    }
    if (!original->empty() && !NewerThan(file, *original)) {
      // The project was saved after this was written: nothing to restore.
      RemoveQuietly(file);
      RemoveQuietly(named);
      continue;
    }
    offers.push_back({file, *original});
  }
  if (!putAside.empty()) {
    const Status moved = Status::Fail(ErrorCode::kRecoveriesPutAside,
                                      {.path = JoinPath(folder, "unreadable"), .items = putAside});
    f.platform.ShowMessage(Message(moved), MessageIcon::Warning, MessageButtons::Ok, kRecoveryTitle);
  }

  for (const Offer& offer : offers) {
    const std::string& file = offer.file;
    const std::string& original = offer.original;
    const std::string named = WithExtensionReplaced(file, ".path");
    const std::string shown = original.empty() ? std::string("無題") : original;
    const std::string when = FileModifiedText(file);
    const auto answer = f.platform.ShowMessage(
        "保存されていない作業内容が残っています。復元しますか？\r\n" + shown +
            (when.empty() ? std::string() : "\r\n（" + when + " までの作業）") +
            "\r\n\r\nはい: この作業内容を開きます（保存するまで元のファイルは変わりません）"
            "\r\nいいえ: 開かずに、以前の版として残します",
        MessageIcon::Question, MessageButtons::YesNo, kRecoveryTitle);
    if (answer != MessageAnswer::Yes) {
      // Kept among the project's earlier versions for a while, in case the
      // answer was a slip; the recovery file itself goes.
      const auto bytes = ReadFileBytes(file, kMaxProjectFileBytes);
      if (bytes && KeepDeclined(original, *bytes)) {
        RemoveQuietly(file);
        RemoveQuietly(named);
        f.status.Show(StatusCause::Notice,
                      "復元しなかった作業内容は以前の版として残しました: " + shown);
      }
      continue;
    }
    // Read whole first: a file changed since it was checked is refused and
    // leaves the project that was open as it was.
    auto read = f.projectFiles.ReadKPSFile(file);
    if (read) {
      // The work belongs to its project's game folder, as when it is opened.
      if (!original.empty()) f.FollowProjectFolder(original);
      read->fileName = original;
      {
        ProjectReading reading(f.project);
        reading.KeepUnsaved(true);
        f.projectFiles.Install(std::move(*read));
      }
      f.TellListenersOutsideInput();
      // The restored work stays in this file until it is saved.
      written_ = JoinPath(FolderPartOf(file), StemOf(file));
      f.status.Show(StatusCause::Notice, "復元しました: " + shown);
      if (!original.empty()) ProjectOpened(original);
    }
    f.RefreshEditState();
    return;
  }
}

void Recovery::KeepVersion(const std::string& target, const std::string* written) {
  // The bytes just saved are the version; reading the file back is only
  // needed when the caller has not got them.
  if (written) {
    (void)StoreVersion(VersionsFolder(target), target, *written);
    return;
  }
  const auto bytes = ReadFileBytes(target, kMaxProjectFileBytes);
  if (!bytes) return;
  (void)StoreVersion(VersionsFolder(target), target, *bytes);
}

bool Recovery::StoreVersion(const std::string& folder, const std::string& target,
                            const std::string& bytes) {
  if (folder.empty()) return false;
  if (MakeFolders(folder) != 0) return false;
  // The folder's project name is written once, not at every save.
  const std::string pathFile = JoinPath(folder, "project.path");
  const auto named = ReadFileBytes(pathFile, kMaxRecoveryPathBytes);
  if ((!named || *named != target) && !WriteFileAtomic(pathFile, target).ok()) return false;
  std::vector<std::string> versions = VersionsIn(folder);
  uint64_t number = versions.empty() ? 1 : VersionNumber(FileNameOf(versions.back())) + 1;
  // Never over another version: one that another editor kept meanwhile
  // under the same number moves this one up.
  for (int attempt = 0;; ++attempt, ++number) {
    const auto created = CreateFileAtomic(JoinPath(folder, VersionName(number)), bytes);
    if (!created || attempt >= 100) return false;
    if (*created) break;
  }
  versions = VersionsIn(folder);
  for (size_t i = 0; i + kKeptVersions < versions.size(); ++i) RemoveQuietly(versions[i]);
  return true;
}

namespace {

// Whose the lock is and since when, and what to do when that editor is gone.
std::string LockedText(const std::string& absolute, const LockHolder& holder) {
  const std::string lock = LockFileOf(absolute);
  const std::string since = FileModifiedText(lock);
  return "このプロジェクトはほかのエディタでも開かれています。\r\n" + absolute + "\r\n（ホスト " +
         holder.host + " のプロセス " + std::to_string(holder.pid) +
         (since.empty() ? std::string() : "、" + since + " から") + "）";
}

std::string StaleLockText(const std::string& absolute) {
  return "そのエディタがもう動いていないときは、次のロックファイルを削除してください: " +
         LockFileOf(absolute);
}

}  // namespace

bool Recovery::MayOpen(const std::string& project) {
  if (!f.lockOpenProjects || project.empty()) return true;
  const std::string absolute = AbsolutePath(project);
  if (absolute == locked_ || absolute == lockedElsewhere_) return true;
  const auto holder = HolderOf(absolute);
  if (!holder) return true;
  const MessageAnswer answer = f.platform.ShowMessage(
      LockedText(absolute, *holder) +
          "\r\n\r\n開く: このエディタでも開きます。両方で保存すると、先に保存した方の変更が"
          "失われます。\r\n開かない: 開かずに、今のプロジェクトに戻ります。\r\n\r\n" +
          StaleLockText(absolute),
      MessageIcon::Warning, MessageButtons::OpenOrNot);
  if (answer != MessageAnswer::Yes) return false;
  asked_ = absolute;
  return true;
}

std::optional<LockHolder> Recovery::HolderOf(const std::string& absolute) {
  // Taking the lock answers who holds it; a lock taken here is given back
  // at once, as the project is not open yet.
  Status setAside = Status::Ok();
  const auto holder = TakeProjectLock(absolute, &setAside);
  if (!setAside.ok()) {
    f.platform.ShowMessage(Message(setAside), MessageIcon::Warning, MessageButtons::Ok);
  }
  if (!holder) ReleaseProjectLock(absolute);
  return holder;
}

void Recovery::ProjectOpened(const std::string& project, bool saved) {
  if (!f.lockOpenProjects || project.empty()) return;
  const std::string absolute = AbsolutePath(project);
  const bool asked = !saved && absolute == asked_;
  asked_.clear();
  if (absolute == locked_) return;
  ReleaseLock();
  Status setAside = Status::Ok();
  const auto holder = TakeProjectLock(absolute, &setAside);
  if (!setAside.ok()) {
    f.platform.ShowMessage(Message(setAside), MessageIcon::Warning, MessageButtons::Ok);
  }
  if (!holder) {
    locked_ = absolute;
    told_.clear();
    return;
  }
  lockedElsewhere_ = absolute;
  // Said when the project is opened (unless the author was asked just
  // now), and on a save only when it is news.
  if (asked || (saved && absolute == told_)) {
    told_ = absolute;
    return;
  }
  told_ = absolute;
  f.platform.ShowMessage(LockedText(absolute, *holder) +
                             "\r\n両方で保存すると、先に保存した方の変更が失われます。\r\n" +
                             StaleLockText(absolute),
                         MessageIcon::Warning, MessageButtons::Ok);
}

void Recovery::ReleaseLock() {
  lockedElsewhere_.clear();
  if (locked_.empty()) return;
  ReleaseProjectLock(locked_);
  locked_.clear();
}

std::vector<std::string> Recovery::VersionsIn(const std::string& folder) const {
  std::vector<std::string> versions;
  if (folder.empty()) return versions;
  for (const std::string& name : NamesInFolder(folder)) {
    if (ExtensionOf(name) == ".kps") versions.push_back(JoinPath(folder, name));
  }
  // By number, oldest first; names of the same number (those of earlier
  // editions) by their time.
  std::sort(versions.begin(), versions.end(), [](const std::string& a, const std::string& b) {
    const uint64_t na = VersionNumber(FileNameOf(a)), nb = VersionNumber(FileNameOf(b));
    return na != nb ? na < nb : a < b;
  });
  return versions;
}

std::vector<std::string> Recovery::VersionsOf(const std::string& target) const {
  return VersionsIn(VersionsFolder(target));
}

void Recovery::OpenSavedVersion() {
  std::string folder = VersionsFolder(f.currentFileName);
  if (folder.empty()) {
    const std::string data = f.platform.UserDataFolder();
    if (data.empty()) return;
    folder = JoinPath(data, "versions");
  }
  if (!f.projectFiles.AskToSaveChanges()) return;
  const auto chosen = f.platform.ShowOpenDialog({"kpsファイル|*.kps", std::string(), folder, {}});
  if (!chosen) return;
  std::string original = ReadText(JoinPath(FolderPartOf(*chosen), "project.path"));
  // A damaged name is no project's: the version opens unnamed.
  if (!IsPlainAbsolutePath(original) ||
      !(HasFileExtension(original, ".kps") || HasFileExtension(original, ".kpw"))) {
    original.clear();
  }
  f.materialTab.StopPreviewPlayer();
  // Read whole first: a refused version leaves the project as it was.
  auto read = f.projectFiles.ReadKPSFile(*chosen);
  if (!read) return;
  if (!original.empty()) f.FollowProjectFolder(original);
  read->fileName = original;
  {
    ProjectReading reading(f.project);
    reading.KeepUnsaved(true);
    f.projectFiles.Install(std::move(*read));
    f.SetMainSheet();
  }
  f.TellListenersOutsideInput();
  ProjectOpened(original);
  f.RefreshEditState();
}

}  // namespace kestrel
