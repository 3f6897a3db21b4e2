// The system's services of system_calls.h on Windows, through the wide
// calls with long paths. Files are always binary; a replace is MoveFileExW
// with write-through.
#ifdef _WIN32
// windows.h first: the other headers of the system build on it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/text/files.h"
#include "core/text/system_calls.h"
#include "core/text/win32_paths.h"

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

std::string NativePathsIn(std::string_view text) { return PathsWithBackslashes(text); }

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

namespace {

HANDLE Win(const SystemFile& file) { return reinterpret_cast<HANDLE>(file.Handle()); }

int LastError() { return ErrnoOf(::GetLastError()); }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

SystemFile Opened(HANDLE handle, int& error) {
  if (handle == INVALID_HANDLE_VALUE) {
    error = LastError();
    return SystemFile();
  }
  error = 0;
  return SystemFile(reinterpret_cast<std::intptr_t>(handle));
}

// A Windows file time (100 ns steps since 1601) as nanoseconds since 1970.
std::int64_t NanosecondsOf(const FILETIME& time) {
  constexpr std::int64_t kSteps1601To1970 = 116444736000000000;
  return (static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) |
                                    time.dwLowDateTime) -
          kSteps1601To1970) *
         100;
}

FileKind KindOfAttributes(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return FileKind::Other;
  return FileKind::Regular;
}

std::optional<FileInfo> InfoOfHandle(HANDLE handle) {
  FileInfo info;
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    info.kind = FileKind::Other;
    return info;
  }
  BY_HANDLE_FILE_INFORMATION data{};
  if (!::GetFileInformationByHandle(handle, &data)) return std::nullopt;
  info.kind = KindOfAttributes(data.dwFileAttributes);
  info.size =
      static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
  info.modifiedNanoseconds = NanosecondsOf(data.ftLastWriteTime);
  info.volume = data.dwVolumeSerialNumber;
  info.identity = (std::uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow;
  return info;
}

}  // namespace

int RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move refuses an existing name in
  // the same step that makes the new one.
  if (::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return LastError();
}

int LinkFileName(const fs::path&, const fs::path&) { return ENOTSUP; }

int RemoveFile(const fs::path& path) {
  return ::DeleteFileW(WidePath(path).c_str()) ? 0 : LastError();
}

int MakeFolder(const fs::path& path) {
  return ::CreateDirectoryW(WidePath(path).c_str(), nullptr) ? 0 : LastError();
}

std::optional<fs::path> ResolvedPath(const fs::path& path) {
  std::error_code ec;
  fs::path real = fs::canonical(path, ec);
  if (ec) return std::nullopt;
  return real;
}

std::optional<FileInfo> InfoOf(const fs::path& path, bool followLinks) {
  if (followLinks) {
    HANDLE file = ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    auto info = InfoOfHandle(file);
    ::CloseHandle(file);
    return info;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  FileInfo info;
  info.kind = KindOfAttributes(data.dwFileAttributes);
  info.size =
      static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
  info.modifiedNanoseconds = NanosecondsOf(data.ftLastWriteTime);
  return info;
}

int SystemFile::Close() {
  if (!IsOpen()) return 0;
  const bool closed = ::CloseHandle(Win(*this));
  handle_ = kNone;
  return closed ? 0 : LastError();
}

SystemFile OpenForReading(const fs::path& path, int& error) {
  // Backup semantics let a folder open too, so that it is told apart.
  return Opened(::CreateFileW(WidePath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr),
                error);
}

SystemFile CreateNewFile(const fs::path& path, int& error) {
  // CREATE_NEW never opens an existing name.
  return Opened(::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr),
                error);
}

SystemFile OpenForFlushing(const fs::path& path, int& error) {
  // Only a handle opened for writing can be flushed.
  return Opened(::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
                error);
}

std::optional<FileInfo> InfoOfOpen(const SystemFile& file) { return InfoOfHandle(Win(file)); }

long long ReadSome(const SystemFile& file, char* into, size_t size, int& error) {
  DWORD n = 0;
  if (!::ReadFile(Win(file), into, static_cast<DWORD>(std::min<size_t>(size, size_t{1} << 30)), &n,
                  nullptr)) {
    error = LastError();
    return -1;
  }
  return n;
}

long long WriteSome(const SystemFile& file, const char* data, size_t size, int& error) {
  DWORD n = 0;
  if (!::WriteFile(Win(file), data, static_cast<DWORD>(std::min<size_t>(size, size_t{1} << 30)), &n,
                   nullptr)) {
    error = LastError();
    return -1;
  }
  return n;
}

int FlushOpen(const SystemFile& file) { return ::FlushFileBuffers(Win(file)) ? 0 : LastError(); }

int SetModeOfOpen(const SystemFile&, unsigned) { return 0; }

void SetFileMode(const fs::path&, unsigned) {}
unsigned NewFolderMode() { return 0777; }

bool IsMountPoint(const fs::path& folder) {
  // A folder where a volume is mounted is a reparse point.
  const DWORD attributes = ::GetFileAttributesW(WidePath(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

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
  if (pid <= 0) return false;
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
#endif  // _WIN32
