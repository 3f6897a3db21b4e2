// Lock files beside open projects.
#include "core/project/project_lock.h"

#include <cstdlib>
#include <filesystem>

#include "core/text/files.h"
#include "core/text/system_calls.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxLockBytes = 4096;

std::string Compose(const LockHolder& holder) {
  return std::to_string(holder.pid) + "\n" + holder.host + "\n";
}

// "pid LF host LF"; anything else is no lock of ours.
std::optional<LockHolder> Parse(const std::string& text) {
  const size_t first = text.find('\n');
  if (first == std::string::npos || first == 0 || text.back() != '\n') return std::nullopt;
  char* end = nullptr;
  const long pid = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + first || pid <= 0) return std::nullopt;
  LockHolder holder{pid, text.substr(first + 1, text.size() - first - 2)};
  if (holder.host.find('\n') != std::string::npos) return std::nullopt;
  return holder;
}

bool Alive(long pid) { return ProcessIsAlive(pid); }

}  // namespace

std::string LockFileOf(const std::string& project) {
  const fs::path path = PathFromUtf8(project);
  return Utf8FromPath(path.parent_path() /
                      PathFromUtf8("." + Utf8FromPath(path.filename()) + ".lock"));
}

LockHolder ThisEditor() { return {CurrentProcessId(), HostName()}; }

std::optional<LockHolder> TakeProjectLock(const std::string& project) {
  const std::string lock = LockFileOf(project);
  const LockHolder me = ThisEditor();
  // Twice at most: once more after removing a stale lock, in case another
  // editor took it meanwhile.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto created = CreateFileAtomic(lock, Compose(me));
    if (!created || *created) return std::nullopt;
    const auto bytes = ReadFileBytes(lock, kMaxLockBytes);
    if (!bytes) {
      // A lock that vanished was released meanwhile; anything else that
      // cannot be read (a FIFO, a folder) is not replaced.
      if (!fs::exists(fs::symlink_status(PathFromUtf8(lock)))) continue;
      return std::nullopt;
    }
    const auto holder = Parse(*bytes);
    if (holder && holder->host == me.host && holder->pid == me.pid) return std::nullopt;
    if (holder && (holder->host != me.host || Alive(holder->pid))) return holder;
    // The editor that wrote it is gone (or it is no lock at all).
    std::error_code ignored;
    fs::remove(PathFromUtf8(lock), ignored);
  }
  return std::nullopt;
}

void ReleaseProjectLock(const std::string& project) {
  if (project.empty()) return;
  const std::string lock = LockFileOf(project);
  const auto bytes = ReadFileBytes(lock, kMaxLockBytes);
  if (!bytes) return;
  const auto holder = Parse(*bytes);
  const LockHolder me = ThisEditor();
  if (holder && holder->pid == me.pid && holder->host == me.host) {
    std::error_code ignored;
    fs::remove(PathFromUtf8(lock), ignored);
  }
}

}  // namespace kestrel
