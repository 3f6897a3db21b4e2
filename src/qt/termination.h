// Ending the editor from outside: a desktop that logs out sends SIGTERM or
// SIGHUP. The signal handler only writes a byte into a pipe (all it may
// safely do); the event loop reads it and ends the editor as a crash would
// leave it, minus the harm: the work goes to the recovery file, the
// project's lock is given up, and the program quits without asking.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace kestrel::qt {

class TerminationWatch : public QObject {
 public:
  // `terminate` runs on the event loop, once, after the first of the signals.
  explicit TerminationWatch(std::function<void()> terminate, QObject* parent = nullptr);
  ~TerminationWatch() override;
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

 private:
  std::function<void()> terminate_;
  QSocketNotifier* notifier_ = nullptr;
  int readEnd_ = -1;
  bool done_ = false;
};

}  // namespace kestrel::qt
