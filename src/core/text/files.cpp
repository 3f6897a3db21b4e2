// Whole-file reading and atomic writing.
#include "core/text/files.h"

#ifndef _WIN32  // files_win32.cpp has the Windows side
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
#ifndef _WIN32
namespace {

namespace fs = std::filesystem;

// Free bytes of the imitated disk while a ScopedDiskSpace lives.
std::optional<size_t> imitatedDiskSpace;

ssize_t WriteSome(int fd, const char* data, size_t size) {
  if (imitatedDiskSpace) {
    if (*imitatedDiskSpace == 0) {
      errno = ENOSPC;
      return -1;
    }
    size = std::min(size, *imitatedDiskSpace);
  }
  const ssize_t n = ::write(fd, data, size);
  if (n > 0 && imitatedDiskSpace) *imitatedDiskSpace -= static_cast<size_t>(n);
  return n;
}

Status Failure(ErrorCode code, const std::string& path, int error) {
  return Status::Fail(code, {.path = path, .systemError = error});
}

// A temporary file that holds the complete new content of `target`.
struct PendingFile {
  std::string target;  // the file to replace, symlinks followed
  std::string temp;
};

// The file a write replaces: the path itself, or the end of its chain of
// symlinks, so that the links stay links.
Result<std::string> FileBehindLinks(const std::string& path) {
  fs::path current = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      return Result<std::string>::Ok(current.string());
    }
    std::error_code ec;
    const fs::path link = fs::read_symlink(current, ec);
    if (ec) break;
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
  return Result<std::string>::Fail(Failure(ErrorCode::kCannotCreateFile, path, ELOOP));
}

// A name in the target's folder that nobody can guess beforehand.
std::string FreshTempName(const fs::path& target) {
  return (target.parent_path() / TemporaryName(target.filename().string(), "tmp", ::getpid()))
      .string();
}

// Writes all of `bytes` to `fd`; 0 or the error.
int WriteAll(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = WriteSome(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<size_t>(n);
  }
  return 0;
}

// What fills a temporary file: 0 when done, else the write error; a failure
// of its own (reading a source) is put into `own` instead.
using Filler = std::function<int(int fd, Status& own)>;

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
  struct stat st;
  const bool exists = links == LinkRule::Follow
                          ? ::stat(pending.target.c_str(), &st) == 0
                          : ::lstat(pending.target.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
  // Checked before anything is written, so that a set of files is refused
  // as a whole rather than failing at its rename.
  if (exists && S_ISDIR(st.st_mode)) {
    return R::Fail(Failure(ErrorCode::kCannotCreateFile, path, EISDIR));
  }
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    pending.temp = FreshTempName(pending.target);
    // O_EXCL with O_CREAT never opens an existing name, a link included.
    fd = ::open(pending.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return R::Fail(Failure(ErrorCode::kCannotCreateFile, path, errno));

  const auto fail = [&](int error) {
    ::close(fd);
    ::unlink(pending.temp.c_str());
    return R::Fail(Failure(ErrorCode::kCannotWriteFile, path, error));
  };
  if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) return fail(errno);
  Status own = Status::Ok();
  if (const int error = fill(fd, own); error != 0) return fail(error);
  if (!own.ok()) {
    ::close(fd);
    ::unlink(pending.temp.c_str());
    return R::Fail(own);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(pending.temp.c_str());
    return R::Fail(Failure(ErrorCode::kCannotWriteFile, path, error));
  }
  return R::Ok(std::move(pending));
}

Result<PendingFile> WriteTemporary(const std::string& path, std::string_view bytes,
                                   LinkRule links = LinkRule::Follow) {
  return WriteTemporary(
      path, [bytes](int fd, Status&) { return WriteAll(fd, bytes); }, links);
}

// Makes the renames in a folder durable; a failure here loses nothing that
// the rename has not already made visible, so it is not reported.
void SyncFolder(const std::string& file) {
  fs::path folder = fs::path(file).parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ScopedDiskSpace::ScopedDiskSpace(size_t bytes) { imitatedDiskSpace = bytes; }
ScopedDiskSpace::~ScopedDiskSpace() { imitatedDiskSpace.reset(); }

namespace {

// A regular file opened for reading, or the failure that says why it is
// not read. Without O_NONBLOCK, opening a FIFO waits for a writer that may
// never come; nothing is read from what turns out not to be a regular file.
struct OpenedFile {
  int fd = -1;
  size_t size = 0;
  Status refusal;
  ~OpenedFile() {
    if (fd >= 0) ::close(fd);
  }
};

Status TooLarge(const std::string& path, size_t maxBytes) {
  return Status::Fail(ErrorCode::kFileTooLarge,
                      {.path = path, .number = static_cast<long long>(maxBytes)});
}

void OpenForReading(const std::string& path, size_t maxBytes, OpenedFile& file) {
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (file.fd < 0) {
    file.refusal = Failure(ErrorCode::kCannotOpenFile, path, errno);
    return;
  }
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) {
    file.refusal = Status::Fail(ErrorCode::kCannotReadFile, {.path = path});
  } else if (S_ISDIR(info.st_mode)) {
    file.refusal = Status::Fail(ErrorCode::kFolderNotReadable, {.path = path});
  } else if (!S_ISREG(info.st_mode)) {
    file.refusal = Status::Fail(ErrorCode::kNotRegularFile, {.path = path});
  } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    file.refusal = TooLarge(path, maxBytes);
  } else {
    file.size = static_cast<size_t>(info.st_size);
  }
}

// One read, repeated when a signal interrupts it.
ssize_t ReadSome(int fd, char* into, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, into, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

Result<std::string> ReadFileBytes(const std::string& path, size_t maxBytes) {
  using R = Result<std::string>;
  OpenedFile file;
  OpenForReading(path, maxBytes, file);
  if (!file.refusal.ok()) return R::Fail(file.refusal);
  // Read straight into a buffer of the file's size; a file that grows is
  // read on to its end, as long as it stays within the limit.
  std::string bytes(file.size, '\0');
  size_t got = 0;
  char more[4096];
  for (;;) {
    // Once the buffer is full, a small read finds the end (or what was
    // added since).
    const bool full = got == bytes.size();
    const ssize_t n = full ? ReadSome(file.fd, more, sizeof more)
                           : ReadSome(file.fd, bytes.data() + got, bytes.size() - got);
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
  OpenedFile file;
  OpenForReading(path, maxBytes, file);
  if (!file.refusal.ok()) return file.refusal;
  std::vector<char> buffer(std::min(file.size + 1, kFilePieceBytes));
  size_t got = 0;
  for (;;) {
    const ssize_t n = ReadSome(file.fd, buffer.data(), buffer.size());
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
      std::string folder = fs::path(*target).parent_path().string();
      if (folder.empty()) folder = ".";
      if (folders.insert(folder).second) RemoveStaleTemporaries(folder);
    }
  }
  std::vector<PendingFile> pending;
  const auto removeTemporaries = [&](size_t from) {
    for (size_t i = from; i < pending.size(); ++i) ::unlink(pending[i].temp.c_str());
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
    if (std::rename(pending[i].temp.c_str(), pending[i].target.c_str()) != 0) {
      const int error = errno;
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

namespace {

// Copies the file open as `in` (named `source` in messages) to `target`,
// closing `in`.
Status CopyOpenedFileAtomic(int in, const std::string& source, const std::string& target) {
  auto written = WriteTemporary(target, [&](int fd, Status& own) {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(in, buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        own = Failure(ErrorCode::kCannotReadFile, source, errno);
        return 0;
      }
      if (n == 0) return 0;
      if (const int error = WriteAll(fd, {buffer, static_cast<size_t>(n)}); error != 0) {
        return error;
      }
    }
  });
  ::close(in);
  if (!written) return written.AsStatus();
  if (std::rename(written->temp.c_str(), written->target.c_str()) != 0) {
    const int error = errno;
    ::unlink(written->temp.c_str());
    return Failure(ErrorCode::kCannotReplaceFile, target, error);
  }
  SyncFolder(written->target);
  return Status::Ok();
}

// Opens a source for copying: never waiting on a FIFO, which is refused.
int OpenSource(const std::string& source, struct stat& info) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (in >= 0 && (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(in);
    errno = EINVAL;
    return -1;
  }
  return in;
}

}  // namespace

Status CopyFileAtomic(const std::string& source, const std::string& target) {
  struct stat info {};
  const int in = OpenSource(source, info);
  if (in < 0) {
    return Failure(errno == EINVAL ? ErrorCode::kCannotReadFile : ErrorCode::kCannotOpenFile,
                   source, errno);
  }
  return CopyOpenedFileAtomic(in, source, target);
}

Status ReplaceFileBy(const std::string& path,
                     const std::function<Status(const std::string& temp)>& write) {
  auto made = WriteTemporary(path, [](int, Status&) { return 0; });
  if (!made) return made.AsStatus();
  const PendingFile pending = std::move(*made);
  struct stat before {};
  ::stat(pending.temp.c_str(), &before);
  const auto fail = [&](Status status) {
    ::unlink(pending.temp.c_str());
    return status;
  };
  if (Status done = write(pending.temp); !done.ok()) return fail(done);
  // The writer may have replaced the file under the temporary name: flush
  // what is there now, with the target's mode, and only a regular file.
  const int fd = ::open(pending.temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail(Failure(ErrorCode::kCannotWriteFile, path, errno));
  struct stat after {};
  const bool regular = ::fstat(fd, &after) == 0 && S_ISREG(after.st_mode);
  const bool synced = regular && ::fchmod(fd, before.st_mode & 07777) == 0 && ::fsync(fd) == 0;
  const int error = regular ? errno : EINVAL;
  ::close(fd);
  if (!synced) return fail(Failure(ErrorCode::kCannotWriteFile, path, error));
  if (std::rename(pending.temp.c_str(), pending.target.c_str()) != 0) {
    return fail(Failure(ErrorCode::kCannotReplaceFile, path, errno));
  }
  SyncFolder(pending.target);
  return Status::Ok();
}
#endif  // !_WIN32

namespace {

bool AllOf(std::string_view text, const char* letters) {
  return !text.empty() &&
         text.find_first_not_of(letters) == std::string_view::npos;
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
        return TemporaryInfo{false, *marker};
      }
    }
  }
  // A folder: ".BASE.KIND-TAG", maybe with ".old".
  std::string_view folder = name;
  if (folder.ends_with(".old")) folder.remove_suffix(4);
  const size_t dot = folder.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string_view last = folder.substr(dot + 1);
  for (std::string_view kind : kTemporaryFolderKinds) {
    if (last.size() > kind.size() + 1 && last.starts_with(kind) && last[kind.size()] == '-') {
      if (auto marker = ReadMarker(last.substr(kind.size() + 1), folder.substr(1, dot - 1), kind)) {
        return TemporaryInfo{true, *marker};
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

bool IsProcessRunning(long pid) { return pid > 0 && ProcessIsAlive(pid); }

bool IsLeftover(const std::string& path) {
  const auto info = ReadTemporaryName(FileNameOf(path));
  if (!info) return false;
#ifdef _WIN32
  const FileKind kind = KindOf(PathFromUtf8(path));
  if (info->folder ? kind != FileKind::kFolder : kind != FileKind::kRegular) return false;
  if (info->marker.host == HostTag()) {
    return info->marker.pid != CurrentProcessId() && !IsProcessRunning(info->marker.pid);
  }
  const auto version = VersionOfFile(path);
  return version && std::time(nullptr) - version->modifiedNanoseconds / 1'000'000'000 >=
                        kStaleTemporarySeconds;
#else
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return false;
  if (info->folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return false;
  if (info->marker.host == HostTag()) {
    return info->marker.pid != ::getpid() && !IsProcessRunning(info->marker.pid);
  }
  return std::time(nullptr) - st.st_mtime >= kStaleTemporarySeconds;
#endif
}

#ifndef _WIN32
void RemoveStaleTemporaries(const std::string& folder) {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec)) {
    if (IsLeftover(it->path().string())) stale.push_back(it->path());
  }
  for (const fs::path& path : stale) {
    fs::remove_all(path, ec);
    CrashPoint("cleanup-removed-one");
  }
}

Result<std::string> MakeTemporaryFolder(const std::string& where, std::string_view base,
                                        std::string_view kind) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = (fs::path(where) / TemporaryName(base, kind, ::getpid())).string();
    if (::mkdir(path.c_str(), 0700) == 0) return Result<std::string>::Ok(path);
    if (errno != EEXIST) {
      return Result<std::string>::Fail(Failure(ErrorCode::kCannotCreateFolder, path, errno));
    }
  }
  return Result<std::string>::Fail(Failure(ErrorCode::kCannotCreateFolder, where, EEXIST));
}

PathKind KindOfPath(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return PathKind::Missing;
  if (S_ISREG(st.st_mode)) return PathKind::File;
  if (S_ISDIR(st.st_mode)) return PathKind::Folder;
  return S_ISLNK(st.st_mode) ? PathKind::Link : PathKind::Other;
}

bool MovePath(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

namespace {

// CheckFileInFolder, also giving what the resolved path held when found.
FileInFolder InspectFileInFolder(const std::string& folder, const std::string& name,
                                 struct stat& st) {
  if (::lstat(folder.c_str(), &st) != 0) return FileInFolder::Missing;
  if (S_ISLNK(st.st_mode)) return FileInFolder::Outside;
  char* inside = ::realpath(folder.c_str(), nullptr);
  if (!inside) return FileInFolder::Missing;
  const std::string root = inside;
  std::free(inside);
  const std::string path = (fs::path(folder) / name).string();
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return FileInFolder::Missing;
  const std::string real = resolved;
  std::free(resolved);
  const std::string prefix = root.ends_with('/') ? root : root + "/";
  if (!real.starts_with(prefix) || real.size() == prefix.size()) return FileInFolder::Outside;
  if (::stat(real.c_str(), &st) != 0) return FileInFolder::Missing;
  return S_ISREG(st.st_mode) ? FileInFolder::Regular : FileInFolder::NotRegular;
}

}  // namespace

FileInFolder CheckFileInFolder(const std::string& folder, const std::string& name) {
  struct stat st;
  return InspectFileInFolder(folder, name, st);
}

Status CopyFileFromFolderAtomic(const std::string& folder, const std::string& name,
                                const std::string& target) {
  const std::string source = (fs::path(folder) / name).string();
  struct stat found {};
  switch (InspectFileInFolder(folder, name, found)) {
    case FileInFolder::Regular: break;
    case FileInFolder::Missing: return Failure(ErrorCode::kCannotOpenFile, source, ENOENT);
    case FileInFolder::NotRegular: return Failure(ErrorCode::kCannotReadFile, source, EINVAL);
    case FileInFolder::Outside:
      return Status::Fail(ErrorCode::kLinkOutsideFolder, {.path = source});
  }
  struct stat opened {};
  const int in = OpenSource(source, opened);
  if (in < 0) return Failure(ErrorCode::kCannotReadFile, source, errno);
  // A link changed between the look and the opening leads elsewhere: the
  // file opened must be the one found inside.
  if (opened.st_dev != found.st_dev || opened.st_ino != found.st_ino) {
    ::close(in);
    return Status::Fail(ErrorCode::kFileChangedWhileRead, {.path = source});
  }
  return CopyOpenedFileAtomic(in, source, target);
}

void CrashPoint(std::string_view step) {
  const char* at = std::getenv("KESTREL_CRASH_AT");
  if (at && step == at) ::_exit(kCrashExitStatus);
}

Result<bool> CreateFileAtomic(const std::string& path, const std::string& bytes) {
  using R = Result<bool>;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return R::Ok(false);
  auto written = WriteTemporary(path, bytes);
  if (!written) return R::Fail(written);
  const PendingFile& pending = *written;
  // link() refuses an existing name in the same step that makes the new one.
  // File systems without hard links (FAT on a memory stick) get the
  // no-replace rename instead, and only where that is missing too the plain
  // rename after the check above.
  int result = ::link(pending.temp.c_str(), pending.target.c_str());
  int error = result == 0 ? 0 : errno;
  if (result != 0 && error != EEXIST) {
    result = ::renameat2(AT_FDCWD, pending.temp.c_str(), AT_FDCWD, pending.target.c_str(),
                         RENAME_NOREPLACE);
    error = result == 0 ? 0 : errno;
    if (result != 0 && (error == EINVAL || error == ENOSYS)) {
      result = std::rename(pending.temp.c_str(), pending.target.c_str());
      error = result == 0 ? 0 : errno;
    }
  }
  ::unlink(pending.temp.c_str());
  if (error == EEXIST) return R::Ok(false);
  if (result != 0) return R::Fail(Failure(ErrorCode::kCannotCreateFile, path, error));
  SyncFolder(pending.target);
  return R::Ok(true);
}

Status WriteFileSetAtomic(const std::vector<FileContent>& files) {
  return WriteFileSetAtomic(files, LinkRule::Follow);
}

Status WriteFileSetAtomic(const std::vector<FileContent>& files, LinkRule links) {
  std::vector<FileView> views;
  for (const FileContent& file : files) views.push_back({file.path, file.bytes});
  return WriteViewsAtomic(views, links);
}

Result<std::string> SetAside(const std::string& path) {
  using R = Result<std::string>;
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path + ".unreadable" + (n > 1 ? "." + std::to_string(n) : "");
    int result = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // No such rename here: the name is checked first instead.
      struct stat st;
      if (::lstat(aside.c_str(), &st) == 0) continue;
      result = std::rename(path.c_str(), aside.c_str());
    }
    if (result == 0) return R::Ok(aside);
    if (errno != EEXIST && errno != ENOTEMPTY) return R::Fail(Failure(ErrorCode::kSystemError, path, errno));
  }
  return R::Fail(Failure(ErrorCode::kSystemError, path, EEXIST));
}

std::optional<Status> SetAsideUnreadable(
    const std::string& path, size_t maxBytes,
    const std::function<std::optional<std::string>(const std::string& bytes)>& refuse) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;  // missing: nothing to read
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
#endif  // !_WIN32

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
  return Utf8FromPath(PathFromUtf8(path).extension()) == extension;
}

std::string WithFileExtension(const std::string& path, std::string_view extension) {
  return HasFileExtension(path, extension) ? path : path + std::string(extension);
}

std::string FileModifiedText(const std::string& path) {
  std::error_code error;
#ifdef _WIN32
  const auto written = std::filesystem::last_write_time(PathFromUtf8(path), error);
#else
  const auto written = std::filesystem::last_write_time(path, error);
#endif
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

}  // namespace kestrel

// The system services of system_calls.h on POSIX systems.
#ifndef _WIN32
namespace kestrel {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) { return path.string(); }

std::string NativePath(std::string_view utf8) { return std::string(utf8); }

std::string ErrorText(int error) { return std::strerror(error); }

int FlushToDisk(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

int RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int ExchangeFolders(const std::filesystem::path& a, const std::filesystem::path& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

std::optional<std::filesystem::path> MakeUniqueFolder(const std::string& pattern, int& error) {
  std::string name = pattern;
  if (!::mkdtemp(name.data())) {
    error = errno;
    return std::nullopt;
  }
  return std::filesystem::path(name);
}

std::optional<unsigned> FileModeOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<unsigned>(st.st_mode & 07777);
}

void SetFileMode(const std::filesystem::path& path, unsigned mode) {
  ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

unsigned NewFolderMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0777 & ~mask;
}

FileKind KindOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return FileKind::kMissing;
  if (S_ISLNK(st.st_mode)) return FileKind::kLink;
  if (S_ISDIR(st.st_mode)) return FileKind::kFolder;
  return S_ISREG(st.st_mode) ? FileKind::kRegular : FileKind::kOther;
}

std::optional<FileVersion> VersionOfFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileVersion version;
  version.modifiedNanoseconds =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  version.size = st.st_size;
  version.identity = st.st_ino;
  return version;
}

bool IsMountPoint(const std::filesystem::path& folder) {
  struct stat self {};
  struct stat parent {};
  return ::stat(folder.c_str(), &self) == 0 && S_ISDIR(self.st_mode) &&
         ::stat(folder.parent_path().c_str(), &parent) == 0 && self.st_dev != parent.st_dev;
}

std::string ReadHeadBytes(const std::filesystem::path& path, size_t count) {
  std::string head(count, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  const ssize_t n = ::read(fd, head.data(), count);
  ::close(fd);
  head.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return head;
}

bool OwnedByThisUser(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::string ProgramFile(const char* argv0) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0);
  return exe.string();
}

void SetUpConsole() {}

bool RunsAsSuperuser() { return ::geteuid() == 0; }

namespace {

// The pipe of the termination watch: the write end for the handler, -1
// while no watch is installed.
int terminationPipe[2] = {-1, -1};
volatile sig_atomic_t terminationWriteEnd = -1;
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP};

extern "C" void OnTerminationSignal(int) {
  const int saved = errno;
  const int fd = terminationWriteEnd;
  if (fd >= 0) {
    const char byte = 1;
    // A full pipe already holds a wake-up: nothing is lost.
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

void SetTerminationHandler(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kTerminationSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

int StartTerminationWatch() {
  if (terminationPipe[0] >= 0) return terminationPipe[0];
  if (::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    terminationPipe[0] = terminationPipe[1] = -1;
    return -1;
  }
  terminationWriteEnd = terminationPipe[1];
  SetTerminationHandler(OnTerminationSignal);
  return terminationPipe[0];
}

void DrainTerminationWatch(int readEnd) {
  char bytes[16];
  while (::read(readEnd, bytes, sizeof bytes) > 0) {
  }
}

void StopTerminationWatch() {
  if (terminationPipe[0] < 0) return;
  SetTerminationHandler(SIG_DFL);
  terminationWriteEnd = -1;
  ::close(terminationPipe[0]);
  ::close(terminationPipe[1]);
  terminationPipe[0] = terminationPipe[1] = -1;
}

long CurrentProcessId() { return static_cast<long>(::getpid()); }

bool ProcessIsAlive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

bool OwnProcessIsAlive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0; }

std::string HostName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return host;
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  return local;
}

}  // namespace kestrel
#endif  // _WIN32
