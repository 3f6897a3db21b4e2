// Integer text.
#include "core/text/numbers.h"

#include <charconv>
#include <limits>

namespace kestrel {

std::string IntToText(long long value) { return std::to_string(value); }

std::optional<int> TextToInt(std::string_view text) {
  if (text.empty()) return std::nullopt;
  size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (start == text.size()) return std::nullopt;
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  long long value = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  if (text[0] == '-') value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

std::string TenthsToText(long long value) {
  const bool negative = value < 0;
  const unsigned long long v = negative ? -static_cast<unsigned long long>(value) : value;
  std::string text = std::to_string(v / 10);
  if (v % 10 != 0) text += "." + std::to_string(v % 10);
  return negative ? "-" + text : text;
}

}  // namespace kestrel
