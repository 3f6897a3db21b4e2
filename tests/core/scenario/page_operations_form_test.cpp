// The page commands on the form: where the editor goes, what the page total
// shows and what the page-text box keeps.
#include <gtest/gtest.h>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "core/scenario/page_operations.h"
#include "core/scenario/page_operations_fixture.h"
#include "support/form_fixture.h"

namespace kestrel {
namespace {

using testing::PageTable;
using testing::SectionColumn;
using Strings = std::vector<std::string>;

struct PageCommands : testing::FormFixture {
  void Load(const std::vector<int>& sections, int currentRow, int pageTopRow) {
    form.project.EditPage() = PageTable(sections);
    form.project.SetCursor({currentRow, pageTopRow});
  }
};

TEST_F(PageCommands, DeleteOfTheOnlyPageIsRefusedSilently) {
  Load({3}, 2, 1);
  const Grid before = form.mainDataGrid;
  form.Run(Command::DeletePage);
  EXPECT_EQ(form.mainDataGrid, before);
  EXPECT_EQ(form.Row(), 2);
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(PageCommands, DeleteMovesTheEditorToTheFirstSectionOfThePageThatFollows) {
  Load({1, 2, 1}, 3, 2);  // section 2 of page 2
  form.Run(Command::DeletePage);
  EXPECT_EQ(SectionColumn(form.mainDataGrid, col::kBgp), (Strings{"p1s1", "p3s1"}));
  EXPECT_EQ(SectionColumn(form.mainDataGrid, col::kPage), (Strings{"1", "2"}));
  EXPECT_EQ(form.Row(), 2);
  EXPECT_EQ(form.PageTop(), 2);

  form.Run(Command::DeletePage);  // now the last page
  EXPECT_EQ(form.mainDataGrid.RowCount(), 2);
  EXPECT_EQ(form.mainDataGrid.Cell(col::kPageCount, 1), "1");
  EXPECT_EQ(form.Row(), 1);
  EXPECT_EQ(form.PageTop(), 1);
}

TEST_F(PageCommands, DeleteShowsThePageThatTookTheDeletedPagesPlace) {
  Load({1, 1, 2}, 2, 2);
  form.editor.SetMainDataToEdit();
  form.Run(Command::DeletePage);
  EXPECT_EQ(form.navigation.currentPageLabel.Caption(), "2");
  EXPECT_EQ(form.navigation.maxPageLabel.Caption(), "2");
  EXPECT_EQ(form.navigation.currentSectionLabel.Caption(), "1");
  EXPECT_EQ(form.editor.MainTxt.Text(), "text 3");
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 2), "text 3");
}

TEST_F(PageCommands, DeleteOnADamagedTableTellsAndChangesNothing) {
  Load({1, 1, 1}, 1, 1);
  form.project.EditPage().SetCell(col::kPage, 3, "three");
  const Grid before = form.mainDataGrid;
  form.Run(Command::DeletePage);
  EXPECT_EQ(form.mainDataGrid, before);
  EXPECT_EQ(form.Row(), 1);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find("'three'"), std::string::npos);
}

TEST_F(PageCommands, InsertLeavesTheEditorOnTheCurrentPageAndRaisesThePageTotal) {
  Load({1, 1, 1}, 1, 1);
  form.Run(Command::InsertPage);
  EXPECT_EQ(SectionColumn(form.mainDataGrid, col::kPage), (Strings{"1", "2", "3", "4"}));
  EXPECT_EQ(SectionColumn(form.mainDataGrid, col::kBgp), (Strings{"p1s1", "", "p2s1", "p3s1"}));
  EXPECT_EQ(form.mainDataGrid.Cell(col::kPageCount, 1), "4");
  EXPECT_EQ(form.Row(), 1);
  EXPECT_EQ(form.PageTop(), 1);
  EXPECT_EQ(form.navigation.maxPageLabel.Caption(), "4");
  EXPECT_EQ(form.navigation.jumpBar.Max(), 4);
}

// A page inserted while an own-options row is shown follows the shared
// options: it takes their values, so showing it later changes no other row.
TEST_F(PageCommands, AnInsertedPageTakesTheSharedOptionsAndShowingItChangesNoOtherRow) {
  Load({1, 1, 1}, 2, 2);
  Grid& t = form.project.EditPage();
  const std::vector<std::pair<int, const char*>> own = {{col::kWindowColor, "255"},
                                                        {col::kWindowAlpha, "40"},
                                                        {col::kTxtSpeed, "10"},
                                                        {col::kActionSpeed, "60"},
                                                        {col::kActionWait, "70"}};
  for (const auto& [column, value] : own) t.SetCell(column, 2, value);
  t.SetCell(col::kOwnOptions, 2, "1");
  form.editor.SetMainDataToEdit();

  form.Run(Command::InsertPage);
  ASSERT_EQ(SectionColumn(t, col::kBgp), (Strings{"p1s1", "p2s1", "", "p3s1"}));
  EXPECT_EQ(t.Cell(col::kOwnOptions, 3), "");
  EXPECT_EQ(SectionColumn(t, col::kWindowAlpha), (Strings{"80", "40", "80", "80"}));
  EXPECT_EQ(SectionColumn(t, col::kActionWait), (Strings{"50", "70", "50", "50"}));

  // The own row's values change, then the editor moves on to the new page.
  form.options.windowAlphaBar.UserSetPosition(60);
  form.Run(Command::NextPage);
  ASSERT_EQ(form.Row(), 3);
  EXPECT_EQ(form.options.windowAlphaBar.Position(), 80);
  EXPECT_EQ(SectionColumn(t, col::kWindowAlpha), (Strings{"80", "60", "80", "80"}));

  // With no shared row at all, the current row's values are all there is.
  Load({1, 1}, 1, 1);
  for (int r : {1, 2}) t.SetCell(col::kOwnOptions, r, "1");
  t.SetCell(col::kTxtSpeed, 1, "10");
  form.Run(Command::InsertPage);
  EXPECT_EQ(SectionColumn(t, col::kTxtSpeed), (Strings{"10", "10", "30"}));
}

// An insert leaves the editor where it is; the status bar's total follows.
TEST_F(PageCommands, TheStatusBarCountsAnInsertedPage) {
  Load({1, 1}, 2, 2);
  form.editor.SetMainDataToEdit();
  ASSERT_EQ(platform.position, "ページ 2 / 2　セクション 1 / 1");
  form.Run(Command::InsertPage);
  EXPECT_EQ(platform.position, "ページ 2 / 3　セクション 1 / 1");
  form.Run(Command::InsertPageEX);
  EXPECT_EQ(platform.position, "ページ 2 / 4　セクション 1 / 1");
  form.Undo();
  EXPECT_EQ(platform.position, "ページ 2 / 3　セクション 1 / 1");
}

TEST_F(PageCommands, InsertWithOverflowGivesTheLinesBeyondTheWindowToTheNewPage) {
  Load({1, 1}, 1, 1);
  form.project.EditPage().SetCell(col::kText, 1, "1\\n2\\n3\\n4\\n5\\n6");
  form.project.EditPage().SetCell(col::kTxtType, 0, "0");  // 4 lines
  form.Run(Command::InsertPageEX);
  const Grid& t = form.mainDataGrid;
  EXPECT_EQ(SectionColumn(t, col::kPage), (Strings{"1", "2", "3"}));
  EXPECT_EQ(t.Cell(col::kText, 1), "1\\n2\\n3\\n4");
  EXPECT_EQ(t.Cell(col::kText, 2), "5\\n6");
  EXPECT_EQ(t.Cell(col::kText, 3), "text 2");
  EXPECT_EQ(form.editor.MainTxt.Text(), "1\n2\n3\n4");
  EXPECT_EQ(form.Row(), 1);
}

TEST_F(PageCommands, InsertWithOverflowOnAShortPageInsertsAnEmptyPage) {
  Load({1}, 1, 1);
  form.project.EditPage().SetCell(col::kText, 1, "1\\n2\\n3\\n4");
  form.Run(Command::InsertPageEX);
  EXPECT_EQ(form.mainDataGrid.RowCount(), 3);
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 1), "1\\n2\\n3\\n4");
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 2), "");
}

TEST_F(PageCommands, InsertWithOverflowKeepsTenLinesInTheTenLineType) {
  form.options.txtTypeRadio.UserSelect(1);
  Load({2, 1}, 2, 1);
  std::string text;
  for (int i = 1; i <= 12; ++i) text += (i > 1 ? "\\n" : "") + std::to_string(i);
  form.project.EditPage().SetCell(col::kText, 1, text);
  form.Run(Command::InsertPageEX);
  const Grid& t = form.mainDataGrid;
  EXPECT_EQ(SectionColumn(t, col::kPage), (Strings{"1", "1", "2", "3"}));
  EXPECT_EQ(t.Cell(col::kText, 1), "1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10");
  EXPECT_EQ(t.Cell(col::kText, 3), "11\\n12");
  EXPECT_EQ(form.Row(), 2);
}

}  // namespace
}  // namespace kestrel
