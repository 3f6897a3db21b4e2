// The Shift-JIS (code page 932) codec used at every file boundary, and the
// questions the program asks in Shift-JIS terms (byte length, cell width).
//
// The codec walks tables generated from the C library's iconv at build time
// (text/tables/make_cp932_tables.cpp), so it answers exactly as iconv does:
// the same bytes for every character, the same refusals.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// Bytes in CP932 to UTF-8. Refuses invalid or truncated input.
std::optional<std::string> DecodeCp932(std::string_view bytes);

// True when the bytes are CP932 throughout: exactly when DecodeCp932 would
// give a text.
bool IsCp932(std::string_view bytes);

// Appends the UTF-8 of CP932 `bytes` to `out`; false (with `out` holding
// part of it) when they are not CP932.
bool AppendDecodedCp932(std::string& out, std::string_view bytes);

// Writes the UTF-8 of CP932 `bytes` to `out`, which must have room for three
// bytes per input byte, and returns the end of what it wrote; nullptr when
// the bytes are not CP932.
char* PutDecodedCp932(char* out, std::string_view bytes);

// UTF-8 to CP932 bytes. Refuses characters CP932 cannot hold and input that
// is not UTF-8.
std::optional<std::string> EncodeCp932(std::string_view utf8);

// Appends the CP932 bytes of `utf8` to `out`. On a character CP932 cannot
// hold (or bytes that are not UTF-8) it stops there and returns the byte
// offset of that character in `utf8`; `out` then holds the bytes of the
// characters before it. npos when everything was appended.
size_t AppendCp932(std::string& out, std::string_view utf8);

// Text entering the program is encoded and decoded once, so that characters
// with a one-way mapping (U+00A5 becomes 0x5C, for example) are shown,
// measured and saved alike. Empty when CP932 cannot hold some character;
// `bad` then receives the first such character.
std::optional<std::string> NormalizeCp932(std::string_view utf8, std::string* bad = nullptr);

// The first character of `utf8` (from `offset` on) as text: what a refusal
// names.
std::string CharacterAt(std::string_view utf8, size_t offset);

// Bytes of one character in CP932: 1 or 2; 0 when CP932 cannot hold it.
int Cp932CharBytes(char32_t c);

// Byte length of the text in CP932 (characters CP932 cannot hold count 2).
size_t SjisByteLength(std::string_view utf8);

// True when the text holds at least one character of two CP932 bytes.
bool HasDoubleByteChar(std::string_view utf8);

}  // namespace kestrel
