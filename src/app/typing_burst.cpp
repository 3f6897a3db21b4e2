// The typing-burst rule.
#include "app/typing_burst.h"

#include <algorithm>
#include <utility>

namespace kestrel {

bool TypingBurst::StartsNewStep(size_t caret, Clock::time_point now,
                                std::chrono::milliseconds pause) const {
  return now - at_ > pause || (caret != end_ && caret != caret_);
}

void TypingBurst::Typing(std::string before, Clock::time_point now) {
  at_ = now;
  before_ = std::move(before);
}

void TypingBurst::Typed(const std::string& after, size_t caret) {
  // Where the change ended in the new text: after its common start with the
  // old text and whatever was put in.
  const std::string& before = before_;
  size_t prefix = 0;
  const size_t shorter = std::min(before.size(), after.size());
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  end_ = after.size() - suffix;
  caret_ = caret;
}

}  // namespace kestrel
