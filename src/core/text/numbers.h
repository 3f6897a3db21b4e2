// Integer text: the decimal form every number of the stores is kept in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

std::string IntToText(long long value);

// Strict decimal reading: an optional sign and digits, nothing else, within
// the range of int. Empty for anything else (the empty text included).
std::optional<int> TextToInt(std::string_view text);


// value / 10 in its shortest decimal form: 25 gives "2.5", 10 gives "1".
std::string TenthsToText(long long value);

}  // namespace kestrel
