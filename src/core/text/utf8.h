// UTF-8 walking: the in-memory form of every text in the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {

// Decodes the code point that starts at `pos` and advances `pos` past it.
// Malformed sequences (a stray or missing continuation byte, an overlong
// form, a surrogate, a value past U+10FFFF) yield U+FFFD and advance one
// byte.
char32_t NextCodePoint(std::string_view text, size_t& pos);

void AppendUtf8(std::string& out, char32_t c);

// `text` for a URL's query: every byte but the letters, digits and "-._~"
// as %XX.
std::string PercentEncoded(std::string_view text);

}  // namespace kestrel
