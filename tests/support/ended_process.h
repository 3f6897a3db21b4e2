// A process id that no process has: a child that has ended and been waited
// for, for tests of what is left behind by a process that died.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

namespace kestrel::testing {

inline long EndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace kestrel::testing
