// The import tab on the form: the import into the page table, the flag
// commands and their conditions, the timer, the text tools, the import text
// file and Save on the import tab.
#include <gtest/gtest.h>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "core/scenario/columns.h"
#include "core/scenario/page_operations.h"
#include "core/scenario/sections.h"
#include "support/form_fixture.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

struct ImportForm : testing::FormFixture {
  ImportTab& tab = form.importTab;
  ImportForm() { form.SetImportSheet(); }
  void Type(const std::string& text) {
    tab.ImportTxt.SetFocused(true);
    tab.ImportTxt.UserSetText(text);
  }
  void Caret(size_t at) { tab.ImportTxt.SetSelection(at, 0); }
  std::vector<int> Flagged() const {
    std::vector<int> out;
    for (size_t i = 0; i < tab.importBreaks.size(); ++i) {
      if (tab.importBreaks[i] == 1) out.push_back(static_cast<int>(i));
    }
    return out;
  }
  std::string Sjis(const std::string& utf8) { return *EncodeCp932(utf8); }
};

TEST_F(ImportForm, ImportAppendsPagesAndShowsTheFirstOfThem) {
  Grid& t = form.project.EditPage();
  t.SetCell(col::kBgp, 1, "sky");
  t.SetCell(col::kBgpAct, 1, "カットイン");
  t.SetCell(col::kText, 1, "first");
  Type("AB\nCD\nEF");
  tab.importTimer.Tick();
  EXPECT_TRUE(tab.importButton.Enabled());
  Caret(0);
  form.Run(Command::ImportPointShortCut);  // flag on line 0
  EXPECT_EQ(Flagged(), std::vector<int>{0});
  EXPECT_TRUE(tab.ImportLines[0].Visible());

  tab.importButton.Click();
  ASSERT_EQ(t.RowCount(), 4);
  EXPECT_EQ(t.Cell(col::kText, 2), "\\nAB");  // the blank first line is on at start
  EXPECT_EQ(t.Cell(col::kText, 3), "\\nCD\\nEF");
  EXPECT_EQ(t.Cell(col::kPage, 2), "2");
  EXPECT_EQ(t.Cell(col::kPage, 3), "3");
  EXPECT_EQ(t.Cell(col::kPageCount, 1), "3");
  EXPECT_EQ(t.Cell(col::kBgp, 3), "sky");
  EXPECT_EQ(t.Cell(col::kBgpAct, 3), "キープ");
  EXPECT_EQ(form.Row(), 2);
  EXPECT_EQ(form.PageTop(), 2);
  EXPECT_EQ(form.editor.MainTxt.Text(), "\nAB");
  EXPECT_EQ(form.navigation.maxPageLabel.Caption(), "3");
  EXPECT_EQ(form.navigation.jumpBar.Max(), 3);
  EXPECT_EQ(tab.ImportTxt.Text(), "");
  EXPECT_TRUE(Flagged().empty());
  EXPECT_FALSE(tab.ImportLines[0].Visible());
  tab.importTimer.Tick();
  EXPECT_FALSE(tab.importButton.Enabled());
}

// Lines the flags leave together beyond what the text window shows go on
// to the next page, and the status bar says where: four lines with the
// blank first one, ten in the 10-line layout.
TEST_F(ImportForm, APageNeverHoldsMoreLinesThanTheWindowShows) {
  Grid& t = form.project.EditPage();
  Type("1\n2\n3\n4\n5\n6\n7");
  tab.importButton.Click();
  ASSERT_EQ(t.RowCount(), 5);
  EXPECT_EQ(t.Cell(col::kText, 2), "\\n1\\n2\\n3");
  EXPECT_EQ(t.Cell(col::kText, 3), "\\n4\\n5\\n6");
  EXPECT_EQ(t.Cell(col::kText, 4), "\\n7");
  EXPECT_EQ(form.status.Text(), "4 行を超える分を次のページに送りました（ページ 2, 3）");
  form.Undo();
  EXPECT_EQ(t.RowCount(), 2);

  // Ten lines, the blank one counted.
  t.SetCell(col::kTxtType, 0, "1");
  tab.spaceCheckBox.SetChecked(false);
  Type("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11");
  tab.importButton.Click();
  ASSERT_EQ(t.RowCount(), 4);
  EXPECT_EQ(t.Cell(col::kText, 2), "1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10");
  EXPECT_EQ(t.Cell(col::kText, 3), "11");
  EXPECT_EQ(form.status.Text(), "10 行を超える分を次のページに送りました（ページ 2）");
}

// Undoing an import gives the view back the text and the flags it took;
// right after the tab switch, Ctrl+Z is the project's, not the view's.
TEST_F(ImportForm, UndoingAnImportGivesTheViewItsTextBack) {
  Type("AB\nCD\nEF");
  Caret(0);
  form.Run(Command::ImportPointShortCut);
  tab.importButton.Click();
  ASSERT_EQ(form.mainDataGrid.RowCount(), 4);
  EXPECT_EQ(form.project.Journal().UndoLabel(), "インポート");
  form.SetMainSheet();
  tab.ImportTxt.SetFocused(true);  // the import view held the focus before
  form.SetImportSheet();
  EXPECT_FALSE(form.TextUndoHasFocus());
  form.Run(Command::Undo);
  EXPECT_EQ(form.mainDataGrid.RowCount(), 2);
  EXPECT_EQ(tab.ImportTxt.Text(), "AB\nCD\nEF");
  EXPECT_EQ(Flagged(), std::vector<int>{0});
  EXPECT_TRUE(tab.ImportLines[0].Visible());
  EXPECT_TRUE(tab.importButton.Enabled());
  form.Run(Command::Redo);
  EXPECT_EQ(form.mainDataGrid.RowCount(), 4);
  EXPECT_EQ(tab.ImportTxt.Text(), "");
  EXPECT_TRUE(Flagged().empty());
}

TEST_F(ImportForm, ParagraphBreaksThenImport) {
  tab.spaceCheckBox.SetChecked(false);
  Type("A\n\nB\nC");
  tab.SetBreakButton.Click();
  EXPECT_EQ(Flagged(), std::vector<int>{1});
  tab.importButton.Click();
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 2), "A\\n");
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 3), "B\\nC");
}

TEST_F(ImportForm, ABackslashNInTheSourceIsRefusedBeforeAnythingChanges) {
  // Stored as is, the pair would read back as a line break of the page.
  Type("C:\\new\nfile");
  tab.importTimer.Tick();
  tab.importBreaks[0] = 1;
  const Grid before = form.mainDataGrid;
  tab.importButton.Click();
  EXPECT_EQ(form.mainDataGrid, before);
  EXPECT_EQ(tab.ImportTxt.Text(), "C:\\new\nfile");
  EXPECT_EQ(tab.importBreaks[0], 1);
  EXPECT_EQ(platform.MessageTexts(), std::vector<std::string>{"\\n は使用できません"});
}

TEST_F(ImportForm, ABackslashBeforeALineBreakArrivesAsTyped) {
  // Not a pair in the source, but next to the stored break it makes one.
  tab.spaceCheckBox.SetChecked(false);
  Type("C:\\\nnew\\");
  tab.importButton.Click();
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(form.editor.MainTxt.Text(), "C:\\\nnew\\");
  form.SetMainSheet();
  form.navigation.PushRightPage();
  form.navigation.PushLeftPage();
  EXPECT_EQ(form.editor.MainTxt.Text(), "C:\\\nnew\\");
}

TEST_F(ImportForm, AltEnterNeedsTheFocusAndTheImportTab) {
  Type("A\nB");
  tab.ImportTxt.SetFocused(false);
  form.Run(Command::ImportPointShortCut);
  EXPECT_TRUE(Flagged().empty());
  tab.ImportTxt.SetFocused(true);
  form.SetMainSheet();
  form.Run(Command::ImportPointShortCut);
  EXPECT_TRUE(Flagged().empty());
  form.SetImportSheet();
  tab.ImportTxt.SetFocused(true);  // the author clicks into the view
  Caret(2);  // on line 1
  form.Run(Command::ImportPointShortCut);
  EXPECT_EQ(Flagged(), std::vector<int>{1});
  form.Run(Command::ImportPointShortCut);
  EXPECT_TRUE(Flagged().empty());
}

TEST_F(ImportForm, MarkersAndButtonsFollowTheFirstVisibleLine) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line\n";
  Type(text);
  tab.importTimer.Tick();
  EXPECT_EQ(tab.importBreaks.size(), 40u);
  tab.ImportTxt.SetFirstVisibleLine(10);
  tab.ImportButtons[2].Click();  // line 12
  EXPECT_EQ(Flagged(), std::vector<int>{12});
  tab.importTimer.Tick();
  for (int n = 0; n < kImportVisibleLines; ++n) EXPECT_EQ(tab.ImportLines[n].Visible(), n == 2);
  tab.ImportTxt.SetFirstVisibleLine(12);
  tab.importTimer.Tick();
  EXPECT_TRUE(tab.ImportLines[0].Visible());

  // Flags belong to line numbers: a shorter text keeps the remaining ones.
  Type("short\ntext");
  tab.importTimer.Tick();
  EXPECT_EQ(tab.importBreaks.size(), 23u);
  EXPECT_EQ(Flagged(), std::vector<int>{12});

  // Another tab stops the timer at its next tick.
  form.MainPage.SetIndex(kMainSheet);
  tab.importTimer.Tick();
  EXPECT_FALSE(tab.importTimer.Enabled());
}

TEST_F(ImportForm, SectionPointsFromThePageTextOnlyInTenLineDisplay) {
  form.editor.MainTxt.UserSetText("A\nB\n\nC");
  ASSERT_FALSE(form.options.TenLineText());
  form.Run(Command::MainTxtBreakLine);
  for (auto& line : form.navigation.Lines) EXPECT_FALSE(line.Visible());

  form.options.txtTypeRadio.UserSelect(1);
  form.navigation.SetMark(8, true);
  form.Run(Command::MainTxtBreakLine);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(form.navigation.Lines[i].Visible(), i < 3) << i;
}

TEST_F(ImportForm, ToolsAndClearLeaveOrResetTheFlags) {
  Type("あ。い\n\n\nう");
  tab.importTimer.Tick();
  tab.importBreaks[0] = 1;
  tab.importBreaks[22] = 1;
  tab.ExchangePeriodButton.Click();
  EXPECT_EQ(tab.ImportTxt.Text(), "あ。\nい\n\n\nう");
  tab.DeleteBreakSpaceButton.Click();
  EXPECT_EQ(tab.ImportTxt.Text(), "あ。\nい\nう");
  EXPECT_EQ(Flagged(), (std::vector<int>{0, 22}));
  tab.ClearPointButton.Click();
  EXPECT_TRUE(Flagged().empty());
}

TEST_F(ImportForm, ExportReplacesTheTextByThePageTexts) {
  Grid& t = form.project.EditPage();
  t.SetCell(col::kText, 1, "one\\ntwo");
  Type("old");
  tab.importTimer.Tick();
  tab.importBreaks[0] = 1;
  tab.exportButton.Click();
  EXPECT_EQ(tab.ImportTxt.Text(), "one\ntwo");
  EXPECT_TRUE(Flagged().empty());
}

TEST_F(ImportForm, SavedFileLoadsBackWithItsFlags) {
  Type("1\n2\n3\n4\n5\n6\n7\nあ");
  tab.importTimer.Tick();
  tab.importBreaks[2] = tab.importBreaks[5] = 1;
  platform.saveAnswers.push_back(folder / "scene");
  tab.Button7.Click();
  const std::string expected =
      "2\r\n2,5,\r\n※※※上記の数値は改頁情報です※※※\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nあ\r\n";
  EXPECT_EQ(folder.Read("scene.txt"), Sjis(expected));
  EXPECT_EQ(tab.OpenTxtDialogFileName, folder / "scene.txt");
  EXPECT_TRUE(platform.messages.empty());

  tab.Reset();
  platform.openAnswers.push_back(folder / "scene.txt");
  tab.Button6.Click();
  EXPECT_EQ(tab.ImportTxt.Text(), "1\n2\n3\n4\n5\n6\n7\nあ");
  EXPECT_EQ(Flagged(), (std::vector<int>{2, 5}));
  EXPECT_EQ(tab.importBreaks.size(), 23u);

  // Save on the import tab overwrites that file and says so.
  Type("changed");
  form.Run(Command::Save);
  EXPECT_EQ(folder.Read("scene.txt"),
            Sjis("0\r\n\r\n※※※上記の数値は改頁情報です※※※\r\nchanged\r\n"));
  EXPECT_EQ(platform.MessageTexts(),
            std::vector<std::string>{"インポートテキストを上書き保存しました"});
}

TEST_F(ImportForm, TheExtensionIsAddedUnlessExactlyTxt) {
  Type("x");
  for (const char* name : {"a", "b.TXT", "c.txt"}) platform.saveAnswers.push_back(folder / name);
  for (int i = 0; i < 3; ++i) tab.Button7.Click();
  EXPECT_FALSE(folder.Read("a.txt").empty());
  EXPECT_FALSE(folder.Read("b.TXT.txt").empty());
  EXPECT_FALSE(folder.Read("c.txt").empty());
  EXPECT_EQ(tab.OpenTxtDialogFileName, folder / "c.txt");
}

TEST_F(ImportForm, SaveWithoutAFileAsksAndCancelChangesNothing) {
  Type("x");
  form.Run(Command::Save);  // the empty answer queue cancels
  EXPECT_TRUE(tab.OpenTxtDialogFileName.empty());
  EXPECT_TRUE(platform.messages.empty());
  platform.saveAnswers.push_back(folder / "new");
  form.Run(Command::Save);
  EXPECT_EQ(folder.Read("new.txt"), Sjis("0\r\n\r\n※※※上記の数値は改頁情報です※※※\r\nx\r\n"));
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ImportForm, SaveAfterTheImportEmptiedTheViewDoesNotWipeTheFile) {
  // The import (and New) empty the view but keep the file's name: a Save
  // pressed out of habit must not overwrite the author's source with nothing.
  Type("A\nB");
  platform.saveAnswers.push_back(folder / "source");
  tab.Button7.Click();
  const std::string saved = folder.Read("source.txt");
  tab.importButton.Click();
  ASSERT_EQ(tab.ImportTxt.Text(), "");
  form.Run(Command::Save);  // asks for a name; the empty queue cancels
  EXPECT_EQ(folder.Read("source.txt"), saved);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(platform.saveRequests.size(), 2u);
  form.ResetData();
  form.SetImportSheet();
  form.Run(Command::Save);
  EXPECT_EQ(folder.Read("source.txt"), saved);
  // Written on purpose through the dialog, an empty text is saved.
  platform.saveAnswers.push_back(folder / "source.txt");
  form.Run(Command::Save);
  EXPECT_EQ(folder.Read("source.txt"), Sjis("0\r\n\r\n※※※上記の数値は改頁情報です※※※\r\n\r\n"));
}

TEST_F(ImportForm, AFailedWriteIsReported) {
  Type("x");
  platform.saveAnswers.push_back(folder / "missing/folder/scene.txt");
  tab.Button7.Click();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
  EXPECT_TRUE(tab.OpenTxtDialogFileName.empty());

  tab.OpenTxtDialogFileName = folder / "missing/scene.txt";
  form.Run(Command::Save);
  ASSERT_EQ(platform.messages.size(), 2u);
  EXPECT_NE(platform.messages[1].text, "インポートテキストを上書き保存しました");
}

TEST_F(ImportForm, AnUnreadableFileIsRefusedAndChangesNothing) {
  folder.Write("utf8.txt", "0\r\n\r\n※※※上記の数値は改頁情報です※※※\r\nx\r\n");  // not CP932
  folder.Write("nomarker.txt", "1\r\n0,\r\nA\r\n");
  Type("keep");
  tab.importTimer.Tick();
  tab.importBreaks[1] = 1;
  tab.OpenTxtDialogFileName = folder / "mine.txt";
  for (const char* name : {"utf8.txt", "nomarker.txt"}) {
    platform.openAnswers.push_back(folder / name);
    platform.messageAnswers = {MessageAnswer::Ok, MessageAnswer::No};  // not as plain text
    tab.Button6.Click();
    EXPECT_EQ(tab.ImportTxt.Text(), "keep");
    EXPECT_EQ(Flagged(), std::vector<int>{1});
    EXPECT_EQ(tab.OpenTxtDialogFileName, folder / "mine.txt");
  }
  ASSERT_EQ(platform.messages.size(), 2u);
  EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(platform.messages[1].buttons, MessageButtons::YesNo);  // readable: offered as text
}

// A text without the break header opens, when the author says so, as text
// without breaks; Save then asks for a name rather than rewriting that file
// with a header.
TEST_F(ImportForm, APlainTextOpensWithoutBreaksWhenTheAuthorSaysSo) {
  folder.Write("plain.txt", *EncodeCp932("一行目\r\n\r\n三行目\r\n"));
  platform.openAnswers.push_back(folder / "plain.txt");
  tab.Button6.Click();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find("1行目が改頁情報の数ではありません。"),
            std::string::npos);
  EXPECT_EQ(tab.ImportTxt.Text(), "一行目\n\n三行目");
  EXPECT_TRUE(Flagged().empty());
  EXPECT_TRUE(tab.importButton.Enabled());
  EXPECT_EQ(tab.OpenTxtDialogFileName, "");

  platform.saveAnswers.push_back(std::nullopt);
  form.Run(Command::Save);
  ASSERT_EQ(platform.saveRequests.size(), 1u);
  EXPECT_EQ(platform.saveRequests[0].fileName, folder / "plain.txt");
  EXPECT_EQ(folder.Read("plain.txt"), *EncodeCp932("一行目\r\n\r\n三行目\r\n"));
}

// A long run of full lines is spread over pages that the text window
// shows whole and a save takes: none is refused, so none is named.
TEST_F(ImportForm, ALongRunMakesNoPageTooLongToSave) {
  std::string longLine;
  for (int i = 0; i < 26; ++i) longLine += "あ";  // one display line of 52 bytes
  std::string text;
  for (int i = 0; i < 20; ++i) text += longLine + "\n";  // 20 lines of 52 bytes + breaks
  form.project.EditPage().SetCell(col::kTxtType, 0, "1");
  Type("short\n" + text + "short");
  tab.importTimer.Tick();
  tab.importBreaks[0] = 1;  // page 2 holds the short line, the long run follows
  tab.importButton.Click();
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(OverlongPages(form.mainDataGrid, 2).empty());
  EXPECT_EQ(form.mainDataGrid.RowCount(), 2 + 4);  // short | 9 | 9 | 2 + short
}

}  // namespace
}  // namespace kestrel
