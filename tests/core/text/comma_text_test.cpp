// Comma text as the project files use it.
#include <gtest/gtest.h>

#include "core/text/comma_text.h"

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
    // Split in two at every place, and a byte at a time, the pieces give
    // the same lines.
    for (size_t cut = 0; cut <= c.text.size() + 1; ++cut) {
      LineSplitter splitter;
      std::vector<std::string> pieced;
      const auto keep = [&](std::string_view line) {
        pieced.emplace_back(line);
        return true;
      };
      if (cut <= c.text.size()) {
        splitter.Add(std::string_view(c.text).substr(0, cut), keep);
        splitter.Add(std::string_view(c.text).substr(cut), keep);
      } else {
        for (char ch : c.text) splitter.Add(std::string_view(&ch, 1), keep);
      }
      splitter.Finish(keep);
      EXPECT_EQ(pieced, c.lines) << c.text << " cut at " << cut;
    }
  }
}

TEST(Lines, ManyLinesWithOneKindOfLineEndAreSplitInOnePass) {
  // Searching for the other kind of line end from every line on would read
  // the rest of the text once per line: hours for a text of this size.
  for (const char* end : {"\r", "\n"}) {
    std::string text;
    const int count = 400000;
    for (int i = 0; i < count; ++i) text.append("line ").append(end);
    int lines = 0;
    ForEachLine(text, [&](std::string_view line) { lines += line == "line "; });
    EXPECT_EQ(lines, count);
    LineSplitter splitter;
    int pieced = 0;
    for (size_t at = 0; at < text.size(); at += 1 << 20) {
      splitter.Add(std::string_view(text).substr(at, 1 << 20), [&](std::string_view line) {
        pieced += line == "line ";
        return true;
      });
    }
    EXPECT_EQ(pieced, count);
  }
}

TEST(Lines, SplittingStopsWhenTheLineSaysSo) {
  LineSplitter splitter;
  std::vector<std::string> lines;
  const bool more = splitter.Add("a\nb\nc\n", [&](std::string_view line) {
    lines.emplace_back(line);
    return line != "b";
  });
  EXPECT_FALSE(more);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace kestrel
