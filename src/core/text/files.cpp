// Whole-file reading and atomic writing, the same on every system: built
// of the primitives of system_calls.h, which each system implements.
#include "core/text/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>

#include "core/text/comma_text.h"
#include "core/text/sjis.h"
#include "core/text/system_calls.h"
#include "core/text/utf8.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Free bytes of the imitated disk while a ScopedDiskSpace lives.
std::optional<size_t> imitatedDiskSpace;

Status Failure(ErrorCode code, const std::string& path, int error) {
  return Status::Fail(code, {.path = path, .systemError = error});
}

// The folder a file lies in, "." for a bare name.
fs::path FolderOf(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Writes all of `bytes` to `file`; 0 or the error.
int WriteAll(const SystemFile& file, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    size_t size = bytes.size() - written;
    if (imitatedDiskSpace) {
      if (*imitatedDiskSpace == 0) return ENOSPC;
      size = std::min(size, *imitatedDiskSpace);
    }
    int error = 0;
    const long long n = WriteSome(file, bytes.data() + written, size, error);
    if (n < 0) return error;
    if (imitatedDiskSpace) *imitatedDiskSpace -= static_cast<size_t>(n);
    written += static_cast<size_t>(n);
  }
  return 0;
}

// A temporary file that holds the complete new content of `target`.
struct PendingFile {
  std::string target;  // the file to replace, links followed
  std::string temp;
};

// The file a write replaces: the path itself, or the end of its chain of
// links, so that the links stay links.
Result<std::string> FileBehindLinks(const std::string& path) {
  fs::path current = PathFromUtf8(path);
  for (int hop = 0; hop < 40; ++hop) {
    if (KindOf(current) != FileKind::Link) return Result<std::string>::Ok(Utf8FromPath(current));
    std::error_code ec;
    const fs::path link = fs::read_symlink(current, ec);
    if (ec) break;
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
  return Result<std::string>::Fail(Failure(ErrorCode::kCannotCreateFile, path, ELOOP));
}

// A name in the target's folder that nobody can guess beforehand.
std::string FreshTempName(const std::string& target) {
  const fs::path path = PathFromUtf8(target);
  return Utf8FromPath(path.parent_path() / PathFromUtf8(TemporaryName(Utf8FromPath(path.filename()),
                                                                      "tmp", CurrentProcessId())));
}

void Remove(const std::string& path) { (void)RemoveFile(PathFromUtf8(path)); }

// What fills a temporary file: 0 when done, else the write error; a failure
// of its own (reading a source) is put into `own` instead.
using Filler = std::function<int(const SystemFile& file, Status& own)>;

// Makes a fresh, exclusively created temporary file beside the file behind
// `path` and lets `fill` write it; the file is flushed to disk and has the
// target's permission bits.
Result<PendingFile> WriteTemporary(const std::string& path, const Filler& fill,
                                   LinkRule links = LinkRule::Follow) {
  using R = Result<PendingFile>;
  auto target = links == LinkRule::Follow ? FileBehindLinks(path) : Result<std::string>::Ok(path);
  if (!target) return R::Fail(target);
  PendingFile pending{*target, {}};

  // A link that is replaced gives the new file no mode of its own: the
  // file it led to is not this one.
  auto existing = InfoOf(PathFromUtf8(pending.target), links == LinkRule::Follow);
  if (existing && existing->kind == FileKind::Link) existing.reset();
  // Checked before anything is written, so that a set of files is refused
  // as a whole rather than failing at its rename.
  if (existing && existing->kind == FileKind::Folder) {
    return R::Fail(Failure(ErrorCode::kCannotCreateFile, path, EISDIR));
  }
  SystemFile file;
  int error = 0;
  for (int attempt = 0; attempt < 100 && !file.IsOpen(); ++attempt) {
    pending.temp = FreshTempName(pending.target);
    file = CreateNewFile(PathFromUtf8(pending.temp), error);
    if (!file.IsOpen() && error != EEXIST) break;
  }
  if (!file.IsOpen()) return R::Fail(Failure(ErrorCode::kCannotCreateFile, path, error));

  const auto discard = [&] {
    file.Close();
    Remove(pending.temp);
  };
  const auto fail = [&](int failure) {
    discard();
    return R::Fail(Failure(ErrorCode::kCannotWriteFile, path, failure));
  };
  if (existing && existing->mode) {
    if (const int failure = SetModeOfOpen(file, *existing->mode); failure != 0) {
      return fail(failure);
    }
  }
  Status own = Status::Ok();
  if (const int failure = fill(file, own); failure != 0) return fail(failure);
  if (!own.ok()) {
    discard();
    return R::Fail(own);
  }
  if (const int failure = FlushOpen(file); failure != 0) return fail(failure);
  if (const int failure = file.Close(); failure != 0) {
    Remove(pending.temp);
    return R::Fail(Failure(ErrorCode::kCannotWriteFile, path, failure));
  }
  return R::Ok(std::move(pending));
}

Result<PendingFile> WriteTemporary(const std::string& path, std::string_view bytes,
                                   LinkRule links = LinkRule::Follow) {
  return WriteTemporary(
      path, [bytes](const SystemFile& file, Status&) { return WriteAll(file, bytes); }, links);
}

// Makes the renames in a folder durable; a failure here loses nothing that
// the rename has not already made visible, so it is not reported.
void SyncFolder(const std::string& file) { (void)FlushToDisk(FolderOf(PathFromUtf8(file))); }

// Renames a finished temporary file over its target: 0 or the error.
int Replace(const PendingFile& pending) {
  return RenameReplacing(PathFromUtf8(pending.temp), PathFromUtf8(pending.target));
}

}  // namespace

ScopedDiskSpace::ScopedDiskSpace(size_t bytes) { imitatedDiskSpace = bytes; }
ScopedDiskSpace::~ScopedDiskSpace() { imitatedDiskSpace.reset(); }

namespace {

// A regular file opened for reading, or the message that says why it is
// not read. Nothing is read from what turns out not to be a regular file.
struct OpenedFile {
  SystemFile file;
  size_t size = 0;
  Status refusal;
};

Status TooLarge(const std::string& path, size_t maxBytes) {
  return Status::Fail(ErrorCode::kFileTooLarge,
                      {.path = path, .number = static_cast<long long>(maxBytes)});
}

void OpenRegularFile(const std::string& path, size_t maxBytes, OpenedFile& opened) {
  int error = 0;
  opened.file = OpenForReading(PathFromUtf8(path), error);
  if (!opened.file.IsOpen()) {
    opened.refusal = Failure(ErrorCode::kCannotOpenFile, path, error);
    return;
  }
  const auto info = InfoOfOpen(opened.file);
  if (!info) {
    opened.refusal = Status::Fail(ErrorCode::kCannotReadFile, {.path = path});
  } else if (info->kind == FileKind::Folder) {
    opened.refusal = Status::Fail(ErrorCode::kFolderNotReadable, {.path = path});
  } else if (info->kind != FileKind::Regular) {
    opened.refusal = Status::Fail(ErrorCode::kNotRegularFile, {.path = path});
  } else if (static_cast<unsigned long long>(info->size) > maxBytes) {
    opened.refusal = TooLarge(path, maxBytes);
  } else {
    opened.size = static_cast<size_t>(info->size);
  }
}

}  // namespace

Result<std::string> ReadFileBytes(const std::string& path, size_t maxBytes) {
  using R = Result<std::string>;
  OpenedFile opened;
  OpenRegularFile(path, maxBytes, opened);
  if (!opened.refusal.ok()) return R::Fail(opened.refusal);
  // Read straight into a buffer of the file's size; a file that grows is
  // read on to its end, as long as it stays within the limit.
  std::string bytes(opened.size, '\0');
  size_t got = 0;
  char more[4096];
  for (;;) {
    // Once the buffer is full, a small read finds the end (or what was
    // added since).
    const bool full = got == bytes.size();
    int error = 0;
    const long long n = full ? ReadSome(opened.file, more, sizeof more, error)
                             : ReadSome(opened.file, bytes.data() + got, bytes.size() - got, error);
    if (n < 0) return R::Fail(ErrorCode::kCannotReadFile, {.path = path});
    if (n == 0) break;
    if (full) {
      if (got + static_cast<size_t>(n) > maxBytes) return R::Fail(TooLarge(path, maxBytes));
      bytes.append(more, static_cast<size_t>(n));
      bytes.resize(bytes.capacity());
    }
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return R::Ok(std::move(bytes));
}

Status ReadFileInPieces(const std::string& path, size_t maxBytes,
                        const std::function<bool(std::string_view)>& piece) {
  OpenedFile opened;
  OpenRegularFile(path, maxBytes, opened);
  if (!opened.refusal.ok()) return opened.refusal;
  std::vector<char> buffer(std::min(opened.size + 1, kFilePieceBytes));
  size_t got = 0;
  for (;;) {
    int error = 0;
    const long long n = ReadSome(opened.file, buffer.data(), buffer.size(), error);
    if (n < 0) return Status::Fail(ErrorCode::kCannotReadFile, {.path = path});
    if (n == 0) return Status::Ok();
    got += static_cast<size_t>(n);
    if (got > maxBytes) return TooLarge(path, maxBytes);
    if (!piece(std::string_view(buffer.data(), static_cast<size_t>(n)))) return Status::Ok();
  }
}

namespace {

// A file of a set to write: its path and a view of its bytes, so that no
// set is copied on its way to the disk.
struct FileView {
  const std::string& path;
  std::string_view bytes;
};

Status WriteViewsAtomic(const std::vector<FileView>& files, LinkRule links) {
  // Each folder written into loses the leftovers of killed writes first.
  std::set<std::string> folders;
  for (const FileView& file : files) {
    if (auto target = links == LinkRule::Follow ? FileBehindLinks(file.path)
                                                : Result<std::string>::Ok(file.path)) {
      const std::string folder = Utf8FromPath(FolderOf(PathFromUtf8(*target)));
      if (folders.insert(folder).second) RemoveStaleTemporaries(folder);
    }
  }
  std::vector<PendingFile> pending;
  const auto removeTemporaries = [&](size_t from) {
    for (size_t i = from; i < pending.size(); ++i) Remove(pending[i].temp);
  };
  for (const FileView& file : files) {
    auto written = WriteTemporary(file.path, file.bytes, links);
    if (!written) {
      removeTemporaries(0);
      return written.AsStatus();
    }
    pending.push_back(std::move(*written));
  }
  // Renames only fail when the folder itself changed under us (a target
  // replaced by a folder, say); the files renamed before then stay new.
  for (size_t i = 0; i < pending.size(); ++i) {
    if (const int error = Replace(pending[i]); error != 0) {
      removeTemporaries(i);
      return Failure(ErrorCode::kCannotReplaceFile, files[i].path, error);
    }
  }
  for (const PendingFile& file : pending) SyncFolder(file.target);
  return Status::Ok();
}

}  // namespace

Status WriteFileAtomic(const std::string& path, const std::string& bytes) {
  return WriteViewsAtomic({{path, bytes}}, LinkRule::Follow);
}

Status WriteFileAtomic(const std::string& path, const std::string& bytes, LinkRule links) {
  return WriteViewsAtomic({{path, bytes}}, links);
}

Status WriteFileSetAtomic(const std::vector<FileContent>& files) {
  return WriteFileSetAtomic(files, LinkRule::Follow);
}

Status WriteFileSetAtomic(const std::vector<FileContent>& files, LinkRule links) {
  std::vector<FileView> views;
  for (const FileContent& file : files) views.push_back({file.path, file.bytes});
  return WriteViewsAtomic(views, links);
}

namespace {

// Copies the file open as `in` (named `source` in messages) to `target`,
// closing `in`.
Status CopyOpenedFileAtomic(SystemFile in, const std::string& source, const std::string& target) {
  auto written = WriteTemporary(target, [&](const SystemFile& out, Status& own) {
    std::vector<char> buffer(size_t{1} << 16);
    for (;;) {
      int error = 0;
      const long long n = ReadSome(in, buffer.data(), buffer.size(), error);
      if (n < 0) {
        own = Failure(ErrorCode::kCannotReadFile, source, error);
        return 0;
      }
      if (n == 0) return 0;
      if (const int failure = WriteAll(out, {buffer.data(), static_cast<size_t>(n)});
          failure != 0) {
        return failure;
      }
    }
  });
  in.Close();
  if (!written) return written.AsStatus();
  if (const int error = Replace(*written); error != 0) {
    Remove(written->temp);
    return Failure(ErrorCode::kCannotReplaceFile, target, error);
  }
  SyncFolder(written->target);
  return Status::Ok();
}

// Opens a source for copying: never waiting on a FIFO, which is refused
// (EINVAL) as anything else that is not a regular file is.
SystemFile OpenSource(const std::string& source, FileInfo& info, int& error) {
  SystemFile in = OpenForReading(PathFromUtf8(source), error);
  if (!in.IsOpen()) return in;
  const auto opened = InfoOfOpen(in);
  if (!opened || opened->kind != FileKind::Regular) {
    error = EINVAL;
    return SystemFile();
  }
  info = *opened;
  return in;
}

}  // namespace

Status CopyFileAtomic(const std::string& source, const std::string& target) {
  FileInfo info;
  int error = 0;
  SystemFile in = OpenSource(source, info, error);
  if (!in.IsOpen()) {
    return Failure(error == EINVAL ? ErrorCode::kCannotReadFile : ErrorCode::kCannotOpenFile, source,
                   error);
  }
  return CopyOpenedFileAtomic(std::move(in), source, target);
}

Status ReplaceFileBy(const std::string& path,
                     const std::function<Status(const std::string& temp)>& write) {
  auto made = WriteTemporary(path, [](const SystemFile&, Status&) { return 0; });
  if (!made) return made.AsStatus();
  const PendingFile pending = std::move(*made);
  const auto before = InfoOf(PathFromUtf8(pending.temp), false);
  const auto fail = [&](Status status) {
    Remove(pending.temp);
    return status;
  };
  if (Status done = write(pending.temp); !done.ok()) return fail(done);
  // The writer may have replaced the file under the temporary name: flush
  // what is there now, with the target's mode, and only a regular file.
  int error = 0;
  SystemFile file = OpenForFlushing(PathFromUtf8(pending.temp), error);
  if (!file.IsOpen()) return fail(Failure(ErrorCode::kCannotWriteFile, path, error));
  const auto after = InfoOfOpen(file);
  if (!after || after->kind != FileKind::Regular) {
    return fail(Failure(ErrorCode::kCannotWriteFile, path, EINVAL));
  }
  if (before && before->mode) error = SetModeOfOpen(file, *before->mode);
  if (error == 0) error = FlushOpen(file);
  file.Close();
  if (error != 0) return fail(Failure(ErrorCode::kCannotWriteFile, path, error));
  if (const int failure = Replace(pending); failure != 0) {
    return fail(Failure(ErrorCode::kCannotReplaceFile, path, failure));
  }
  SyncFolder(pending.target);
  return Status::Ok();
}

Result<bool> CreateFileAtomic(const std::string& path, const std::string& bytes) {
  using R = Result<bool>;
  if (KindOf(path) != FileKind::Missing) return R::Ok(false);
  auto written = WriteTemporary(path, bytes);
  if (!written) return R::Fail(written);
  const fs::path temp = PathFromUtf8(written->temp);
  const fs::path target = PathFromUtf8(written->target);
  // A second name refuses an existing name in the same step that makes the
  // new one. File systems without such names (FAT on a memory stick, or
  // Windows) get the rename that refuses to replace instead.
  int error = LinkFileName(temp, target);
  if (error != 0 && error != EEXIST) error = RenameWithoutReplacing(temp, target);
  Remove(written->temp);
  if (error == EEXIST) return R::Ok(false);
  if (error != 0) return R::Fail(Failure(ErrorCode::kCannotCreateFile, path, error));
  SyncFolder(written->target);
  return R::Ok(true);
}

namespace {

bool AllOf(std::string_view text, const char* letters) {
  return !text.empty() && text.find_first_not_of(letters) == std::string_view::npos;
}

constexpr const char* kTempLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr const char* kFolderLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr const char* kHexLetters = "0123456789abcdef";
constexpr const char* kDigits = "0123456789";

uint64_t Fnv1a(std::string_view text, uint64_t hash = 14695981039346656037ull) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string Hex8(uint64_t value) {
  char out[9];
  std::snprintf(out, sizeof out, "%08x", static_cast<unsigned>(value & 0xffffffffu));
  return out;
}

// This host, as the marker names it.
const std::string& HostTag() {
  static const std::string tag = Hex8(Fnv1a(HostName()));
  return tag;
}

// The check of a marker: over the base name, the kind and the rest of it.
std::string MarkerCheck(std::string_view base, std::string_view kind, std::string_view body) {
  std::string text = "Kestrel Page Work";
  text += '\0';
  text.append(base);
  text += '\0';
  text.append(kind);
  text += '\0';
  text.append(body);
  return Hex8(Fnv1a(text) >> 13);
}

// Room the name leaves for the base: the marker, the kind, ".tmp" and a
// library's ".XXXXXX" or ".old" stay within the system's 255 bytes.
constexpr size_t kMaxTemporaryBase = 180;

// A marker read back from a name.
struct Marker {
  long pid = 0;
  std::string host;
};

// "kPID-HOST-RANDOM-CHECK" for `base` and `kind`.
std::optional<Marker> ReadMarker(std::string_view tag, std::string_view base,
                                 std::string_view kind) {
  if (tag.size() < 2 || tag[0] != 'k') return std::nullopt;
  const size_t d1 = tag.find('-');
  if (d1 == std::string_view::npos) return std::nullopt;
  const size_t d2 = tag.find('-', d1 + 1);
  if (d2 == std::string_view::npos) return std::nullopt;
  const size_t d3 = tag.find('-', d2 + 1);
  if (d3 == std::string_view::npos || tag.find('-', d3 + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view pid = tag.substr(1, d1 - 1), host = tag.substr(d1 + 1, d2 - d1 - 1),
                         random = tag.substr(d2 + 1, d3 - d2 - 1), check = tag.substr(d3 + 1);
  if (!AllOf(pid, kDigits) || pid.size() > 10 || host.size() != 8 || !AllOf(host, kHexLetters) ||
      random.size() != 12 || !AllOf(random, kTempLetters) ||
      check != MarkerCheck(base, kind, tag.substr(0, d3))) {
    return std::nullopt;
  }
  return Marker{std::strtol(std::string(pid).c_str(), nullptr, 10), std::string(host)};
}

// What a temporary name says: whether it is a file's or a folder's, and
// its marker.
struct TemporaryInfo {
  bool folder = false;
  Marker marker;
  std::string base;       // the name it stands for, maybe cut
  bool setAside = false;  // a folder's ".old": the earlier one, moved aside
};

std::optional<TemporaryInfo> ReadTemporaryName(std::string_view name) {
  if (name.size() < 3 || name[0] != '.') return std::nullopt;
  // A file: ".BASE.TAG.tmp", maybe with a library's ".XXXXXX".
  std::string_view file = name;
  if (file.size() > 7 && file[file.size() - 7] == '.' &&
      AllOf(file.substr(file.size() - 6), kFolderLetters)) {
    file.remove_suffix(7);
  }
  if (file.ends_with(".tmp")) {
    file.remove_suffix(4);
    const size_t dot = file.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
      if (auto marker = ReadMarker(file.substr(dot + 1), file.substr(1, dot - 1), "tmp")) {
        return TemporaryInfo{false, *marker, std::string(file.substr(1, dot - 1))};
      }
    }
  }
  // A folder: ".BASE.KIND-TAG", maybe with ".old".
  std::string_view folder = name;
  const bool setAside = folder.ends_with(".old");
  if (setAside) folder.remove_suffix(4);
  const size_t dot = folder.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string_view last = folder.substr(dot + 1);
  for (std::string_view kind : kTemporaryFolderKinds) {
    if (last.size() > kind.size() + 1 && last.starts_with(kind) && last[kind.size()] == '-') {
      if (auto marker = ReadMarker(last.substr(kind.size() + 1), folder.substr(1, dot - 1), kind)) {
        return TemporaryInfo{true, *marker, std::string(folder.substr(1, dot - 1)), setAside};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::string TemporaryName(std::string_view base, std::string_view kind, long pid) {
  std::string cut(base.substr(0, std::min(base.size(), kMaxTemporaryBase)));
  // Cut at a character, never inside one.
  if (cut.size() < base.size()) {
    while (!cut.empty() && (static_cast<unsigned char>(base[cut.size()]) & 0xC0) == 0x80) {
      cut.pop_back();
    }
  }
  std::random_device random;
  std::string body = "k" + std::to_string(pid) + "-" + HostTag() + "-";
  for (int i = 0; i < 12; ++i) body += kTempLetters[random() % 36];
  const std::string tag = body + "-" + MarkerCheck(cut, kind, body);
  if (kind == "tmp") return "." + cut + "." + tag + ".tmp";
  return "." + cut + "." + std::string(kind) + "-" + tag;
}

bool IsTemporaryName(std::string_view name) { return ReadTemporaryName(name).has_value(); }

bool IsLeftover(const std::string& path) {
  const auto info = ReadTemporaryName(FileNameOf(path));
  if (!info) return false;
  const auto found = InfoOf(PathFromUtf8(path), false);
  if (!found || !found->ownedByThisUser) return false;
  if (found->kind != (info->folder ? FileKind::Folder : FileKind::Regular)) return false;
  if (info->marker.host == HostTag()) {
    return info->marker.pid != CurrentProcessId() && !ProcessIsAlive(info->marker.pid);
  }
  return std::time(nullptr) - found->modifiedNanoseconds / 1'000'000'000 >= kStaleTemporarySeconds;
}

namespace {

// Where a system cannot swap two folders in one step, a folder is replaced
// by two renames: the earlier one aside to the fresh one's name with ".old",
// the fresh one (complete by then) into its place. A process killed between
// them leaves the name missing and both beside it; this finishes the swap,
// or puts the earlier folder back when the fresh one is gone. True when
// `aside` was put back, so that it is no longer a leftover.
bool FinishSwap(const fs::path& aside) {
  const auto info = ReadTemporaryName(Utf8FromPath(aside.filename()));
  // A cut base names some other folder.
  if (!info || !info->setAside || info->base.size() + 4 >= kMaxTemporaryBase) return false;
  // An export into a mount point moves the entries inside the target
  // instead, into leftovers named after the folder that holds them; that
  // export mends itself (FinishInterruptedExport).
  if (Utf8FromPath(aside.parent_path().filename()) == info->base) return false;
  const fs::path place = aside.parent_path() / PathFromUtf8(info->base);
  if (KindOf(place) != FileKind::Missing) return false;
  const fs::path fresh = aside.parent_path() / aside.stem();
  if (KindOf(fresh) == FileKind::Folder && RenameReplacing(fresh, place) == 0) return false;
  return RenameReplacing(aside, place) == 0;
}

}  // namespace

void RemoveStaleTemporaries(const std::string& folder) {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (auto it = fs::directory_iterator(PathFromUtf8(folder), ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (IsLeftover(Utf8FromPath(it->path()))) stale.push_back(it->path());
  }
  // Swaps first: the fresh folder of one is among the leftovers too.
  std::erase_if(stale, [](const fs::path& path) { return FinishSwap(path); });
  for (const fs::path& path : stale) {
    if (KindOf(path) == FileKind::Missing) continue;  // in its place now
    fs::remove_all(path, ec);
    CrashPoint("cleanup-removed-one");
  }
}

Result<std::string> MakeTemporaryFolder(const std::string& where, std::string_view base,
                                        std::string_view kind) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = Utf8FromPath(
        PathFromUtf8(where) / PathFromUtf8(TemporaryName(base, kind, CurrentProcessId())));
    const int error = MakeFolder(PathFromUtf8(path));
    if (error == 0) return Result<std::string>::Ok(path);
    if (error != EEXIST) {
      return Result<std::string>::Fail(Failure(ErrorCode::kCannotCreateFolder, path, error));
    }
  }
  return Result<std::string>::Fail(Failure(ErrorCode::kCannotCreateFolder, where, EEXIST));
}

bool MovePath(const std::string& from, const std::string& to) {
  return RenameReplacing(PathFromUtf8(from), PathFromUtf8(to)) == 0;
}

namespace {

// CheckFileInFolder, also giving what the resolved path held when found.
FileInFolder InspectFileInFolder(const std::string& folder, const std::string& name,
                                 FileInfo& found) {
  const fs::path top = PathFromUtf8(folder);
  const FileKind kind = KindOf(top);
  if (kind == FileKind::Missing) return FileInFolder::Missing;
  if (kind == FileKind::Link) return FileInFolder::Outside;
  const auto inside = ResolvedPath(top);
  if (!inside) return FileInFolder::Missing;
  const auto resolved = ResolvedPath(top / PathFromUtf8(name));
  if (!resolved) return FileInFolder::Missing;
  const std::string root = Utf8FromPath(*inside);
  const std::string real = Utf8FromPath(*resolved);
  const std::string prefix = root.ends_with('/') ? root : root + "/";
  if (!real.starts_with(prefix) || real.size() == prefix.size()) return FileInFolder::Outside;
  const auto info = InfoOf(*resolved, true);
  if (!info) return FileInFolder::Missing;
  found = *info;
  return info->kind == FileKind::Regular ? FileInFolder::Regular : FileInFolder::NotRegular;
}

}  // namespace

FileInFolder CheckFileInFolder(const std::string& folder, const std::string& name) {
  FileInfo found;
  return InspectFileInFolder(folder, name, found);
}

Status CopyFileFromFolderAtomic(const std::string& folder, const std::string& name,
                                const std::string& target) {
  const std::string source = Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(name));
  FileInfo found;
  switch (InspectFileInFolder(folder, name, found)) {
    case FileInFolder::Regular: break;
    case FileInFolder::Missing: return Failure(ErrorCode::kCannotOpenFile, source, ENOENT);
    case FileInFolder::NotRegular: return Failure(ErrorCode::kCannotReadFile, source, EINVAL);
    case FileInFolder::Outside:
      return Status::Fail(ErrorCode::kLinkOutsideFolder, {.path = source});
  }
  FileInfo opened;
  int error = 0;
  SystemFile in = OpenSource(source, opened, error);
  if (!in.IsOpen()) return Failure(ErrorCode::kCannotReadFile, source, error);
  // A link changed between the look and the opening leads elsewhere: the
  // file opened must be the one found inside.
  if (opened.volume != found.volume || opened.identity != found.identity) {
    return Status::Fail(ErrorCode::kFileChangedWhileRead, {.path = source});
  }
  return CopyOpenedFileAtomic(std::move(in), source, target);
}

void CrashPoint(std::string_view step) {
  const char* at = std::getenv("KESTREL_CRASH_AT");
  if (at && step == at) std::_Exit(kCrashExitStatus);
}

Result<std::string> SetAside(const std::string& path) {
  using R = Result<std::string>;
  for (int n = 1; n < 1000; ++n) {
    std::string aside = path + ".unreadable";
    if (n > 1) aside += "." + std::to_string(n);
    const int error = RenameWithoutReplacing(PathFromUtf8(path), PathFromUtf8(aside));
    if (error == 0) return R::Ok(aside);
    if (error != EEXIST && error != ENOTEMPTY) return R::Fail(Failure(ErrorCode::kSystemError, path, error));
  }
  return R::Fail(Failure(ErrorCode::kSystemError, path, EEXIST));
}

std::optional<Status> SetAsideUnreadable(
    const std::string& path, size_t maxBytes,
    const std::function<std::optional<std::string>(const std::string& bytes)>& refuse) {
  if (!InfoOf(PathFromUtf8(path), true)) return std::nullopt;  // missing: nothing to read
  const auto read = ReadFileBytes(path, maxBytes);
  Status why = read.AsStatus();
  if (read) {
    const auto refused = refuse ? refuse(*read) : std::nullopt;
    if (!refused) return std::nullopt;
    why = Status::Fail(ErrorCode::kUnsafeContent, {.path = path, .text = *refused});
  }
  const auto aside = SetAside(path);
  return Status::Because(ErrorCode::kSetAside, std::move(why),
                         {.path = path,
                          .name = aside ? *aside : std::string(),
                          .systemError = aside ? 0 : aside.details.systemError});
}

FileKind KindOf(const std::filesystem::path& path) {
  const auto info = InfoOf(path, false);
  return info ? info->kind : FileKind::Missing;
}

std::optional<unsigned> FileModeOf(const std::filesystem::path& path) {
  const auto info = InfoOf(path, true);
  return info ? info->mode : std::nullopt;
}

std::optional<FileVersion> VersionOfFile(const std::string& path) {
  const auto info = InfoOf(PathFromUtf8(path), true);
  if (!info) return std::nullopt;
  return FileVersion{info->modifiedNanoseconds, info->size, info->identity};
}

std::string ReadHeadBytes(const std::filesystem::path& path, size_t count) {
  int error = 0;
  const SystemFile file = OpenForReading(path, error);
  if (!file.IsOpen()) return {};
  std::string head(count, '\0');
  const long long n = ReadSome(file, head.data(), count, error);
  head.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return head;
}

bool OwnedByThisUser(const std::filesystem::path& path) {
  const auto info = InfoOf(path, false);
  return info && info->ownedByThisUser;
}

Result<std::string> ReadCp932File(const std::string& path, size_t maxBytes) {
  auto bytes = ReadFileBytes(path, maxBytes);
  if (!bytes) return bytes;
  auto text = DecodeCp932(*bytes);
  if (!text) return Result<std::string>::Fail(ErrorCode::kNotShiftJisText, {.path = path});
  return Result<std::string>::Ok(std::move(*text));
}

Status WriteCp932File(const std::string& path, const std::string& text) {
  auto bytes = EncodeCp932(text);
  if (!bytes) return Status::Fail(ErrorCode::kNotEncodable, {.path = path});
  return WriteFileAtomic(path, *bytes);
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsPlainAbsolutePath(std::string_view path) {
  if (path.empty() || path.size() > kMaxPathBytes) return false;
#ifdef _WIN32
  if (!PathFromUtf8(path).is_absolute()) return false;
#else
  if (path[0] != '/') return false;
#endif
  std::string again;
  for (size_t pos = 0; pos < path.size();) {
    const char32_t c = NextCodePoint(path, pos);
    if (c < 0x20 || c == 0x7F) return false;
    AppendUtf8(again, c);
  }
  // Malformed bytes decode to U+FFFD, which encodes differently.
  return again == path;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

bool HasFileExtension(const std::string& path, std::string_view extension) {
  return ExtensionOf(path) == extension;
}

std::string WithFileExtension(const std::string& path, std::string_view extension) {
  return HasFileExtension(path, extension) ? path : path + std::string(extension);
}

std::string FileModifiedText(const std::string& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(PathFromUtf8(path), error);
  if (error) return {};
  const std::time_t when =
      std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  // Called from the interface thread only.
  const std::tm* local = std::localtime(&when);
  if (!local) return {};
  char text[32];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local);
  return std::string(text, n);
}

FileKind KindBehindLinks(const std::string& path) {
  const auto info = InfoOf(PathFromUtf8(path), true);
  return info ? info->kind : FileKind::Missing;
}

std::string FolderPartOf(const std::string& path) {
  return Utf8FromPath(PathFromUtf8(path).parent_path());
}

std::string NamePartOf(const std::string& path) {
  return Utf8FromPath(PathFromUtf8(path).filename());
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(name));
}

std::string ExtensionOf(const std::string& path) {
  return Utf8FromPath(PathFromUtf8(path).extension());
}

std::string StemOf(const std::string& path) { return Utf8FromPath(PathFromUtf8(path).stem()); }

std::string WithExtensionReplaced(const std::string& path, std::string_view extension) {
  return Utf8FromPath(PathFromUtf8(path).replace_extension(PathFromUtf8(extension)));
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(PathFromUtf8(path), ec);
  return ec ? path : Utf8FromPath(absolute);
}

std::string NormalPath(const std::string& path) {
  return Utf8FromPath(PathFromUtf8(path).lexically_normal());
}

int MakeFolders(const std::string& path) {
  std::error_code ec;
  fs::create_directories(PathFromUtf8(path), ec);
  if (ec) return ec.default_error_condition().value();
  return KindBehindLinks(path) == FileKind::Folder ? 0 : EEXIST;
}

std::string CopyFolderKeepingWhatIsThere(const std::string& from, const std::string& to) {
  std::error_code error;
#ifdef _WIN32
  // mingw's fs::copy refuses to copy a tree into a folder that exists.
  const fs::path source = PathFromUtf8(from), target = PathFromUtf8(to);
  for (auto it = fs::recursive_directory_iterator(source, error); !error && it != fs::end(it);
       it.increment(error)) {
    const fs::path copy = target / fs::relative(it->path(), source, error);
    if (it->is_directory(error)) {
      fs::create_directories(copy, error);
    } else if (!fs::exists(copy, error)) {
      fs::copy_file(it->path(), copy, fs::copy_options::skip_existing, error);
    }
    if (error) break;
  }
#else
  fs::copy(PathFromUtf8(from), PathFromUtf8(to),
           fs::copy_options::recursive | fs::copy_options::skip_existing, error);
#endif
  return error ? error.message() : std::string();
}

std::string CopyPathAsIs(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::copy(PathFromUtf8(from), PathFromUtf8(to),
           fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  return error ? error.message() : std::string();
}

std::vector<std::string> NamesInFolder(const std::string& folder, std::string* error) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(PathFromUtf8(folder), ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    names.push_back(Utf8FromPath(it->path().filename()));
  }
  if (ec && error) *error = ec.message();
  return names;
}

int RemovePath(const std::string& path) {
  std::error_code ec;
  fs::remove_all(PathFromUtf8(path), ec);
  return ec ? ec.default_error_condition().value() : 0;
}

std::vector<std::string> PathsInFolderTree(const std::string& folder, std::string* error,
                                           const std::function<bool(const std::string&)>& skip) {
  std::vector<std::string> paths;
  const fs::path root = PathFromUtf8(folder);
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (skip && skip(Utf8FromPath(it->path().filename()))) {
      it.disable_recursion_pending();
      continue;
    }
    paths.push_back(Utf8FromPath(it->path().lexically_relative(root)));
  }
  if (ec && error) *error = ec.message();
  return paths;
}

std::string ResolvedAsFarAsItExists(const std::string& path) {
  std::error_code ec;
  const fs::path full = fs::absolute(PathFromUtf8(path), ec);
  if (ec) return NormalPath(path);
  const fs::path resolved = fs::weakly_canonical(full, ec);
  return Utf8FromPath(ec ? full.lexically_normal() : resolved);
}

bool IsPathWithin(const std::string& inner, const std::string& outer) {
  const fs::path in = PathFromUtf8(inner), out = PathFromUtf8(outer);
  return std::mismatch(out.begin(), out.end(), in.begin(), in.end()).first == out.end();
}

namespace {

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Where an absolute path starts in text[from, end): a drive letter with
// ":/" or a "//" of a network name, not inside a word or a URL.
size_t PathStart(std::string_view text, size_t from, size_t end) {
  for (size_t i = from; i + 1 < end; ++i) {
    const bool afterWord =
        i > from && (IsAsciiLetterOrDigit(text[i - 1]) || text[i - 1] == ':' || text[i - 1] == '/');
    if (afterWord) continue;
    const bool letter = (text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z');
    if (letter && i + 2 < end && text[i + 1] == ':' && text[i + 2] == '/') return i;
    if (text[i] == '/' && text[i + 1] == '/') return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string PathsWithBackslashes(std::string_view text) {
  std::string shown(text);
  for (size_t line = 0; line < shown.size();) {
    size_t end = shown.find_first_of("\r\n", line);
    if (end == std::string::npos) end = shown.size();
    if (size_t start = PathStart(shown, line, end); start != std::string::npos) {
      size_t stop = end;
      if (shown[end - 1] == ')') {
        if (const size_t reason = shown.rfind(" (", end);
            reason != std::string::npos && reason > start) {
          stop = reason;
        }
      }
      stop = std::min(stop, shown.find_first_of("<>\"|?*", start));
      for (size_t i = start; i < stop; ++i) {
        if (shown[i] == '/') shown[i] = '\\';
      }
    }
    line = end + 1;
  }
  return shown;
}

}  // namespace kestrel
