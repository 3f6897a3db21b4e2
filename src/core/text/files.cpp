// Whole-file reading and atomic writing.
#include "core/text/files.h"

#ifndef _WIN32  // files_win32.cpp has the Windows side
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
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

Status Failure(const char* what, const std::string& path, int error) {
  return Status::Fail(std::string(what) + ": " + path + " (" + std::strerror(error) + ")");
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
  return Result<std::string>::Fail(Failure("ファイルを作成できません", path, ELOOP).error);
}

// A name in the target's folder that nobody can guess beforehand.
std::string FreshTempName(const fs::path& target) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string suffix;
  for (int i = 0; i < 12; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
  return (target.parent_path() / ("." + target.filename().string() + "." + suffix + ".tmp"))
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
Result<PendingFile> WriteTemporary(const std::string& path, const Filler& fill) {
  using R = Result<PendingFile>;
  auto target = FileBehindLinks(path);
  if (!target) return R::Fail(target.error);
  PendingFile pending{*target, {}};

  struct stat st;
  const bool exists = ::stat(pending.target.c_str(), &st) == 0;
  // Checked before anything is written, so that a set of files is refused
  // as a whole rather than failing at its rename.
  if (exists && S_ISDIR(st.st_mode)) {
    return R::Fail(Failure("ファイルを作成できません", path, EISDIR).error);
  }
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    pending.temp = FreshTempName(pending.target);
    // O_EXCL with O_CREAT never opens an existing name, a link included.
    fd = ::open(pending.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return R::Fail(Failure("ファイルを作成できません", path, errno).error);

  const auto fail = [&](int error) {
    ::close(fd);
    ::unlink(pending.temp.c_str());
    return R::Fail(Failure("ファイルに書き込めません", path, error).error);
  };
  if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) return fail(errno);
  Status own = Status::Ok();
  if (const int error = fill(fd, own); error != 0) return fail(error);
  if (!own.ok()) {
    ::close(fd);
    ::unlink(pending.temp.c_str());
    return R::Fail(own.error);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(pending.temp.c_str());
    return R::Fail(Failure("ファイルに書き込めません", path, error).error);
  }
  return R::Ok(std::move(pending));
}

Result<PendingFile> WriteTemporary(const std::string& path, std::string_view bytes) {
  return WriteTemporary(path, [bytes](int fd, Status&) { return WriteAll(fd, bytes); });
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

// A regular file opened for reading, or the message that says why it is
// not read. Without O_NONBLOCK, opening a FIFO waits for a writer that may
// never come; nothing is read from what turns out not to be a regular file.
struct OpenedFile {
  int fd = -1;
  size_t size = 0;
  std::string refusal;
  ~OpenedFile() {
    if (fd >= 0) ::close(fd);
  }
};

std::string TooLargeMessage(const std::string& path, size_t maxBytes) {
  return "ファイルが大きすぎるため読み込みませんでした (上限 " + std::to_string(maxBytes / 1024) +
         " KB): " + path;
}

void OpenForReading(const std::string& path, size_t maxBytes, OpenedFile& file) {
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (file.fd < 0) {
    file.refusal = "ファイルを開けません: " + path + " (" + std::strerror(errno) + ")";
    return;
  }
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) {
    file.refusal = "ファイルを読み込めません: " + path;
  } else if (S_ISDIR(info.st_mode)) {
    file.refusal = "フォルダは読み込めません: " + path;
  } else if (!S_ISREG(info.st_mode)) {
    file.refusal = "通常のファイルではない (FIFO やデバイスなど) ため読み込みませんでした: " + path;
  } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    file.refusal = TooLargeMessage(path, maxBytes);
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
  if (!file.refusal.empty()) return R::Fail(file.refusal);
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
    if (n < 0) return R::Fail("ファイルを読み込めません: " + path);
    if (n == 0) break;
    if (full) {
      if (got + static_cast<size_t>(n) > maxBytes) return R::Fail(TooLargeMessage(path, maxBytes));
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
  if (!file.refusal.empty()) return Status::Fail(file.refusal);
  std::vector<char> buffer(std::min(file.size + 1, kFilePieceBytes));
  size_t got = 0;
  for (;;) {
    const ssize_t n = ReadSome(file.fd, buffer.data(), buffer.size());
    if (n < 0) return Status::Fail("ファイルを読み込めません: " + path);
    if (n == 0) return Status::Ok();
    got += static_cast<size_t>(n);
    if (got > maxBytes) return Status::Fail(TooLargeMessage(path, maxBytes));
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

Status WriteViewsAtomic(const std::vector<FileView>& files) {
  // Each folder written into loses the leftovers of killed writes first.
  std::set<std::string> folders;
  for (const FileView& file : files) {
    if (auto target = FileBehindLinks(file.path)) {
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
    auto written = WriteTemporary(file.path, file.bytes);
    if (!written) {
      removeTemporaries(0);
      return Status::Fail(written.error);
    }
    pending.push_back(std::move(*written));
  }
  // Renames only fail when the folder itself changed under us (a target
  // replaced by a folder, say); the files renamed before then stay new.
  for (size_t i = 0; i < pending.size(); ++i) {
    if (std::rename(pending[i].temp.c_str(), pending[i].target.c_str()) != 0) {
      const int error = errno;
      removeTemporaries(i);
      return Failure("ファイルを置き換えられません", files[i].path, error);
    }
  }
  for (const PendingFile& file : pending) SyncFolder(file.target);
  return Status::Ok();
}

}  // namespace

Status WriteFileAtomic(const std::string& path, const std::string& bytes) {
  return WriteViewsAtomic({{path, bytes}});
}

Status CopyFileAtomic(const std::string& source, const std::string& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Failure("ファイルを開けません", source, errno);
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return Failure("ファイルを読み込めません", source, EINVAL);
  }
  auto written = WriteTemporary(target, [&](int fd, Status& own) {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(in, buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        own = Failure("ファイルを読み込めません", source, errno);
        return 0;
      }
      if (n == 0) return 0;
      if (const int error = WriteAll(fd, {buffer, static_cast<size_t>(n)}); error != 0) {
        return error;
      }
    }
  });
  ::close(in);
  if (!written) return Status::Fail(written.error);
  if (std::rename(written->temp.c_str(), written->target.c_str()) != 0) {
    const int error = errno;
    ::unlink(written->temp.c_str());
    return Failure("ファイルを置き換えられません", target, error);
  }
  SyncFolder(written->target);
  return Status::Ok();
}

Status ReplaceFileBy(const std::string& path,
                     const std::function<Status(const std::string& temp)>& write) {
  auto made = WriteTemporary(path, [](int, Status&) { return 0; });
  if (!made) return Status::Fail(made.error);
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
  if (fd < 0) return fail(Failure("ファイルに書き込めません", path, errno));
  struct stat after {};
  const bool regular = ::fstat(fd, &after) == 0 && S_ISREG(after.st_mode);
  const bool synced = regular && ::fchmod(fd, before.st_mode & 07777) == 0 && ::fsync(fd) == 0;
  const int error = regular ? errno : EINVAL;
  ::close(fd);
  if (!synced) return fail(Failure("ファイルに書き込めません", path, error));
  if (std::rename(pending.temp.c_str(), pending.target.c_str()) != 0) {
    return fail(Failure("ファイルを置き換えられません", path, errno));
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

// ".NAME.SUFFIX.tmp", with the suffix FreshTempName gives; a writer handed
// such a file may have added ".XXXXXX" of its own.
bool IsTemporaryFileName(std::string_view name) {
  if (name.size() > 7 && name[name.size() - 7] == '.' &&
      AllOf(name.substr(name.size() - 6), kFolderLetters)) {
    name.remove_suffix(7);
  }
  if (name.size() < 2 + 1 + 12 + 4 || name[0] != '.' || !name.ends_with(".tmp")) return false;
  name.remove_suffix(4);
  return name[name.size() - 13] == '.' && AllOf(name.substr(name.size() - 12), kTempLetters);
}

// ".NAME.KIND-XXXXXX", a hidden folder made with mkdtemp, and the same with
// ".old" once it holds what was replaced.
bool IsTemporaryFolderName(std::string_view name) {
  if (name.ends_with(".old")) name.remove_suffix(4);
  if (name.size() < 2 || name[0] != '.') return false;
  for (std::string_view kind : kTemporaryFolderKinds) {
    const size_t tail = kind.size() + 1 + 6;  // "KIND-XXXXXX"
    if (name.size() < tail + 2) continue;
    const std::string_view end = name.substr(name.size() - tail);
    if (name[name.size() - tail - 1] == '.' && end.starts_with(kind) && end[kind.size()] == '-' &&
        AllOf(end.substr(kind.size() + 1), kFolderLetters)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
  return IsTemporaryFileName(name) || IsTemporaryFolderName(name);
}

#ifndef _WIN32
void RemoveStaleTemporaries(const std::string& folder) {
  std::error_code ec;
  const std::time_t now = std::time(nullptr);
  std::vector<fs::path> stale;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsTemporaryName(name)) continue;
    struct stat st;
    if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != ::geteuid()) continue;
    if (now - st.st_mtime < kStaleTemporarySeconds) continue;
    // Only what this program makes: files for the temporary file names,
    // folders for the folder names; never a link.
    if (S_ISREG(st.st_mode) ? IsTemporaryFileName(name)
                            : S_ISDIR(st.st_mode) && IsTemporaryFolderName(name)) {
      stale.push_back(it->path());
    }
  }
  for (const fs::path& path : stale) fs::remove_all(path, ec);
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
  if (!written) return R::Fail(written.error);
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
  if (result != 0) return R::Fail(Failure("ファイルを作成できません", path, error).error);
  SyncFolder(pending.target);
  return R::Ok(true);
}

Status WriteFileSetAtomic(const std::vector<FileContent>& files) {
  std::vector<FileView> views;
  for (const FileContent& file : files) views.push_back({file.path, file.bytes});
  return WriteViewsAtomic(views);
}

std::optional<std::string> SetAsideUnreadable(const std::string& path, size_t maxBytes) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;  // missing: nothing to read
  const auto read = ReadFileBytes(path, maxBytes);
  if (read) return std::nullopt;
  const std::string aside = path + ".unreadable";
  std::error_code error;
  fs::remove_all(aside, error);
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    return read.error + " (" + std::strerror(errno) + ")";
  }
  return read.error + " → " + aside;
}
#endif  // !_WIN32

Result<std::string> ReadCp932File(const std::string& path, size_t maxBytes) {
  auto bytes = ReadFileBytes(path, maxBytes);
  if (!bytes) return bytes;
  auto text = DecodeCp932(*bytes);
  if (!text) return Result<std::string>::Fail("Shift-JIS のテキストとして読み込めません: " + path);
  return Result<std::string>::Ok(std::move(*text));
}

Status WriteCp932File(const std::string& path, const std::string& text) {
  auto bytes = EncodeCp932(text);
  if (!bytes) return Status::Fail("Shift-JIS で保存できない文字が含まれています: " + path);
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

}  // namespace kestrel
