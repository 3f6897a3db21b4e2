// Integer text.
#include <gtest/gtest.h>

#include "core/text/numbers.h"

namespace kestrel {
namespace {

TEST(Numbers, StrictReading) {
  EXPECT_EQ(TextToInt("0"), 0);
  EXPECT_EQ(TextToInt("16777215"), 16777215);
  EXPECT_EQ(TextToInt("-12"), -12);
  EXPECT_EQ(TextToInt("+7"), 7);
  for (const char* bad : {"", " ", "1 ", " 1", "1.5", "abc", "-", "0x10", "99999999999"}) {
    EXPECT_FALSE(TextToInt(bad)) << '"' << bad << '"';
  }
}

TEST(Numbers, Writing) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-5), "-5");
  EXPECT_EQ(TenthsToText(25), "2.5");
  EXPECT_EQ(TenthsToText(10), "1");
  EXPECT_EQ(TenthsToText(5), "0.5");
  EXPECT_EQ(TenthsToText(0), "0");
}

}  // namespace
}  // namespace kestrel
