// The operating system's services: the few primitives the file layer's
// algorithms (files.cpp, the same on every system) are built of, and the
// services the program uses besides reading and writing whole files: paths
// at the boundary, flushing, folder swaps, modes, kinds of files, processes
// and the host, local time, the termination signals. Each system has them
// in a file of its own, system_calls_posix.cpp and system_calls_win32.cpp;
// nothing else calls the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// Paths are UTF-8 inside the program. These two convert at the boundary to
// std::filesystem, on every platform the same way (a path built from a
// std::string would take the bytes in the system's narrow code page on
// Windows). On Windows, a path given back has forward slashes, the one
// separator the program uses; NativePath shows it with the system's own.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);
std::string NativePath(std::string_view utf8);

// Errors are errno values (Win32 errors are mapped onto them) so that the
// messages read the same on both systems.
std::string ErrorText(int error);

// Flushes a file's or a folder's content to the disk: 0 or the error.
// Folders cannot be flushed on every system; there it does nothing.
int FlushToDisk(const std::filesystem::path& path);

// Renames `from` to `to`, replacing a file there: 0 or the error.
int RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` to `to` only while nothing has that name, in one step
// where the system has one: 0, EEXIST (or ENOTEMPTY) when the name is
// taken, or the error.
int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives the file `from` the second name `to`, refusing a name that is taken
// (EEXIST): 0 or the error; ENOTSUP where the system has no such names.
int LinkFileName(const std::filesystem::path& from, const std::filesystem::path& to);

// Swaps two folders in one step: 0, the error, or ENOTSUP where the file
// system (or the system) has no such step.
int ExchangeFolders(const std::filesystem::path& a, const std::filesystem::path& b);

// Removes a file (never a folder): 0 or the error.
int RemoveFile(const std::filesystem::path& path);

// Makes a new folder, open to its owner only: 0, EEXIST when the name is
// taken, or the error.
int MakeFolder(const std::filesystem::path& path);

// The path with every link resolved and nothing relative left in it, when
// it leads to something.
std::optional<std::filesystem::path> ResolvedPath(const std::filesystem::path& path);

// What is at a path, a link itself rather than what it leads to.
enum class FileKind { Missing, Regular, Folder, Link, Other };

// What the system tells of a file. The mode is missing on systems without
// permission bits; the identity with the volume tells two names of one file
// from two files.
struct FileInfo {
  FileKind kind = FileKind::Missing;
  std::optional<unsigned> mode;
  std::int64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;  // since 1970
  std::uint64_t volume = 0;
  std::uint64_t identity = 0;   // the inode, or the file index (0 where not told)
  bool ownedByThisUser = true;  // always on systems without owners of that kind
};
// The file at `path`, or the link itself unless `followLinks`; nothing
// when there is nothing there (or it cannot be told).
std::optional<FileInfo> InfoOf(const std::filesystem::path& path, bool followLinks);

// The permission bits of a file (following links), if it exists, and
// setting them; a system without them gives nothing and sets nothing.
void SetFileMode(const std::filesystem::path& path, unsigned mode);
// The mode a new folder gets from the process's umask.
unsigned NewFolderMode();

// True when `folder` lies on another volume than its parent.
bool IsMountPoint(const std::filesystem::path& folder);

// An open file of the system, a descriptor or a handle, closed when it goes.
class SystemFile {
 public:
  SystemFile() = default;
  explicit SystemFile(std::intptr_t handle) : handle_(handle) {}
  SystemFile(SystemFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
  SystemFile& operator=(SystemFile&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = other.handle_;
      other.handle_ = kNone;
    }
    return *this;
  }
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;
  ~SystemFile() { Close(); }
  bool IsOpen() const { return handle_ != kNone; }
  std::intptr_t Handle() const { return handle_; }
  // 0 or the error of the close, which may be a write that failed late.
  int Close();

 private:
  // Neither a descriptor nor a handle (INVALID_HANDLE_VALUE is -1 too).
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
};

// Opens an existing file for reading, never waiting on a FIFO nor taking a
// terminal; a folder opens too, so that what was opened can be told.
SystemFile OpenForReading(const std::filesystem::path& path, int& error);
// Creates a new file for writing exclusively, never through an existing
// name or link, with the mode the process's umask gives.
SystemFile CreateNewFile(const std::filesystem::path& path, int& error);
// Opens the file at `path` itself, not what a link there leads to, so that
// its content can be flushed and its mode set.
SystemFile OpenForFlushing(const std::filesystem::path& path, int& error);
std::optional<FileInfo> InfoOfOpen(const SystemFile& file);
// One read or write, repeated when a signal interrupts it: the bytes moved
// (0 at the end of a file), or -1 with the error.
long long ReadSome(const SystemFile& file, char* into, size_t size, int& error);
long long WriteSome(const SystemFile& file, const char* data, size_t size, int& error);
// Flushes the file's content to the disk: 0 or the error.
int FlushOpen(const SystemFile& file);
// Sets the permission bits where the system has them: 0 or the error.
int SetModeOfOpen(const SystemFile& file, unsigned mode);

// The program's arguments as UTF-8 (on Windows read again as UTF-16, since
// argv holds them in the narrow code page), and the program file itself.
std::vector<std::string> ProgramArguments(int argc, char** argv);
std::string ProgramFile(const char* argv0);
// Standard output and errors as bytes, the console showing UTF-8.
void SetUpConsole();

long CurrentProcessId();
// True when the program runs as the system's superuser (never on Windows).
bool RunsAsSuperuser();

// A desktop that logs out ends its programs with SIGTERM or SIGHUP. From
// StartTerminationWatch on, those signals only write a byte into a pipe (all
// a handler may safely do): gives the pipe's read end, for the event loop to
// watch, or -1 where there are no such signals (Windows) or no pipe could be
// made. DrainTerminationWatch empties it; StopTerminationWatch gives the
// signals back their default and closes the pipe.
int StartTerminationWatch();
void DrainTerminationWatch(int readEnd);
void StopTerminationWatch();
// True while a process of that number runs on this computer (also one of
// another user); never for a number that names no process (0 or less).
bool ProcessIsAlive(long pid);
// The same, counting only processes this user may signal.
bool OwnProcessIsAlive(long pid);
std::string HostName();
std::tm LocalTime(std::time_t when);

// Built of the primitives above, the same on every system (files.cpp).

// What is at a path, not following a link.
FileKind KindOf(const std::filesystem::path& path);
inline FileKind KindOf(const std::string& utf8) { return KindOf(PathFromUtf8(utf8)); }

std::optional<unsigned> FileModeOf(const std::filesystem::path& path);

// Where a file's data lives and when it changed: a picture cache tells
// versions of a file apart by these.
struct FileVersion {
  std::int64_t modifiedNanoseconds = 0;  // since 1970
  std::int64_t size = 0;
  std::uint64_t identity = 0;  // the inode, or the file index
};
std::optional<FileVersion> VersionOfFile(const std::string& path);

// The first bytes of a file (at most `count`), without blocking on a FIFO.
std::string ReadHeadBytes(const std::filesystem::path& path, size_t count);

// True when the file is owned by the user the program runs as (always on
// systems without owners of that kind).
bool OwnedByThisUser(const std::filesystem::path& path);

}  // namespace kestrel
