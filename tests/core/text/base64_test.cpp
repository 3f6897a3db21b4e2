// Base64 against the standard's own examples and every byte value.
#include "core/text/base64.h"

#include <gtest/gtest.h>

#include "support/base64_decode.h"

namespace kestrel {
namespace {

TEST(Base64, EncodesTheStandardExamples) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Base64(bytes), text) << bytes;
}

TEST(Base64, HighBytesAndBothSpecialCharactersRoundTrip) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  for (size_t cut : {size_t{254}, size_t{255}, size_t{256}}) {
    const std::string text = Base64(bytes.substr(0, cut));
    EXPECT_EQ(testing::DecodeBase64(text), bytes.substr(0, cut)) << cut;
  }
  EXPECT_EQ(Base64("\xFB\xFF"), "+/8=");
}

}  // namespace
}  // namespace kestrel
