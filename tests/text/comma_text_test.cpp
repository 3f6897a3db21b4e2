// Comma text as the project files use it.
#include <gtest/gtest.h>

#include "text/comma_text.h"

namespace kestrel {
namespace {

TEST(CommaTextWrite, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(WriteCommaText({"a", "", "b"}), "a,,b");
  EXPECT_EQ(WriteCommaText({"a b", "x,y", "say \"hi\"", "tab\there"}),
            "\"a b\",\"x,y\",\"say \"\"hi\"\"\",\"tab\there\"");
  EXPECT_EQ(WriteCommaText({"改行\\nあり", "16777215"}), "改行\\nあり,16777215");
}

TEST(CommaTextRead, FollowsTheReadingRule) {
  struct Case {
    const char* line;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {"a,,b", {"a", " ", "b", ""}},
      {"a,b,", {"a", "b", " ", ""}},
      {"  a , b ", {"a", "b", "", ""}},
      {"a b,c", {"a", "b", "c", ""}},  // an unquoted blank splits items
      {"\"a b\",\"x,y\"", {"a b", "x,y", "", ""}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\"", "", "", ""}},
      {"\"\",x", {" ", "x", "", ""}},  // an empty item reads as one space
      {"\"ab\"cd", {"ab", "cd", "", ""}},
      {"\"open", {"open", "", "", ""}},
      {"1,2,3,4,5,6", {"1", "2", "3", "4"}},  // surplus items dropped
      {"", {"", "", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadCommaText(c.line, 4), c.cells) << c.line;
}

TEST(CommaText, RoundTripsCellsThatAreNotSingleSpaces) {
  const std::vector<std::string> cells = {"",        "a b", "\"", ",", "背景,画",
                                          "x\"y\"z", "1",   "",   "",  "end"};
  auto back = ReadCommaText(WriteCommaText(cells), cells.size());
  for (auto& cell : back) {
    if (cell == " ") cell.clear();
  }
  EXPECT_EQ(back, cells);
}

TEST(Lines, EveryKindOfLineEndEndsOneLine) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"\n\n", {"", ""}},
      {"\r\r\n\n", {"", "", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {"x\r", {"x"}},
      {std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    ForEachLine(c.text, [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

}  // namespace
}  // namespace kestrel
