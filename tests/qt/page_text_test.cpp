// The page-text boxes show exactly the display lines of the rule in
// core/text/display_lines.h: the real widget lays a varied corpus out and its
// lines are compared with the rule's.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <random>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "qt/binders.h"
#include "qt/page_text.h"
#include "qt/page_text_layout.h"
#include "qt/qt_text.h"
#include "core/text/display_lines.h"
#include "core/text/sjis.h"
#include "core/text/utf8.h"

namespace kestrel::testing {
namespace {

using qt::ToQ;
using qt::ToUtf8;

// With Qt's layout (the import view) and with the page text's own (the
// editor).
class PageTextTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    model.SetWrapCells(kDisplayLineCells);
    edit = new QTextEdit;
    edit->resize(573, 457);
    qt::ConfigurePageTextEdit(edit);
    if (GetParam()) new qt::PageTextLayout(edit->document());
    qt::BindTextEdit(edit, model, qt::kPageTextLineHeight);
    edit->show();
  }
  void TearDown() override { delete edit; }

  // The display lines as the widget lays them out. The widget always has a
  // last block; when it is empty it is no display line (the text is empty
  // or ends with a line break).
  std::vector<std::string> WidgetLines() const {
    QTextDocument* doc = edit->document();
    doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    std::vector<std::string> lines;
    double top = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
      if (b == doc->lastBlock() && b.text().isEmpty()) break;
      const QTextLayout* layout = b.layout();
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // Every display line sits on the 21 px grid the markers assume.
        // (Qt centres the glyphs in the fixed height: a constant offset.)
        const double y = layout->position().y() + line.y();
        if (lines.empty()) top = y;
        EXPECT_EQ(y - top, qt::kPageTextLineHeight * static_cast<double>(lines.size()))
            << "display line " << lines.size();
        lines.push_back(ToUtf8(b.text().mid(line.textStart(), line.textLength())));
      }
    }
    return lines;
  }

  // Shows `text` and compares; the text is normalised as every entered text is.
  void ExpectSameLines(const std::string& raw, const std::string& what) {
    const auto text = NormalizeCp932(raw);
    ASSERT_TRUE(text) << what;
    model.SetText(*text);
    ASSERT_EQ(ToUtf8(edit->toPlainText()), *text) << what;
    EXPECT_EQ(WidgetLines(), DisplayLines(*text)) << what << "\n[" << *text << "]";
  }

  TextBox model;
  QTextEdit* edit = nullptr;
};

std::string Repeat(const std::string& unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

TEST_P(PageTextTest, HandPickedTextsWrapAsTheRuleSays) {
  const std::string a51 = Repeat("a", 51), a52 = Repeat("a", 52), k26 = Repeat("あ", 26);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"one short line", "こんにちは、世界。"},
      {"final line break", "一行目\n"},
      {"only line breaks", "\n\n\n"},
      {"empty lines between", "a\n\n\nb"},
      {"exactly 52 cells", a52},
      {"53 cells", a52 + "b"},
      {"26 double-byte", k26 + "い"},
      {"double-byte on the last cell", a51 + "あ"},
      {"spaces hang", a52 + "     b"},
      {"a space on cell 52", a51 + " b"},
      {"ideographic spaces hang", k26 + "\u3000\u3000い"},
      {"ideographic space on cell 51", a51 + "\u3000い"},
      {"tab past the cells ends the line", a52 + "\tb"},
      {"space after an overflowing tab", a52 + "\t b"},
      {"tab after a hanging space", a52 + " \tb"},
      {"tab on cell 52 then spaces", a51 + "\t   b"},
      {"tabs in a line", "a\tb\t\tc" + Repeat("\t", 60) + "d"},
      {"tab after an odd column", "abc\tあ\tい" + Repeat("\tx", 30)},
      {"sound marks stay", a51 + "ｶﾞ" + "ﾊﾟ"},
      {"sound mark on cell 52", a51 + "ﾞ" + "a"},
      {"sound mark after a space", a52 + " ﾞa"},
      {"sound mark at a line start", "ﾞ\nﾟﾟa"},
      {"half-width katakana", Repeat("ｱｲｳｴｵｶﾞｷﾞ", 10)},
      {"box drawing", Repeat("─│┌┐└┘├┤┬┴┼━┃┏┓┗┛┣┫┳┻╋", 5)},
      {"long mixed", Repeat("The quick brown fox 素早い茶色の狐が ", 12)},
      {"words of ASCII", Repeat("word ", 30)},
      {"n-ary summation without a glyph", Repeat("∑", 30)},
      {"user-defined area", Repeat("\uE000\uE001", 15)},
      {"full-width ASCII and yen", Repeat("ＡＢＣ￥¥\\~", 12)},
  };
  for (const auto& c : cases) ExpectSameLines(c.text, c.what);
}

// Random texts over the characters page texts hold.
TEST_P(PageTextTest, RandomTextsWrapAsTheRuleSays) {
  const std::vector<std::string> pool = {
      "a",  "Z",  "0",  "~",  "!",      "(",  " ",  " ",  " ",  "\u3000", "\t", "\n",
      "\n", "あ", "ン", "漢", "字",     "、", "。", "「", "」", "ー",     "…",  "―",
      "ｱ",  "ｶ",  "ﾊ",  "ｰ",  "ﾞ",      "ﾟ",  "｡",  "─",  "┃",  "╋",      "┠",  "Ａ",
      "１", "∑",  "①",  "Ⅹ",  "\uE000", "α",  "Я",  "※",  "¥",  "‾"};
  std::mt19937 random(20240601);
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
  std::uniform_int_distribution<int> length(0, 400);
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    const int count = length(random);
    // Runs make long lines and runs of spaces likely.
    for (int i = 0; i < count; ++i) {
      const std::string& unit = pool[pick(random)];
      const int run = (random() % 8 == 0) ? 1 + random() % 12 : 1;
      for (int r = 0; r < run; ++r) text += unit;
    }
    ExpectSameLines(text, "random text " + std::to_string(n));
    if (HasFailure()) break;
  }
}

TEST_P(PageTextTest, TypedLinesKeepTheFixedLineHeight) {
  model.SetText("一行目");
  edit->setFocus();
  QTextCursor cursor = edit->textCursor();
  cursor.movePosition(QTextCursor::End);
  edit->setTextCursor(cursor);
  edit->insertPlainText("\n二行目\n三行目");
  EXPECT_EQ(model.Text(), "一行目\n二行目\n三行目");
  WidgetLines();  // checks the height of every block
  edit->undo();
  EXPECT_EQ(model.Text(), "一行目");
  WidgetLines();
}

INSTANTIATE_TEST_SUITE_P(Layouts, PageTextTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Own" : "Qts"; });

}  // namespace
}  // namespace kestrel::testing
