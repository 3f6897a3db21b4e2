// A whole import session on the form, as an author plays it: a long pasted
// Japanese text with wrapped and empty lines, breaks set, toggled and moved,
// the import, the export back, the import text file and the project file.
// After each step the stores are checked against the text's display lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "core/scenario/columns.h"
#include "support/form_fixture.h"
#include "core/text/display_lines.h"

namespace kestrel {
namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

// Some three hundred source lines: short ones, lines wrapped over two or
// three display lines, blank lines, half- and full-width spaces, a few
// ASCII words and half-width kana with sound marks.
std::string SessionText() {
  const std::string pieces[] = {"吾輩は猫である。",
                                "名前はまだ無い。",
                                "　どこで生れたか",
                                "とんと見当がつかぬ。",
                                "ﾃﾞｰﾀ ",
                                "Kestrel page ",
                                "何でも薄暗いじめじめした所で",
                                "ニャーニャー泣いていた事だけは記憶している。"};
  std::string text;
  for (int i = 0; i < 300; ++i) {
    if (i % 7 == 3) {
      text += "\n";  // an empty line
      continue;
    }
    const int length = 1 + (i * 5) % 13;
    for (int k = 0; k < length; ++k) text += pieces[(i + k) % 8];
    if (i + 1 < 300) text += "\n";
  }
  return text;
}

struct ImportSession : testing::FormFixture {
  ImportTab& tab = form.importTab;
  Grid& t = form.project.EditPage();
  ImportSession() { form.SetImportSheet(); }

  std::vector<int> Flagged() const {
    std::vector<int> out;
    for (size_t i = 0; i < tab.importBreaks.size(); ++i) {
      if (tab.importBreaks[i] == 1) out.push_back(static_cast<int>(i));
    }
    return out;
  }
  // Puts the caret at the start of display line `line` of the import view.
  void CaretOnLine(int line) {
    const auto spans = DisplayLineSpans(tab.ImportTxt.Text(), tab.ImportTxt.WrapCells());
    tab.ImportTxt.SetSelection(spans[line].begin, 0);
    ASSERT_EQ(tab.ImportTxt.CaretLine(), line);
  }
};

TEST_F(ImportSession, PasteBreakImportExportSaveAndReopen) {
  t.SetCell(col::kBgp, 1, "room");
  t.SetCell(col::kBgpAct, 1, "フェードイン");
  t.SetCell(col::kBgm, 1, "theme");
  t.SetCell(col::kBgmAct, 1, "フェードアウト");
  t.SetCell(col::kText, 1, "まえがき");
  const std::string source = SessionText();

  // Paste.
  tab.ImportTxt.SetFocused(true);
  tab.ImportTxt.UserSetText(source);
  ASSERT_EQ(tab.ImportTxt.Text(), source);
  tab.importTimer.Tick();
  const auto spans = DisplayLineSpans(source);
  const int lines = static_cast<int>(spans.size());
  ASSERT_GT(lines, 300);  // long lines wrapped
  EXPECT_EQ(static_cast<int>(tab.importBreaks.size()), lines);
  EXPECT_TRUE(tab.importButton.Enabled());

  // Breaks at the paragraph ends, then a few by hand.
  tab.SetBreakButton.Click();
  std::vector<int> flagged = Flagged();
  ASSERT_FALSE(flagged.empty());
  for (int line : flagged) {
    EXPECT_TRUE(line + 1 < lines && source[spans[line].end] == '\n') << line;
    EXPECT_NE(spans[line + 1].begin, spans[line + 1].end) << line;  // next line not blank
  }
  // A line that the view wrapped: a break at its wrap point splits it.
  int wrapped = -1;
  for (int i = 0; i + 1 < lines; ++i) {
    if (spans[i].end == spans[i + 1].begin && tab.importBreaks[i] == 0 &&
        tab.importBreaks[i + 1] == 0) {
      wrapped = i;
      break;
    }
  }
  ASSERT_GE(wrapped, 0);
  CaretOnLine(wrapped);
  form.Run(Command::ImportPointShortCut);
  EXPECT_EQ(tab.importBreaks[wrapped], 1);
  // Scrolled down, the markers show the flags of the visible lines.
  tab.ImportTxt.SetFirstVisibleLine(100);
  tab.importTimer.Tick();
  for (int n = 0; n < kImportVisibleLines; ++n) {
    EXPECT_EQ(tab.ImportLines[n].Visible(), tab.importBreaks[100 + n] == 1) << n;
  }
  tab.ImportButtons[4].Click();  // toggles line 104
  const bool flag104 = tab.importBreaks[104] == 1;
  tab.importTimer.Tick();
  EXPECT_EQ(tab.ImportLines[4].Visible(), flag104);
  // Move the breaks below line 200 one down, and back up again.
  const BreakFlags before = tab.importBreaks;
  CaretOnLine(200);
  tab.DownPageLineButton.Click();
  EXPECT_EQ(tab.importBreaks[200], 0);
  for (int i = 201; i < lines; ++i) EXPECT_EQ(tab.importBreaks[i], before[i - 1]) << i;
  CaretOnLine(201);
  tab.UpPageLineButton.Click();
  for (int i = 0; i + 1 < lines; ++i) {
    if (i != 199 || before[199] == 0) EXPECT_EQ(tab.importBreaks[i], before[i]) << i;
  }
  tab.importBreaks[lines - 1] = 0;
  tab.importBreaks[150] = 1;
  const BreakFlags chosen = tab.importBreaks;
  flagged = Flagged();

  // Save the import text with its flags, and load it back.
  platform.saveAnswers.push_back(folder / "scene");
  tab.Button7.Click();
  ASSERT_TRUE(platform.messages.empty());
  tab.Reset();
  platform.openAnswers.push_back(folder / "scene.txt");
  tab.Button6.Click();
  ASSERT_TRUE(platform.messages.empty());
  EXPECT_EQ(tab.ImportTxt.Text(), source);
  EXPECT_EQ(Flagged(), flagged);
  EXPECT_EQ(tab.importBreaks, chosen);

  // Import.
  tab.spaceCheckBox.SetChecked(false);
  tab.importButton.Click();
  ASSERT_TRUE(platform.messages.empty());
  // A page ends at a flag, where the text window's four lines are full,
  // and at the last line.
  std::vector<int> ends;
  for (int i = 0, held = 0; i < lines; ++i) {
    ++held;
    if (i == lines - 1 || std::binary_search(flagged.begin(), flagged.end(), i) || held == 4) {
      ends.push_back(i);
      held = 0;
    }
  }
  const int pages = static_cast<int>(ends.size());
  ASSERT_GT(pages, static_cast<int>(flagged.size()) + 1) << "the text has stretches too long";
  ASSERT_EQ(t.RowCount(), 2 + pages);
  EXPECT_EQ(t.Cell(col::kPageCount, 1), std::to_string(1 + pages));
  EXPECT_EQ(form.navigation.jumpBar.Max(), 1 + pages);
  EXPECT_EQ(form.Row(), 2);
  EXPECT_EQ(form.PageTop(), 2);
  EXPECT_EQ(tab.ImportTxt.Text(), "");
  EXPECT_TRUE(Flagged().empty());
  // Every page holds exactly the display lines of its stretch, lined up as
  // the view showed them.
  int from = 0;
  std::string joined;
  for (int k = 0; k < pages; ++k) {
    const int row = 2 + k;
    const int to = ends[k];
    EXPECT_EQ(t.Cell(col::kPage, row), std::to_string(2 + k));
    EXPECT_EQ(t.Cell(col::kSection, row), "1");
    EXPECT_EQ(t.Cell(col::kSectionCount, row), "1");
    EXPECT_EQ(t.Cell(col::kSectionPoints, row), "0");
    EXPECT_EQ(t.Cell(col::kBgp, row), "room");
    EXPECT_EQ(t.Cell(col::kBgpAct, row), "キープ");
    EXPECT_EQ(t.Cell(col::kBgm, row), "");
    EXPECT_EQ(t.Cell(col::kBgmAct, row), "");
    const std::string page = Replace(t.Cell(col::kText, row), "\\n", "\n");
    std::vector<std::string> expected;
    std::string expectedText;
    for (int i = from; i <= to; ++i) {
      expected.push_back(source.substr(spans[i].begin, spans[i].end - spans[i].begin));
      expectedText += expected.back();
      if (i < to && source[spans[i].end] == '\n') expectedText += '\n';
    }
    EXPECT_EQ(page, expectedText) << "page " << k;
    // A page that ends with a blank line keeps it as a final break, which
    // adds no display line of its own.
    while (!expected.empty() && expected.back().empty() && (page.empty() || page.back() == '\n')) {
      expected.pop_back();
      if (!page.empty()) break;
    }
    EXPECT_EQ(DisplayLines(page), expected) << "page " << k;
    joined += page;
    if (k + 1 < pages && source[spans[to].end] == '\n') joined += '\n';
    from = to + 1;
  }
  EXPECT_EQ(joined + (source.back() == '\n' ? "\n" : ""), source);
  EXPECT_EQ(form.editor.MainTxt.Text(), Replace(t.Cell(col::kText, 2), "\\n", "\n"));

  // Export back: the page texts one after another.
  tab.exportButton.Click();
  std::string exported;
  exported += "まえがき";
  for (int k = 0; k < pages; ++k) {
    const std::string page = Replace(t.Cell(col::kText, 2 + k), "\\n", "\n");
    if (!page.empty()) exported += "\n" + page;
  }
  EXPECT_EQ(tab.ImportTxt.Text(), exported);
  EXPECT_TRUE(Flagged().empty());

  // Save the project and open it again: the pages are there as imported.
  const Grid imported = t;
  form.SetMainSheet();
  platform.saveAnswers.push_back(folder / "story.kps");
  form.Run(Command::SaveAs);
  ASSERT_TRUE(platform.messages.empty()) << platform.MessageTexts()[0];
  form.ResetData();
  platform.openAnswers.push_back(folder / "story.kps");
  form.projectFiles.LoadData();
  ASSERT_TRUE(platform.messages.empty());
  ASSERT_EQ(t.RowCount(), imported.RowCount());
  for (int row = 1; row < t.RowCount(); ++row) {
    for (int c : {col::kText, col::kPage, col::kBgp, col::kBgpAct, col::kSection}) {
      EXPECT_EQ(t.Cell(c, row), imported.Cell(c, row)) << row << "," << c;
    }
  }
}

}  // namespace
}  // namespace kestrel
