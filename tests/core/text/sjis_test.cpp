// The CP932 codec and the questions asked in Shift-JIS terms.
// Left out of the Windows build (tests/CMakeLists.txt): it compares the codec with the build
// machine's iconv, which the Windows target has not.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "core/text/sjis.h"
#include "core/text/utf8.h"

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

// The codec walks tables; the C library's iconv is the reference it must
// agree with, byte for byte and refusal for refusal.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() { iconv_close(cd_); }
  std::optional<std::string> operator()(const std::string& in) const {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(in.size() * 4 + 8, '\0');
    char* inp = const_cast<char*>(in.data());
    size_t inleft = in.size();
    char* outp = out.data();
    size_t outleft = out.size();
    if (iconv(cd_, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outleft);
    return out;
  }

 private:
  iconv_t cd_;
};

TEST(Cp932, DecoderAgreesWithIconvOnEveryByteAndPair) {
  const Iconv reference("UTF-8", "CP932");
  for (unsigned lead = 0; lead < 256; ++lead) {
    const std::string one(1, static_cast<char>(lead));
    ASSERT_EQ(DecodeCp932(one), reference(one)) << std::hex << lead;
    for (unsigned trail = 0; trail < 256; ++trail) {
      // Between two ASCII letters, so that a byte pair is also seen inside
      // a text and a lone lead byte before one.
      const std::string in = "a" + one + static_cast<char>(trail) + "z";
      ASSERT_EQ(DecodeCp932(in), reference(in)) << std::hex << lead << " " << trail;
    }
  }
}

TEST(Cp932, EncoderAgreesWithIconvOnEveryCharacter) {
  const Iconv reference("CP932", "UTF-8");
  for (char32_t c = 0; c < 0x110000; c += c < 0x10000 ? 1 : 0x1001) {
    std::string utf8;
    AppendUtf8(utf8, c);
    const std::string in = "a" + utf8 + "z";
    ASSERT_EQ(EncodeCp932(in), reference(in)) << std::hex << static_cast<unsigned>(c);
  }
  // Bytes that are not UTF-8: stray and missing continuation bytes, overlong
  // forms, encoded surrogates, beyond U+10FFFF, cut off at the end.
  const char* const malformed[] = {
      "\x80",
      "a\xBFz",
      "\xC0\x80",
      "\xC1\xBF",
      "\xE0\x80\x80",
      "\xE0\x9F\xBF",
      "\xED\xA0\x80",
      "\xED\xBF\xBF",
      "\xF0\x80\x80\x80",
      "\xF4\x90\x80\x80",
      "\xF8\x88\x80\x80\x80",
      "\xFE",
      "\xFF",
      "\xE3\x81",
      "a\xC3",
      "\xE3\x81z",
      "\xC3\xC3\xA9",
  };
  for (const char* in : malformed) {
    EXPECT_FALSE(reference(in)) << in;
    EXPECT_EQ(EncodeCp932(in), std::nullopt) << in;
  }
}

TEST(Cp932, AppendStopsAtTheFirstCharacterItCannotHold) {
  const struct {
    std::string text;
    size_t at;
    std::string written;
  } cases[] = {
      {"abc", std::string::npos, "abc"},
      {"あ😀い", 3, "\x82\xa0"},
      {"ab\xC3", 2, "ab"},
      {"", std::string::npos, ""},
  };
  for (const auto& c : cases) {
    std::string out = "<";
    EXPECT_EQ(AppendCp932(out, c.text), c.at) << c.text;
    EXPECT_EQ(out, "<" + c.written) << c.text;
  }
  EXPECT_EQ(CharacterAt("あ😀い", 3), "😀");
}

}  // namespace
}  // namespace kestrel
