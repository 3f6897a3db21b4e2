// The status bar's message and its log.
#include "ui/status_messages.h"

namespace kestrel {

void StatusMessages::Show(StatusCause cause, std::string text, Holds holds) {
  if (!text.empty()) {
    log_.push_back(text);
    if (log_.size() > kLogSize) log_.pop_front();
  }
  Set(cause, std::move(text), std::move(holds));
}

void StatusMessages::ShowWithDetail(StatusCause cause, std::string text, std::string detail) {
  Show(cause, std::move(text));
  detail_ = std::move(detail);
  Notify();
}

void StatusMessages::End(StatusCause cause) {
  if (!text_.empty() && cause_ == cause) Set(StatusCause::Notice, {}, {});
}

void StatusMessages::Recheck() {
  if (text_.empty() || !holds_) return;
  // Asked once: the message goes with the first change that ends it.
  if (!holds_()) Set(StatusCause::Notice, {}, {});
}

// A message shown again is told again: it is news once more.
void StatusMessages::Set(StatusCause cause, std::string text, Holds holds) {
  cause_ = cause;
  holds_ = std::move(holds);
  text_ = std::move(text);
  detail_.clear();
  Notify();
  if (onShown) onShown(text_);
}

}  // namespace kestrel
