// Whole-file reading and atomic writing on Windows: the functions of
// files.h that call the system, through the wide calls with long paths.
// Files are always binary; a replace is MoveFileExW with write-through.
#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>

#include "core/text/files.h"
#include "core/text/system_calls.h"
#include "core/text/win32_paths.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Free bytes of the imitated disk while a ScopedDiskSpace lives.
std::optional<size_t> imitatedDiskSpace;

Status Failure(ErrorCode code, const std::string& path, int error) {
  return Status::Fail(code, {.path = path, .systemError = error});
}

int LastError() { return ErrnoOf(::GetLastError()); }

// An open handle, closed when it goes.
struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  Handle() = default;
  explicit Handle(HANDLE handle) : h(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  bool Open() const { return h != INVALID_HANDLE_VALUE; }
  bool Close() {
    if (!Open()) return true;
    const bool closed = ::CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    return closed;
  }
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenRead(const std::string& path) {
  // Backup semantics let a folder open too, so that it is told apart.
  return ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Writes all of `bytes`; 0 or the error.
int WriteAll(HANDLE file, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    size_t size = std::min<size_t>(bytes.size() - written, size_t{1} << 30);
    if (imitatedDiskSpace) {
      if (*imitatedDiskSpace == 0) return ENOSPC;
      size = std::min(size, *imitatedDiskSpace);
    }
    DWORD n = 0;
    if (!::WriteFile(file, bytes.data() + written, static_cast<DWORD>(size), &n, nullptr)) {
      return LastError();
    }
    if (imitatedDiskSpace) *imitatedDiskSpace -= n;
    written += n;
  }
  return 0;
}

struct PendingFile {
  std::string target;  // the file to replace, links followed
  std::string temp;
};

// The file a write replaces: the path itself, or the end of its chain of
// links, so that the links stay links.
Result<std::string> FileBehindLinks(const std::string& path) {
  fs::path current = PathFromUtf8(path);
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) {
      return Result<std::string>::Ok(Utf8FromPath(current));
    }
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

void RemoveFile(const std::string& path) { ::DeleteFileW(WidePath(path).c_str()); }

// What fills a temporary file: 0 when done, else the write error; a failure
// of its own (reading a source) is put into `own` instead.
using Filler = std::function<int(HANDLE file, Status& own)>;

// Makes a fresh temporary file beside the file behind `path` (CREATE_NEW
// never opens an existing name) and lets `fill` write it; it is flushed to
// the disk through its own write handle.
Result<PendingFile> WriteTemporary(const std::string& path, const Filler& fill,
                                   LinkRule links = LinkRule::Follow) {
  using R = Result<PendingFile>;
  auto target = links == LinkRule::Follow ? FileBehindLinks(path) : Result<std::string>::Ok(path);
  if (!target) return R::Fail(target);
  PendingFile pending{*target, {}};
  if (KindOf(PathFromUtf8(pending.target)) == FileKind::kFolder) {
    return R::Fail(Failure(ErrorCode::kCannotCreateFile, path, EISDIR));
  }
  Handle file;
  for (int attempt = 0; attempt < 100 && !file.Open(); ++attempt) {
    pending.temp = FreshTempName(pending.target);
    file.h = ::CreateFileW(WidePath(pending.temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!file.Open() && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!file.Open()) return R::Fail(Failure(ErrorCode::kCannotCreateFile, path, LastError()));
  const auto fail = [&](int error) {
    file.Close();
    RemoveFile(pending.temp);
    return R::Fail(Failure(ErrorCode::kCannotWriteFile, path, error));
  };
  Status own = Status::Ok();
  if (const int error = fill(file.h, own); error != 0) return fail(error);
  if (!own.ok()) {
    file.Close();
    RemoveFile(pending.temp);
    return R::Fail(own);
  }
  if (!::FlushFileBuffers(file.h)) return fail(LastError());
  if (!file.Close()) return fail(LastError());
  return R::Ok(std::move(pending));
}

Result<PendingFile> WriteTemporary(const std::string& path, std::string_view bytes,
                                   LinkRule links) {
  return WriteTemporary(
      path, [bytes](HANDLE file, Status&) { return WriteAll(file, bytes); }, links);
}

int Replace(const PendingFile& pending) {
  return RenameReplacing(PathFromUtf8(pending.temp), PathFromUtf8(pending.target));
}

Status TooLarge(const std::string& path, size_t maxBytes) {
  return Status::Fail(ErrorCode::kFileTooLarge,
                      {.path = path, .number = static_cast<long long>(maxBytes)});
}

// A regular file opened for reading, or the failure that says why not.
struct OpenedFile {
  Handle file;
  size_t size = 0;
  Status refusal;
};

void OpenForReading(const std::string& path, size_t maxBytes, OpenedFile& opened) {
  opened.file.h = OpenRead(path);
  if (!opened.file.Open()) {
    opened.refusal = Failure(ErrorCode::kCannotOpenFile, path, LastError());
    return;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(opened.file.h) != FILE_TYPE_DISK) {
    opened.refusal = Status::Fail(ErrorCode::kNotRegularFile, {.path = path});
  } else if (!::GetFileInformationByHandle(opened.file.h, &info)) {
    opened.refusal = Status::Fail(ErrorCode::kCannotReadFile, {.path = path});
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    opened.refusal = Status::Fail(ErrorCode::kFolderNotReadable, {.path = path});
  } else {
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    if (size > maxBytes) {
      opened.refusal = TooLarge(path, maxBytes);
    } else {
      opened.size = static_cast<size_t>(size);
    }
  }
}

// One read: the bytes read (0 at the end), or -1.
long long ReadSome(HANDLE file, char* into, size_t size) {
  DWORD n = 0;
  if (!::ReadFile(file, into, static_cast<DWORD>(std::min<size_t>(size, size_t{1} << 30)), &n,
                  nullptr)) {
    return -1;
  }
  return n;
}

}  // namespace

ScopedDiskSpace::ScopedDiskSpace(size_t bytes) { imitatedDiskSpace = bytes; }
ScopedDiskSpace::~ScopedDiskSpace() { imitatedDiskSpace.reset(); }

Result<std::string> ReadFileBytes(const std::string& path, size_t maxBytes) {
  using R = Result<std::string>;
  std::string bytes;
  Status read = ReadFileInPieces(path, maxBytes, [&](std::string_view piece) {
    bytes.append(piece);
    return true;
  });
  if (!read.ok()) return R::Fail(read);
  return R::Ok(std::move(bytes));
}

Status ReadFileInPieces(const std::string& path, size_t maxBytes,
                        const std::function<bool(std::string_view)>& piece) {
  OpenedFile opened;
  OpenForReading(path, maxBytes, opened);
  if (!opened.refusal.ok()) return opened.refusal;
  std::vector<char> buffer(std::min(opened.size + 1, kFilePieceBytes));
  size_t got = 0;
  for (;;) {
    const long long n = ReadSome(opened.file.h, buffer.data(), buffer.size());
    if (n < 0) return Status::Fail(ErrorCode::kCannotReadFile, {.path = path});
    if (n == 0) return Status::Ok();
    got += static_cast<size_t>(n);
    if (got > maxBytes) return TooLarge(path, maxBytes);
    if (!piece(std::string_view(buffer.data(), static_cast<size_t>(n)))) return Status::Ok();
  }
}

namespace {

struct FileView {
  const std::string& path;
  std::string_view bytes;
};

Status WriteViewsAtomic(const std::vector<FileView>& files, LinkRule links) {
  std::set<std::string> folders;
  for (const FileView& file : files) {
    if (auto target = links == LinkRule::Follow ? FileBehindLinks(file.path)
                                                : Result<std::string>::Ok(file.path)) {
      std::string folder = Utf8FromPath(PathFromUtf8(*target).parent_path());
      if (folder.empty()) folder = ".";
      if (folders.insert(folder).second) RemoveStaleTemporaries(folder);
    }
  }
  std::vector<PendingFile> pending;
  const auto removeTemporaries = [&](size_t from) {
    for (size_t i = from; i < pending.size(); ++i) RemoveFile(pending[i].temp);
  };
  for (const FileView& file : files) {
    auto written = WriteTemporary(file.path, file.bytes, links);
    if (!written) {
      removeTemporaries(0);
      return written.AsStatus();
    }
    pending.push_back(std::move(*written));
  }
  for (size_t i = 0; i < pending.size(); ++i) {
    if (const int error = Replace(pending[i]); error != 0) {
      removeTemporaries(i);
      return Failure(ErrorCode::kCannotReplaceFile, files[i].path, error);
    }
  }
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

Status CopyFileAtomic(const std::string& source, const std::string& target) {
  Handle in(OpenRead(source));
  if (!in.Open()) return Failure(ErrorCode::kCannotOpenFile, source, LastError());
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(in.h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(in.h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Failure(ErrorCode::kCannotReadFile, source, EINVAL);
  }
  auto written = WriteTemporary(target, [&](HANDLE out, Status& own) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const long long n = ReadSome(in.h, buffer.data(), buffer.size());
      if (n < 0) {
        own = Failure(ErrorCode::kCannotReadFile, source, LastError());
        return 0;
      }
      if (n == 0) return 0;
      if (const int error = WriteAll(out, {buffer.data(), static_cast<size_t>(n)}); error != 0) {
        return error;
      }
    }
  });
  in.Close();
  if (!written) return written.AsStatus();
  if (const int error = Replace(*written); error != 0) {
    RemoveFile(written->temp);
    return Failure(ErrorCode::kCannotReplaceFile, target, error);
  }
  return Status::Ok();
}

Status ReplaceFileBy(const std::string& path,
                     const std::function<Status(const std::string& temp)>& write) {
  auto made = WriteTemporary(path, [](HANDLE, Status&) { return 0; });
  if (!made) return made.AsStatus();
  const PendingFile pending = std::move(*made);
  const auto fail = [&](Status status) {
    RemoveFile(pending.temp);
    return status;
  };
  if (Status done = write(pending.temp); !done.ok()) return fail(done);
  // The writer may have replaced the file under the temporary name: flush
  // what is there now, and only a regular file.
  if (KindOf(PathFromUtf8(pending.temp)) != FileKind::kRegular) {
    return fail(Failure(ErrorCode::kCannotWriteFile, path, EINVAL));
  }
  if (const int error = FlushToDisk(PathFromUtf8(pending.temp)); error != 0) {
    return fail(Failure(ErrorCode::kCannotWriteFile, path, error));
  }
  if (const int error = Replace(pending); error != 0) {
    return fail(Failure(ErrorCode::kCannotReplaceFile, path, error));
  }
  return Status::Ok();
}

Result<bool> CreateFileAtomic(const std::string& path, const std::string& bytes) {
  using R = Result<bool>;
  if (KindOf(PathFromUtf8(path)) != FileKind::kMissing) return R::Ok(false);
  auto written = WriteTemporary(path, bytes, LinkRule::Follow);
  if (!written) return R::Fail(written);
  // Without MOVEFILE_REPLACE_EXISTING the move refuses an existing name in
  // the same step that makes the new one.
  if (::MoveFileExW(WidePath(written->temp).c_str(), WidePath(written->target).c_str(),
                    MOVEFILE_WRITE_THROUGH)) {
    return R::Ok(true);
  }
  const DWORD error = ::GetLastError();
  RemoveFile(written->temp);
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return R::Ok(false);
  return R::Fail(Failure(ErrorCode::kCannotCreateFile, path, ErrnoOf(error)));
}

void RemoveStaleTemporaries(const std::string& folder) {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (auto it = fs::directory_iterator(PathFromUtf8(folder), ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (IsLeftover(Utf8FromPath(it->path()))) stale.push_back(it->path());
  }
  for (const fs::path& path : stale) {
    fs::remove_all(path, ec);
    CrashPoint("cleanup-removed-one");
  }
}

Result<std::string> MakeTemporaryFolder(const std::string& where, std::string_view base,
                                        std::string_view kind) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = Utf8FromPath(
        PathFromUtf8(where) / PathFromUtf8(TemporaryName(base, kind, CurrentProcessId())));
    if (::CreateDirectoryW(WidePath(path).c_str(), nullptr)) return Result<std::string>::Ok(path);
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
      return Result<std::string>::Fail(
          Failure(ErrorCode::kCannotCreateFolder, path, LastError()));
    }
  }
  return Result<std::string>::Fail(Failure(ErrorCode::kCannotCreateFolder, where, EEXIST));
}

PathKind KindOfPath(const std::string& path) {
  switch (KindOf(PathFromUtf8(path))) {
    case FileKind::kMissing:
      return PathKind::Missing;
    case FileKind::kRegular:
      return PathKind::File;
    case FileKind::kFolder:
      return PathKind::Folder;
    case FileKind::kLink:
      return PathKind::Link;
    case FileKind::kOther:
      break;
  }
  return PathKind::Other;
}

bool MovePath(const std::string& from, const std::string& to) {
  return RenameReplacing(PathFromUtf8(from), PathFromUtf8(to)) == 0;
}

FileInFolder CheckFileInFolder(const std::string& folder, const std::string& name) {
  const fs::path top = PathFromUtf8(folder);
  const FileKind kind = KindOf(top);
  if (kind == FileKind::kMissing) return FileInFolder::Missing;
  if (kind == FileKind::kLink) return FileInFolder::Outside;
  std::error_code ec;
  const std::string root = Utf8FromPath(fs::canonical(top, ec));
  if (ec) return FileInFolder::Missing;
  const fs::path resolved = fs::canonical(top / PathFromUtf8(name), ec);
  if (ec) return FileInFolder::Missing;
  const std::string real = Utf8FromPath(resolved);
  const std::string prefix = root.ends_with('/') ? root : root + "/";
  if (!real.starts_with(prefix) || real.size() == prefix.size()) return FileInFolder::Outside;
  return KindOf(resolved) == FileKind::kRegular ? FileInFolder::Regular : FileInFolder::NotRegular;
}

Status CopyFileFromFolderAtomic(const std::string& folder, const std::string& name,
                                const std::string& target) {
  const std::string source = Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(name));
  switch (CheckFileInFolder(folder, name)) {
    case FileInFolder::Regular:
      break;
    case FileInFolder::Missing:
      return Failure(ErrorCode::kCannotOpenFile, source, ENOENT);
    case FileInFolder::NotRegular:
      return Failure(ErrorCode::kCannotReadFile, source, EINVAL);
    case FileInFolder::Outside:
      return Status::Fail(ErrorCode::kLinkOutsideFolder, {.path = source});
  }
  // Windows keeps a file open for reading from being replaced by a link, so
  // the file found is the one copied.
  return CopyFileAtomic(source, target);
}

void CrashPoint(std::string_view step) {
  const char* at = std::getenv("KESTREL_CRASH_AT");
  if (at && step == at) std::_Exit(kCrashExitStatus);
}

Result<std::string> SetAside(const std::string& path) {
  using R = Result<std::string>;
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path + ".unreadable" + (n > 1 ? "." + std::to_string(n) : "");
    // Without MOVEFILE_REPLACE_EXISTING nothing is ever replaced.
    if (::MoveFileExW(WidePath(path).c_str(), WidePath(aside).c_str(), MOVEFILE_WRITE_THROUGH)) {
      return R::Ok(aside);
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
      return R::Fail(Failure(ErrorCode::kSystemError, path, ErrnoOf(error)));
    }
  }
  return R::Fail(Failure(ErrorCode::kSystemError, path, EEXIST));
}

std::optional<Status> SetAsideUnreadable(
    const std::string& path, size_t maxBytes,
    const std::function<std::optional<std::string>(const std::string& bytes)>& refuse) {
  if (KindOf(PathFromUtf8(path)) == FileKind::kMissing) return std::nullopt;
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

}  // namespace kestrel

// The system services of system_calls.h on Windows.
namespace kestrel {

namespace fs = std::filesystem;

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  // Through the system's converter, which takes malformed bytes as U+FFFD
  // instead of throwing as std::filesystem would.
  if (utf8.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return fs::path(wide);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

std::string NativePath(std::string_view utf8) {
  std::string native(utf8);
  for (char& c : native) {
    if (c == '/') c = '\\';
  }
  return native;
}

std::string ErrorText(int error) { return std::strerror(error); }

int ErrnoOf(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return ENOTSUP;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

std::wstring WidePath(const fs::path& path) {
  std::wstring wide = path.native();
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  if (wide.starts_with(L"\\\\?\\")) return wide;
  // The long-path form takes no relative parts, so the path is made whole
  // and normalised first.
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  const DWORD got = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (got == 0 || got >= size) return wide;
  full.resize(got);
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring WidePath(const std::string& utf8) { return WidePath(PathFromUtf8(utf8)); }

int FlushToDisk(const fs::path& path) {
  // Only a handle opened for writing can be flushed; folders cannot be.
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoOf(::GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
  HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ErrnoOf(::GetLastError());
  const int error = ::FlushFileBuffers(file) ? 0 : ErrnoOf(::GetLastError());
  ::CloseHandle(file);
  return error;
}

int RenameReplacing(const fs::path& from, const fs::path& to) {
  if (::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return ErrnoOf(::GetLastError());
}

int ExchangeFolders(const fs::path&, const fs::path&) { return ENOTSUP; }

std::optional<fs::path> MakeUniqueFolder(const std::string& pattern, int& error) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = pattern;
    for (size_t i = name.size() - 6; i < name.size(); ++i) {
      name[i] = kLetters[random() % (sizeof kLetters - 1)];
    }
    if (::CreateDirectoryW(WidePath(name).c_str(), nullptr)) return PathFromUtf8(name);
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  error = ErrnoOf(::GetLastError());
  return std::nullopt;
}

std::optional<unsigned> FileModeOf(const fs::path&) { return std::nullopt; }
void SetFileMode(const fs::path&, unsigned) {}
unsigned NewFolderMode() { return 0777; }

FileKind KindOf(const fs::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
    return FileKind::kMissing;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::kLink;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::kFolder;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return FileKind::kOther;
  return FileKind::kRegular;
}

std::optional<FileVersion> VersionOfFile(const std::string& path) {
  HANDLE file = ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool got = ::GetFileInformationByHandle(file, &info);
  ::CloseHandle(file);
  if (!got) return std::nullopt;
  FileVersion version;
  // The write time in 100 ns steps since 1601, in full, counted from 1970.
  constexpr std::int64_t kSteps1601To1970 = 116444736000000000;
  version.modifiedNanoseconds =
      (static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                 info.ftLastWriteTime.dwLowDateTime) -
       kSteps1601To1970) *
      100;
  version.size =
      static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  version.identity = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return version;
}

bool IsMountPoint(const fs::path& folder) {
  // A folder where a volume is mounted is a reparse point.
  const DWORD attributes = ::GetFileAttributesW(WidePath(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::string ReadHeadBytes(const fs::path& path, size_t count) {
  HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string head(count, '\0');
  DWORD got = 0;
  if (!::ReadFile(file, head.data(), static_cast<DWORD>(count), &got, nullptr)) got = 0;
  ::CloseHandle(file);
  head.resize(got);
  return head;
}

bool OwnedByThisUser(const fs::path&) { return true; }

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

std::string ProgramFile(const char*) {
  std::wstring name(32768, L'\0');
  const DWORD size = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  name.resize(size);
  return Utf8FromPath(fs::path(name));
}

void SetUpConsole() {
  ::SetConsoleOutputCP(CP_UTF8);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  ::_setmode(::_fileno(stdin), _O_BINARY);
}

long CurrentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

bool RunsAsSuperuser() { return false; }

// Windows ends a program at logoff through its windows, not by signals:
// there is nothing to watch.
int StartTerminationWatch() { return -1; }
void DrainTerminationWatch(int) {}
void StopTerminationWatch() {}

bool ProcessIsAlive(long pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

bool OwnProcessIsAlive(long pid) { return ProcessIsAlive(pid); }

std::string HostName() {
  wchar_t name[256] = {};
  DWORD size = 255;
  if (!::GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return {};
  return Utf8FromWide(std::wstring(name, size));
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_s(&local, &when);
  return local;
}

std::string Utf8FromWide(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
  return utf8;
}

}  // namespace kestrel
#endif
