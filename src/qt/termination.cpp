// SIGTERM and SIGHUP through a self-pipe into the event loop.
#include "qt/termination.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <QSocketNotifier>
#include <cerrno>
#include <utility>

namespace kestrel::qt {
#ifdef _WIN32
// Windows ends a program at logoff through its windows, not by signals:
// there is nothing to watch.
TerminationWatch::TerminationWatch(std::function<void()> terminate, QObject* parent)
    : QObject(parent), terminate_(std::move(terminate)) {}
TerminationWatch::~TerminationWatch() = default;
#else
namespace {

// The write end for the handler; -1 while no watch is installed.
volatile sig_atomic_t writeEnd = -1;

extern "C" void OnTerminationSignal(int) {
  const int saved = errno;
  const int fd = writeEnd;
  if (fd >= 0) {
    const char byte = 1;
    // A full pipe already holds a wake-up: nothing is lost.
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

constexpr int kSignals[] = {SIGTERM, SIGHUP};

}  // namespace

TerminationWatch::TerminationWatch(std::function<void()> terminate, QObject* parent)
    : QObject(parent), terminate_(std::move(terminate)) {
  if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) {
    fds_[0] = fds_[1] = -1;
    return;
  }
  writeEnd = fds_[1];
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
  notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (::read(fds_[0], bytes, sizeof bytes) > 0) {
    }
    if (done_) return;
    done_ = true;
    terminate_();
  });
}

TerminationWatch::~TerminationWatch() {
  if (fds_[0] < 0) return;
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
  writeEnd = -1;
  ::close(fds_[0]);
  ::close(fds_[1]);
}
#endif  // _WIN32

}  // namespace kestrel::qt
