// Telling two editors on one project apart: an editor that opens a project
// leaves a small lock file beside it naming its process and host, and an
// editor that finds a lock of a live process elsewhere tells its author.
// A lock left by an editor that died is recognised and taken over.
#pragma once

#include <optional>
#include <string>

#include "core/text/result.h"

namespace kestrel {

struct LockHolder {
  long pid = 0;
  std::string host;
};

// The lock file of a project: a hidden name beside it.
std::string LockFileOf(const std::string& project);

// This process and host, as a lock names them.
LockHolder ThisEditor();

// Takes the project's lock for this process. Gives the holder when another
// editor holds it (a live process on this host, or any process on another
// host, which cannot be asked), and nothing when the lock is this
// process's now. A folder where no lock can be written counts as free: the
// lock only warns, it never keeps an author from the work. Something in
// the lock's place that cannot be read as a lock (a FIFO, a folder, a link,
// a huge file) is set aside and replaced by this editor's lock; `setAside`,
// when given, then gets the failure that says so (kLockSetAside).
std::optional<LockHolder> TakeProjectLock(const std::string& project,
                                          Status* setAside = nullptr);

// Removes the project's lock when it is this process's.
void ReleaseProjectLock(const std::string& project);

}  // namespace kestrel
