// The find bar on the form: next and previous through the story, the count
// and place of the current match, the match selected in the page text, and
// replacing one or all as one undo step.
#include <gtest/gtest.h>

#include "ui/edit_scope.h"
#include "ui/main_model.h"
#include "core/scenario/page_operations_fixture.h"
#include "support/form_fixture.h"
#include "support/show_afresh.h"

namespace kestrel {
namespace {

struct FindBarTest : testing::FormFixture {
  FindBarTest() {
    Grid t = testing::PageTable({1, 2, 1});
    t.SetCell(col::kText, 1, "Alice and Bob");
    t.SetCell(col::kText, 2, "Bob\\nAlice, Ａｌｉｃｅ");
    t.SetCell(col::kText, 4, "no one");
    form.project.EditPage() = t;
    form.project.StartFresh();
    testing::ShowAfresh(form);
  }
  FindBar& bar = form.findBar;
};

TEST_F(FindBarTest, NextAndPreviousWalkTheMatchesAndShowEachOnTheMainTab) {
  form.Run(Command::Find);
  EXPECT_TRUE(bar.bar.Visible());
  EXPECT_FALSE(bar.replaceRow.Visible());
  bar.findEdit.UserSetText("Alice");
  EXPECT_EQ(bar.countLabel.Caption(), "0 / 2 件");
  bar.nextButton.Click();
  EXPECT_EQ(bar.countLabel.Caption(), "1 / 2 件　1ページ 1セクション");
  bar.nextButton.Click();
  EXPECT_EQ(bar.countLabel.Caption(), "2 / 2 件　2ページ 2セクション");
  EXPECT_EQ(form.MainPage.Index(), kMainSheet);
  // Section 2 of page 2 is shown, the match selected in the page text.
  EXPECT_EQ(form.Row(), 3);
  EXPECT_EQ(form.editor.MainTxt.SelStart(), 4u);
  EXPECT_EQ(form.editor.MainTxt.SelLength(), 5u);
  bar.nextButton.Click();  // round to the first again
  EXPECT_EQ(bar.CurrentIndex(), 0);
  bar.previousButton.Click();
  EXPECT_EQ(bar.CurrentIndex(), 1);

  bar.foldCheckBox.UserToggle();
  EXPECT_EQ(bar.countLabel.Caption(), "0 / 3 件");
  EXPECT_FALSE(form.project.Journal().CanUndo());
}

// A match is named by its section: marks that move, with as many sections
// as before, name another section at once.
TEST_F(FindBarTest, TheCountFollowsTheSectionMarks) {
  form.Run(Command::Find);
  bar.findEdit.UserSetText("Alice");
  bar.nextButton.Click();
  bar.nextButton.Click();
  ASSERT_EQ(bar.countLabel.Caption(), "2 / 2 件　2ページ 2セクション");
  {
    EditScope scope(form);
    for (int row : {2, 3}) form.project.EditPage().SetCell(col::kSectionPoints, row, "20");
    scope.Commit();
  }
  EXPECT_EQ(bar.countLabel.Caption(), "2 / 2 件　2ページ 1セクション");
}

// What the bar and the status bar say follows the page texts: an undo that
// brings the text back is counted, and "not found" goes once it is found.
TEST_F(FindBarTest, NotFoundGoesWhenTheTextIsBack) {
  form.Run(Command::Replace);
  bar.findEdit.UserSetText("Alice");
  bar.replaceEdit.UserSetText("Carol");
  bar.replaceAllButton.Click();
  bar.nextButton.Click();
  EXPECT_EQ(bar.countLabel.Caption(), "見つかりません");
  EXPECT_EQ(platform.Status(), "見つかりませんでした: Alice");
  form.Undo();
  EXPECT_EQ(bar.countLabel.Caption(), "0 / 2 件");
  EXPECT_EQ(form.status.Text(), "") << "the text is there again";
  // Another text looked for: the old "not found" is not about it.
  form.Redo();
  bar.nextButton.Click();
  ASSERT_EQ(form.status.Cause(), StatusCause::Find);
  bar.findEdit.UserSetText("Bob");
  EXPECT_EQ(form.status.Text(), "");
  bar.findEdit.UserSetText("Zed");
  bar.nextButton.Click();
  bar.findEdit.UserSetText("Ze");
  EXPECT_EQ(form.status.Text(), "");
}

TEST_F(FindBarTest, ReplaceAllIsOneStepAndUndoBringsEveryPageBack) {
  const Grid before = form.mainDataGrid;
  form.Run(Command::Replace);
  EXPECT_TRUE(bar.replaceRow.Visible());
  bar.findEdit.UserSetText("Alice");
  bar.foldCheckBox.UserToggle();
  bar.replaceEdit.UserSetText("アリス");
  bar.replaceAllButton.Click();
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 1), "アリス and Bob");
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 2), "Bob\\nアリス, アリス");
  EXPECT_EQ(platform.Status(), "3 件を置換しました");
  EXPECT_EQ(form.project.Journal().UndoSteps(), 1);
  form.Run(Command::Undo);
  EXPECT_EQ(form.mainDataGrid, before);
  EXPECT_EQ(form.status.Text(), "") << "undone, the replace says nothing any more";
}

TEST_F(FindBarTest, ReplaceOneReplacesTheCurrentMatchAndGoesOn) {
  form.Run(Command::Replace);
  bar.findEdit.UserSetText("Bob");
  bar.replaceEdit.UserSetText("Robert");
  bar.replaceButton.Click();  // finds the first
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 1), "Alice and Bob");
  bar.replaceButton.Click();  // replaces it, stands on the next
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 1), "Alice and Robert");
  EXPECT_EQ(bar.countLabel.Caption(), "1 / 1 件　2ページ 1セクション");
  EXPECT_EQ(form.editor.MainTxt.Text(), "Bob\nAlice, Ａｌｉｃｅ");
  EXPECT_EQ(form.project.Journal().UndoSteps(), 1);
}

TEST_F(FindBarTest, AReplacementThatMakesAPageTooLongListsThePage) {
  // The 4-line display holds four lines of page 2's text.
  form.project.EditPage().SetCell(col::kTxtType, 0, "0");
  form.project.StartFresh();
  form.Run(Command::Replace);
  bar.findEdit.UserSetText("Alice");
  bar.replaceEdit.UserSetText(std::string(170, 'x'));
  bar.replaceAllButton.Click();
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 2), "Bob\\nAlice, Ａｌｉｃｅ");
  ASSERT_FALSE(platform.messages.empty());
  EXPECT_NE(platform.messages.back().text.find("置換しなかったページ: 2"), std::string::npos);
}

}  // namespace
}  // namespace kestrel
