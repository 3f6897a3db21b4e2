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

// NextCodePoint for a first byte that is not ASCII.
char32_t NextMultiByteCodePoint(std::string_view text, size_t& pos);

// ASCII, the most of most texts, is decoded where it is read.
inline char32_t NextCodePoint(std::string_view text, size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  return NextMultiByteCodePoint(text, pos);
}

void AppendUtf8(std::string& out, char32_t c);

}  // namespace kestrel
