// The operating system's services the program uses besides reading and
// writing whole files (files.h): paths at the boundary, flushing, folder
// swaps, modes, kinds of files, processes and the host, local time, the
// termination signals. Implemented with the file layer, in files.cpp (POSIX)
// and files_win32.cpp (Win32); nothing else calls the system.
#pragma once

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

// Swaps two folders in one step: 0, the error, or ENOTSUP where the file
// system (or the system) has no such step.
int ExchangeFolders(const std::filesystem::path& a, const std::filesystem::path& b);

// Makes a fresh folder from `pattern`, whose last six characters are
// "XXXXXX", readable only by its owner; gives its path, or the error.
std::optional<std::filesystem::path> MakeUniqueFolder(const std::string& pattern, int& error);

// The permission bits of a file (following links), if it exists, and
// setting them; a system without them gives nothing and sets nothing.
std::optional<unsigned> FileModeOf(const std::filesystem::path& path);
void SetFileMode(const std::filesystem::path& path, unsigned mode);
// The mode a new folder gets from the process's umask.
unsigned NewFolderMode();

enum class FileKind { kMissing, kRegular, kFolder, kLink, kOther };
// What a name is, not following a link.
FileKind KindOf(const std::filesystem::path& path);

// Where a file's data lives and when it changed: a picture cache tells
// versions of a file apart by these.
struct FileVersion {
  std::int64_t modifiedNanoseconds = 0;  // since 1970
  std::int64_t size = 0;
  std::uint64_t identity = 0;  // the inode, or the file index
};
std::optional<FileVersion> VersionOfFile(const std::string& path);

// True when `folder` lies on another volume than its parent.
bool IsMountPoint(const std::filesystem::path& folder);

// The first bytes of a file (at most `count`), without blocking on a FIFO.
std::string ReadHeadBytes(const std::filesystem::path& path, size_t count);

// True when the file is owned by the user the program runs as (always on
// systems without owners of that kind).
bool OwnedByThisUser(const std::filesystem::path& path);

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
// True while a process of that number runs on this computer.
bool ProcessIsAlive(long pid);
// The same, counting only processes this user may signal.
bool OwnProcessIsAlive(long pid);
std::string HostName();
std::tm LocalTime(std::time_t when);

}  // namespace kestrel
