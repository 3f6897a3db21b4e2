// The CP932 codec and the questions asked in Shift-JIS terms.
#include <gtest/gtest.h>

#include "text/sjis.h"
#include "text/utf8.h"

namespace kestrel {
namespace {

TEST(Cp932, RoundTripsJapaneseAndAscii) {
  const std::string text = "背景画 ABC ｶﾞ「おはよう」①";
  const auto bytes = EncodeCp932(text);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(DecodeCp932(*bytes), text);
}

TEST(Cp932, EncodesTheDuplicateMarkAsTwoBytes) {
  EXPECT_EQ(EncodeCp932("’"), std::string("\x81\x66"));
}

TEST(Cp932, RefusesWhatItCannotHold) {
  EXPECT_FALSE(EncodeCp932("絵文字😀"));
  std::string bad;
  EXPECT_FALSE(NormalizeCp932("ab😀c", &bad));
  EXPECT_EQ(bad, "😀");
}

TEST(Cp932, RefusesInvalidAndTruncatedBytes) {
  EXPECT_FALSE(DecodeCp932("\x82"));        // lead byte without trail
  EXPECT_FALSE(DecodeCp932("ab\x82\x20"));  // invalid trail byte
  EXPECT_TRUE(DecodeCp932("\x82\xa0"));     // あ
}

TEST(Cp932, NormalisesOneWayCharacters) {
  // The yen sign is stored as 0x5C, which reads back as a backslash.
  EXPECT_EQ(NormalizeCp932("\u00A5"), "\\");
  EXPECT_EQ(NormalizeCp932("漢字"), "漢字");
}

TEST(Cp932, ByteLengthAndDoubleByteTest) {
  struct Case {
    const char* text;
    size_t bytes;
    bool doubleByte;
  };
  const Case cases[] = {
      {"", 0, false},      {"abc.jpg", 7, false},  {"ｱｲｳ", 3, false}, {"あ", 2, true},
      {"a\\nb", 4, false}, {"背景1.png", 9, true}, {" → ", 4, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SjisByteLength(c.text), c.bytes) << c.text;
    EXPECT_EQ(HasDoubleByteChar(c.text), c.doubleByte) << c.text;
  }
}

// The per-character width must agree with what the codec writes for every
// character of the Basic Multilingual Plane.
TEST(Cp932, CharBytesAgreeWithTheEncoder) {
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string utf8;
    AppendUtf8(utf8, c);
    const auto bytes = EncodeCp932(utf8);
    const int expected = bytes ? static_cast<int>(bytes->size()) : 0;
    ASSERT_EQ(Cp932CharBytes(c), expected) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace kestrel
