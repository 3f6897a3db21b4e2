// The rule that gathers typing into one page's text into one undo step: a
// burst goes on while the author keeps typing where the last typed change
// ended; a pause, or the caret put elsewhere, starts a new step.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace kestrel {

class TypingBurst {
 public:
  using Clock = std::chrono::steady_clock;

  // Before a typed change with the caret at `caret`: true when it must start
  // a step of its own rather than continue the open burst.
  bool StartsNewStep(size_t caret, Clock::time_point now, std::chrono::milliseconds pause) const;
  // A typed change is about to be made on `before` at `now`.
  void Typing(std::string before, Clock::time_point now);
  // The typed change made `after`, leaving the caret at `caret`.
  void Typed(const std::string& after, size_t caret);

 private:
  // Where the last typed change ended and where the caret stood then.
  size_t end_ = 0;
  size_t caret_ = 0;
  std::string before_;
  Clock::time_point at_{};
};

}  // namespace kestrel
