// The Shift-JIS (code page 932) codec used at every file boundary, and the
// questions the program asks in Shift-JIS terms (byte length, cell width).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// Bytes in CP932 to UTF-8. Refuses invalid or truncated input.
std::optional<std::string> DecodeCp932(std::string_view bytes);

// UTF-8 to CP932 bytes. Refuses characters CP932 cannot hold.
std::optional<std::string> EncodeCp932(std::string_view utf8);

// Text entering the program is encoded and decoded once, so that characters
// with a one-way mapping (U+00A5 becomes 0x5C, for example) are shown,
// measured and saved alike. Empty when CP932 cannot hold some character;
// `bad` then receives the first such character.
std::optional<std::string> NormalizeCp932(std::string_view utf8, std::string* bad = nullptr);

// Bytes of one character in CP932: 1 or 2; 0 when CP932 cannot hold it.
int Cp932CharBytes(char32_t c);

// Byte length of the text in CP932 (characters CP932 cannot hold count 2).
size_t SjisByteLength(std::string_view utf8);

// True when the text holds at least one character of two CP932 bytes.
bool HasDoubleByteChar(std::string_view utf8);

}  // namespace kestrel
