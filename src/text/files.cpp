// Whole-file reading and atomic writing.
#include "text/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

#include "text/comma_text.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace kestrel {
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

// Writes the bytes to a fresh temporary file beside the file behind `path`,
// complete and flushed to disk, with the target's permission bits.
Result<PendingFile> WriteTemporary(const std::string& path, std::string_view bytes) {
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
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = WriteSome(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(pending.temp.c_str());
    return R::Fail(Failure("ファイルに書き込めません", path, error).error);
  }
  return R::Ok(std::move(pending));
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

Result<std::string> ReadFileBytes(const std::string& path, size_t maxBytes) {
  using R = Result<std::string>;
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never
  // come; nothing is read from what turns out not to be a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return R::Fail("ファイルを開けません: " + path + " (" + std::strerror(errno) + ")");
  const auto refuse = [&](const std::string& why) {
    ::close(fd);
    return R::Fail(why + path);
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) return refuse("ファイルを読み込めません: ");
  if (S_ISDIR(info.st_mode)) return refuse("フォルダは読み込めません: ");
  if (!S_ISREG(info.st_mode)) {
    return refuse("通常のファイルではない (FIFO やデバイスなど) ため読み込みませんでした: ");
  }
  const auto tooLarge = [&] {
    return refuse("ファイルが大きすぎるため読み込みませんでした (上限 " +
                  std::to_string(maxBytes / 1024) + " KB): ");
  };
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return tooLarge();
  // Read straight into a buffer of the file's size; a file that grows is
  // read on to its end, as long as it stays within the limit.
  std::string bytes(static_cast<size_t>(info.st_size), '\0');
  size_t got = 0;
  char more[4096];
  for (;;) {
    // Once the buffer is full, a small read finds the end (or what was
    // added since).
    const bool full = got == bytes.size();
    const ssize_t n =
        full ? ::read(fd, more, sizeof more) : ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse("ファイルを読み込めません: ");
    }
    if (n == 0) break;
    if (full) {
      if (got + static_cast<size_t>(n) > maxBytes) return tooLarge();
      bytes.append(more, static_cast<size_t>(n));
      bytes.resize(bytes.capacity());
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return R::Ok(std::move(bytes));
}

namespace {

// A file of a set to write: its path and a view of its bytes, so that no
// set is copied on its way to the disk.
struct FileView {
  const std::string& path;
  std::string_view bytes;
};

Status WriteViewsAtomic(const std::vector<FileView>& files) {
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
  if (path.empty() || path.size() > kMaxPathBytes || path[0] != '/') return false;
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
  return std::filesystem::path(path).extension().string() == extension;
}

std::string WithFileExtension(const std::string& path, std::string_view extension) {
  return HasFileExtension(path, extension) ? path : path + std::string(extension);
}

}  // namespace kestrel
