// Lock files beside open projects.
#include "core/project/project_lock.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/text/files.h"
#include "core/text/system_calls.h"

namespace kestrel {
namespace {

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

}  // namespace

std::string LockFileOf(const std::string& project) {
  return JoinPath(FolderPartOf(project), "." + NamePartOf(project) + ".lock");
}

LockHolder ThisEditor() { return {CurrentProcessId(), HostName()}; }

std::optional<LockHolder> TakeProjectLock(const std::string& project, Status* setAside) {
  const std::string lock = LockFileOf(project);
  const LockHolder me = ThisEditor();
  // Three times at most: once more after removing a stale lock or setting
  // aside what is no lock, in case another editor took it meanwhile.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto created = CreateFileAtomic(lock, Compose(me));
    if (!created || *created) return std::nullopt;
    // A lock of ours is a small regular file; a link in its place is none,
    // whatever it leads to.
    const bool link = KindOf(lock) == FileKind::Link;
    const auto bytes = link ? Result<std::string>::Fail(ErrorCode::kIsSymlink, {.path = lock})
                            : ReadFileBytes(lock, kMaxLockBytes);
    if (!bytes && KindOf(lock) == FileKind::Missing) continue;  // released meanwhile
    const auto holder = bytes ? Parse(*bytes) : std::nullopt;
    if (!bytes) {
      const auto aside = SetAside(lock);
      if (!aside) return std::nullopt;
      if (setAside) {
        *setAside = Status::Because(ErrorCode::kLockSetAside, bytes.AsStatus(), {.name = *aside});
      }
      continue;
    }
    if (holder && holder->host == me.host && holder->pid == me.pid) return std::nullopt;
    if (holder && (holder->host != me.host || ProcessIsAlive(holder->pid))) return holder;
    // The editor that wrote it is gone (or it is no lock at all).
    (void)RemoveFile(PathFromUtf8(lock));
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
    (void)RemoveFile(PathFromUtf8(lock));
  }
}

}  // namespace kestrel
