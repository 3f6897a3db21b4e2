// The system's services of system_calls.h on POSIX systems.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/text/files.h"
#include "core/text/system_calls.h"

namespace kestrel {

namespace {

int Fd(const SystemFile& file) { return static_cast<int>(file.Handle()); }

int ErrorOf(int result) { return result == 0 ? 0 : errno; }

FileInfo InfoOfStat(const struct stat& st) {
  FileInfo info;
  if (S_ISLNK(st.st_mode)) {
    info.kind = FileKind::Link;
  } else if (S_ISDIR(st.st_mode)) {
    info.kind = FileKind::Folder;
  } else {
    info.kind = S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
  }
  info.mode = static_cast<unsigned>(st.st_mode & 07777);
  info.size = st.st_size;
  info.modifiedNanoseconds =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  info.volume = static_cast<std::uint64_t>(st.st_dev);
  info.identity = static_cast<std::uint64_t>(st.st_ino);
  info.ownedByThisUser = st.st_uid == ::geteuid();
  return info;
}

}  // namespace

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) { return path.string(); }

std::string NativePath(std::string_view utf8) { return std::string(utf8); }

std::string NativePathsIn(std::string_view text) { return std::string(text); }

std::string ErrorText(int error) { return std::strerror(error); }

int FlushToDisk(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ErrorOf(::fsync(fd));
  ::close(fd);
  return error;
}

int RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ErrorOf(::rename(from.c_str(), to.c_str()));
}

int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  const int error =
      ErrorOf(::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
  if (error != EINVAL && error != ENOSYS) return error;
  // No such rename here (an older kernel, some file systems): the name is
  // looked at first instead.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ErrorOf(::rename(from.c_str(), to.c_str()));
}

int LinkFileName(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ErrorOf(::link(from.c_str(), to.c_str()));
}

int ExchangeFolders(const std::filesystem::path& a, const std::filesystem::path& b) {
  return ErrorOf(::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
}

int RemoveFile(const std::filesystem::path& path) { return ErrorOf(::unlink(path.c_str())); }

int MakeFolder(const std::filesystem::path& path) { return ErrorOf(::mkdir(path.c_str(), 0700)); }

std::optional<std::filesystem::path> ResolvedPath(const std::filesystem::path& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::filesystem::path real = resolved;
  std::free(resolved);
  return real;
}

std::optional<FileInfo> InfoOf(const std::filesystem::path& path, bool followLinks) {
  struct stat st {};
  if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
    return std::nullopt;
  }
  return InfoOfStat(st);
}

void SetFileMode(const std::filesystem::path& path, unsigned mode) {
  ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

unsigned NewFolderMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0777 & ~mask;
}

bool IsMountPoint(const std::filesystem::path& folder) {
  struct stat self {};
  struct stat parent {};
  return ::stat(folder.c_str(), &self) == 0 && S_ISDIR(self.st_mode) &&
         ::stat(folder.parent_path().c_str(), &parent) == 0 && self.st_dev != parent.st_dev;
}

int SystemFile::Close() {
  if (!IsOpen()) return 0;
  const int error = ErrorOf(::close(Fd(*this)));
  handle_ = kNone;
  return error;
}

namespace {

SystemFile Opened(int fd, int& error) {
  error = fd < 0 ? errno : 0;
  return fd < 0 ? SystemFile() : SystemFile(fd);
}

}  // namespace

SystemFile OpenForReading(const std::filesystem::path& path, int& error) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  return Opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY), error);
}

SystemFile CreateNewFile(const std::filesystem::path& path, int& error) {
  // O_EXCL with O_CREAT never opens an existing name, a link included.
  return Opened(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666),
                error);
}

SystemFile OpenForFlushing(const std::filesystem::path& path, int& error) {
  return Opened(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC), error);
}

std::optional<FileInfo> InfoOfOpen(const SystemFile& file) {
  struct stat st {};
  if (::fstat(Fd(file), &st) != 0) return std::nullopt;
  return InfoOfStat(st);
}

long long ReadSome(const SystemFile& file, char* into, size_t size, int& error) {
  for (;;) {
    const ssize_t n = ::read(Fd(file), into, size);
    if (n >= 0) return n;
    if (errno != EINTR) {
      error = errno;
      return -1;
    }
  }
}

long long WriteSome(const SystemFile& file, const char* data, size_t size, int& error) {
  for (;;) {
    const ssize_t n = ::write(Fd(file), data, size);
    if (n >= 0) return n;
    if (errno != EINTR) {
      error = errno;
      return -1;
    }
  }
}

int FlushOpen(const SystemFile& file) { return ErrorOf(::fsync(Fd(file))); }

int SetModeOfOpen(const SystemFile& file, unsigned mode) {
  return ErrorOf(::fchmod(Fd(file), static_cast<mode_t>(mode)));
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

bool ProcessIsAlive(long pid) {
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

bool OwnProcessIsAlive(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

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
#endif  // !_WIN32
