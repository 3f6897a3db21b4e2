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

// ASCII and the three-byte characters that need no check beyond their
// continuation bytes (leads E1 to EC, EE and EF: no overlong form, no
// surrogate), the most of most texts, are decoded where they are read.
inline char32_t NextCodePoint(std::string_view text, size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  if (b0 >= 0xE1 && b0 != 0xED && b0 <= 0xEF && pos + 2 < text.size()) {
    const auto b1 = static_cast<unsigned char>(text[pos + 1]);
    const auto b2 = static_cast<unsigned char>(text[pos + 2]);
    if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
      pos += 3;
      return static_cast<char32_t>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
    }
  }
  return NextMultiByteCodePoint(text, pos);
}

void AppendUtf8(std::string& out, char32_t c);

// `text` for a URL's query: every byte but the letters, digits and "-._~"
// as %XX.
std::string PercentEncoded(std::string_view text);

}  // namespace kestrel
