// Walking UTF-8: well-formed text gives its characters back; anything else
// gives U+FFFD one byte at a time, so no malformed form stands for a
// character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/utf8.h"

namespace kestrel {
namespace {

std::u32string Walk(std::string_view text) {
  std::u32string out;
  for (size_t pos = 0; pos < text.size();) out += NextCodePoint(text, pos);
  return out;
}

TEST(Utf8, WalksEveryWellFormedLengthAndItsBounds) {
  for (const char32_t c : {U'\0', U'\r', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'あ', U'\xD7FF',
                           U'\xE000', U'\xFFFD', U'\xFFFF', U'\x10000', U'\x1F600', U'\x10FFFF'}) {
    std::string utf8;
    AppendUtf8(utf8, c);
    EXPECT_EQ(Walk(utf8), std::u32string(1, c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Utf8, MalformedBytesGiveReplacementCharactersByteByByte) {
  const std::u32string r(1, 0xFFFD);
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"overlong carriage return", "\xC0\x8D", r + r},
      {"overlong slash", "\xC1\xAF", r + r},
      {"overlong in three bytes", "\xE0\x80\x8D", r + r + r},
      {"overlong U+07FF in three bytes", "\xE0\x9F\xBF", r + r + r},
      {"overlong in four bytes", "\xF0\x80\x80\x8D", r + r + r + r},
      {"overlong U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", r + r + r + r},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"lead F5", "\xF5\x80\x80\x80", r + r + r + r},
      {"lone continuation byte", "a\x80z", U"a" + r + U"z"},
      {"lead without its continuation", "\xE3\x81z", r + r + U"z"},
      {"truncated at the end", "a\xE3\x81", U"a" + r + r},
      {"lead FF", "\xFF", r},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.bytes), c.expected) << c.what;
}

TEST(PercentEncoded, KeepsOnlyTheUnreservedCharacters) {
  EXPECT_EQ(PercentEncoded("aZ09-._~"), "aZ09-._~");
  EXPECT_EQ(PercentEncoded(" &=#%+/?"), "%20%26%3D%23%25%2B%2F%3F");
  EXPECT_EQ(PercentEncoded("雨\xFF"), "%E9%9B%A8%FF");
  EXPECT_EQ(PercentEncoded(""), "");
}

}  // namespace
}  // namespace kestrel
