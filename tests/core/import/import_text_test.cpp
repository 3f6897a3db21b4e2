// The text tools, the import text file's content and the export of the
// page texts.
#include "app/messages.h"
#include "core/import/import_text.h"

#include <gtest/gtest.h>

#include "core/scenario/columns.h"

namespace kestrel {
namespace {

TEST(ImportTextTools, CleanTheTextWithoutTouchingAnythingElse) {
  EXPECT_EQ(BreakAtFullStops("あ。い。"), "あ。\nい。\n");
  EXPECT_EQ(BreakAtFullStops(BreakAtFullStops("あ。い")), "あ。\n\nい");
  EXPECT_EQ(RemoveEmptyLines("A\n\n\nB"), "A\nB");
  EXPECT_EQ(RemoveEmptyLines("\nA\n \nB\n\n"), "\nA\n \nB\n");  // a leading break and a
                                                                // line of spaces stay
  EXPECT_EQ(RemoveSpaces("a b　c\u3000d"), "abcd");
  EXPECT_EQ(RemoveSpaces("ア゛"), "ア゛");  // only the two kinds of space go
}

TEST(ImportTextFile, ContentListsTheFlaggedLinesOfTheText) {
  BreakFlags flags(kMinImportBreaks, 0);
  flags[2] = flags[5] = 1;
  flags[20] = 1;  // beyond the text's 7 lines: not written
  EXPECT_EQ(ComposeImportTextFile("1\n2\n3\n4\n5\n6\n7", flags, 7),
            "2\r\n2,5,\r\n※※※上記の数値は改頁情報です※※※\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
  EXPECT_EQ(ComposeImportTextFile("", BreakFlags(23, 0), 0),
            "0\r\n\r\n※※※上記の数値は改頁情報です※※※\r\n\r\n");
}

TEST(ImportTextFile, ContentReadsBackToTheSameTextAndFlags) {
  const std::string texts[] = {"", "A", "A\nB", "A\n", "\n\nA\n\n", "長い行の文字列"};
  for (const std::string& text : texts) {
    BreakFlags flags(kMinImportBreaks, 0);
    flags[0] = 1;
    const auto file = ParseImportTextFile(ComposeImportTextFile(text, flags, 5));
    ASSERT_TRUE(file.ok()) << Message(file);
    EXPECT_EQ(file->text, text);
    EXPECT_EQ(file->flaggedLines, std::vector<int>{0});
  }
  // The list may be spread over several lines before the marker.
  const auto spread = ParseImportTextFile("3\r\n1,\r\n4,9,\r\n※※※上記の数値は改頁情報です※※※\r\nX");
  ASSERT_TRUE(spread.ok()) << Message(spread);
  EXPECT_EQ(spread->flaggedLines, (std::vector<int>{1, 4, 9}));
  EXPECT_EQ(spread->text, "X");
  // A count smaller than the list takes the first numbers and ignores the rest.
  const auto longer = ParseImportTextFile("2\r\n3,4,x,\r\n※※※上記の数値は改頁情報です※※※\r\nA");
  ASSERT_TRUE(longer.ok()) << Message(longer);
  EXPECT_EQ(longer->flaggedLines, (std::vector<int>{3, 4}));
  const auto none = ParseImportTextFile("0\r\n5,\r\n※※※上記の数値は改頁情報です※※※\r\nA");
  ASSERT_TRUE(none.ok()) << Message(none);
  EXPECT_TRUE(none->flaggedLines.empty());
}

TEST(ImportTextFile, MalformedContentIsRefused) {
  const char* bad[] = {
      "",
      "x\r\n\r\n※※※上記の数値は改頁情報です※※※\r\nA",  // no count
      "-1\r\n\r\n※※※上記の数値は改頁情報です※※※\r\nA",
      "1\r\n3,\r\nA\r\nB",                                 // no marker
      "2\r\n3,\r\n※※※上記の数値は改頁情報です※※※\r\nA",    // fewer numbers than said
      "1\r\nz,\r\n※※※上記の数値は改頁情報です※※※\r\nA",    // not a number
      "2\r\n3,,\r\n※※※上記の数値は改頁情報です※※※\r\nA",
  };
  for (const char* content : bad) {
    const auto file = ParseImportTextFile(content);
    EXPECT_FALSE(file.ok()) << content;
    EXPECT_FALSE(Message(file).empty());
  }
}

TEST(ImportTextFile, FlagsFromTheListIgnoreLinesBeyondTheText) {
  const BreakFlags flags = FlagsFromList({1, 4, 30}, 3);
  BreakFlags expected(kMinImportBreaks, 0);
  expected[1] = 1;
  EXPECT_EQ(flags, expected);
  EXPECT_EQ(FlagsFromList({30}, 40)[30], 1);
}

TEST(ExportPageTexts, PagesGiveLinesAndEmptyPagesNone) {
  Grid t(col::kPageColumns, 6);
  t.SetCell(col::kText, 0, "header");  // never a page
  t.SetCell(col::kText, 1, "A\\nB");
  t.SetCell(col::kText, 2, "");
  t.SetCell(col::kText, 3, " ");
  t.SetCell(col::kText, 4, "\\nC");
  t.SetCell(col::kText, 5, "D");
  EXPECT_EQ(ExportPageTexts(t), "A\nB\n\nC\nD");
  EXPECT_EQ(ExportPageTexts(Grid(col::kPageColumns, 2)), "");
}

}  // namespace
}  // namespace kestrel
