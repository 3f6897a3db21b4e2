// SIGTERM and SIGHUP through the file layer's self-pipe into the event loop.
#include "qt/termination.h"

#include <QSocketNotifier>
#include <utility>

#include "core/text/system_calls.h"

namespace kestrel::qt {

TerminationWatch::TerminationWatch(std::function<void()> terminate, QObject* parent)
    : QObject(parent), terminate_(std::move(terminate)) {
  readEnd_ = StartTerminationWatch();
  if (readEnd_ < 0) return;
  notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    DrainTerminationWatch(readEnd_);
    if (done_) return;
    done_ = true;
    terminate_();
  });
}

TerminationWatch::~TerminationWatch() {
  if (readEnd_ < 0) return;
  delete notifier_;
  StopTerminationWatch();
}

}  // namespace kestrel::qt
