// The display-line rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text/display_lines.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(DisplayLines, BreaksAndWrapping) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string full = Repeat("あ", 26);  // 52 cells
  const Case cases[] = {
      {"", {}},
      {"abc", {"abc"}},
      {"abc\n", {"abc"}},          // a final break adds no line
      {"a\n\nb", {"a", "", "b"}},  // an empty line of its own
      {"a\n\n", {"a", ""}},
      {"a\r\nb", {"a", "b"}},
      {full + "い", {full, "い"}},
      {Repeat("あ", 25) + "いﾞう", {Repeat("あ", 25), "いﾞう"}},  // 2 + 1 cells do not fit in 2
      {Repeat("あ", 24) + "いﾞう", {Repeat("あ", 24) + "いﾞ", "う"}},
      {full + "　い", {full + "　", "い"}},                          // the ideographic space hangs
      {Repeat("あ", 25) + "a" + "い", {Repeat("あ", 25) + "a", "い"}},
      {"漢字\tかな\nカナ", {"漢字\tかな", "カナ"}},
      {Repeat("a", 51) + "あ", {Repeat("a", 51), "あ"}},           // 2 cells do not fit in 1
      {Repeat("a", 52) + "   b", {Repeat("a", 52) + "   ", "b"}},  // spaces hang
      {full + "\u3000x", {full + "\u3000", "x"}},
      {Repeat("a", 51) + "ｶﾞ", {Repeat("a", 51), "ｶﾞ"}},  // the sound mark stays with ｶ
      {Repeat("ｱ", 52) + "ﾞ", {Repeat("ｱ", 51), "ｱﾞ"}},
      {Repeat("a", 104), {Repeat("a", 52), Repeat("a", 52)}},
      // Sound marks after a hanging space hang with it.
      {Repeat("a", 52) + " ﾞb", {Repeat("a", 52) + " ﾞ", "b"}},
      // A tab that starts within the cells stays and ends the line; one that
      // would start past them (after a hanging space) begins the next line.
      {Repeat("a", 52) + "\t b", {Repeat("a", 52) + "\t", " b"}},
      {Repeat("a", 51) + "\t b", {Repeat("a", 51) + "\t ", "b"}},
      {Repeat("a", 52) + " \tb", {Repeat("a", 52) + " ", "\tb"}},
      {Repeat("a", 52) + "\t\n", {Repeat("a", 52) + "\t"}},
      {Repeat("a", 52) + "\tﾞ", {Repeat("a", 52) + "\t", "ﾞ"}},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayLines(c.text), c.lines) << c.text;
}

// The cells of a character come from its CP932 bytes; the kana, kanji and
// full-width forms from U+3000 up to the half-width katakana are answered
// without the table, which must agree.
TEST(DisplayLines, CellsOfCharactersFollowTheirBytes) {
  for (char32_t c = 0x3000; c < 0xFF61; ++c) {
    ASSERT_NE(Cp932CharBytes(c), 1) << static_cast<unsigned>(c);
  }
  const struct {
    std::string character;
    int cells;
  } cases[] = {{"a", 1}, {"¥", 1}, {"‾", 1}, {"ｱ", 1}, {"é", 2}, {"あ", 2}, {"漢", 2}, {"Ａ", 2}};
  for (const auto& c : cases) {
    // Just over a line of them: the last one starts the next line.
    const int perLine = kDisplayLineCells / c.cells;
    EXPECT_EQ(DisplayLines(Repeat(c.character, perLine + 1)),
              (std::vector<std::string>{Repeat(c.character, perLine), c.character}))
        << c.character;
  }
}

TEST(DisplayLines, FirstLinesAreTheLinesOfTheWholeText) {
  const std::string texts[] = {"", "a", Repeat("あ", 80) + "\n\nb\n" + Repeat("x", 200) + "\n",
                               Repeat("a", 52) + "\t" + Repeat("b", 60) + "\r\nc"};
  for (const std::string& text : texts) {
    const auto all = DisplayLineSpans(text);
    for (size_t most = 0; most <= all.size() + 1; ++most) {
      const auto first = FirstDisplayLineSpans(text, most);
      ASSERT_EQ(first.size(), std::min(most, all.size())) << text;
      for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].begin, all[i].begin) << text << " line " << i;
        EXPECT_EQ(first[i].end, all[i].end) << text << " line " << i;
      }
    }
  }
}

TEST(DisplayLines, CaretLine) {
  const std::string text = Repeat("a", 52) + "bc\nd\n";
  EXPECT_EQ(DisplayLineAt(text, 0), 0);
  EXPECT_EQ(DisplayLineAt(text, 51), 0);
  EXPECT_EQ(DisplayLineAt(text, 52), 1);           // a caret on the wrap point starts the next line
  EXPECT_EQ(DisplayLineAt(text, 54), 1);           // end of "bc"
  EXPECT_EQ(DisplayLineAt(text, 55), 2);           // on "d"
  EXPECT_EQ(DisplayLineAt(text, text.size()), 3);  // after the final break
  EXPECT_EQ(DisplayLineAt("", 0), 0);
}

}  // namespace
}  // namespace kestrel
