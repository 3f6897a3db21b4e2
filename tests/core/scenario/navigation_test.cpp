// Moving between sections and pages, appending pages, markers to sections,
// the final line, the jump bar and the stage-colour carry.
#include "core/editor/editor_fixture.h"

namespace kestrel {
namespace {

struct NavigationTest : testing::EditorFixture {
  NavigationTest() { TenLines(); }
  // Where the editor stands: (currentRow, pageTopRow).
  std::pair<int, int> At() const { return {form.Row(), form.PageTop()}; }
  std::string Section() const {
    return nav.currentSectionLabel.Caption() + "/" + nav.maxSectionLabel.Caption();
  }
  std::string Page() const {
    return nav.currentPageLabel.Caption() + "/" + nav.maxPageLabel.Caption();
  }
};

TEST_F(NavigationTest, NextPageOnTheLastPageAppendsOne) {
  t.SetCell(col::kText, 1, "first page");
  form.Run(Command::NextPage);
  EXPECT_EQ(t.RowCount(), 3);
  EXPECT_EQ(At(), std::make_pair(2, 2));
  EXPECT_EQ(Page(), "2/2");
  EXPECT_EQ(Section(), "1/1");
  EXPECT_EQ(nav.jumpBar.Max(), 2);
  EXPECT_EQ(ed.MainTxt.Text(), "");
  EXPECT_TRUE(nav.FinalLine.Visible());
  EXPECT_EQ(t.Cell(col::kText, 1), "first page");
  EXPECT_EQ(t.Cell(col::kOwnOptions, 2), "0");
}

TEST_F(NavigationTest, PagesAndSections) {
  // Page 1 of three sections, page 2 of one, page 3 of two.
  ApplyMarkers({2, 4});
  GrowTo(2);
  GrowTo(3);
  ApplyMarkers({1});
  ASSERT_EQ(t.RowCount(), 7);
  EXPECT_EQ(Column(col::kPage), (std::vector<std::string>{"1", "1", "1", "2", "3", "3"}));
  EXPECT_EQ(Column(col::kSection), (std::vector<std::string>{"1", "2", "3", "1", "1", "2"}));

  form.Run(Command::PreviousPage);
  EXPECT_EQ(At(), std::make_pair(4, 4));
  form.Run(Command::PreviousPage);
  EXPECT_EQ(At(), std::make_pair(3, 1)) << "the last section of the previous page";
  EXPECT_EQ(Section(), "3/3");
  form.Run(Command::PreviousSection);
  EXPECT_EQ(At(), std::make_pair(2, 1));
  form.Run(Command::PreviousSection);
  form.Run(Command::PreviousSection);
  EXPECT_EQ(At(), std::make_pair(1, 1)) << "no section before the first";
  form.Run(Command::PreviousPage);
  EXPECT_EQ(At(), std::make_pair(1, 1)) << "no page before the first";
  form.Run(Command::NextPage);
  EXPECT_EQ(At(), std::make_pair(4, 4)) << "from section 1 to the next page's first section";
  form.Run(Command::NextSection);
  EXPECT_EQ(At(), std::make_pair(4, 4)) << "a one-section page has no next section";
  form.Run(Command::NextPage);
  form.Run(Command::NextSection);
  EXPECT_EQ(At(), std::make_pair(6, 5));
  EXPECT_EQ(Page(), "3/3");
  EXPECT_EQ(Section(), "2/2");

  // The buttons do the same as the keys.
  nav.previousSectionButton.Click();
  EXPECT_EQ(At(), std::make_pair(5, 5));
  nav.previousPageButton.Click();
  EXPECT_EQ(At(), std::make_pair(4, 4));
  nav.nextSectionButton.Click();
  nav.nextPageButton.Click();
  EXPECT_EQ(At(), std::make_pair(5, 5));
}

TEST_F(NavigationTest, MovesWorkOnlyOnTheMainTab) {
  GrowTo(2);
  form.Run(Command::MaterialSheet);
  form.Run(Command::PreviousPage);
  EXPECT_EQ(At(), std::make_pair(2, 2));
  form.Run(Command::MainSheet);
  form.Run(Command::PreviousPage);
  EXPECT_EQ(At(), std::make_pair(1, 1));
}

TEST_F(NavigationTest, MarkersBecomeSections) {
  t.SetCell(col::kText, 1, "page text");
  ApplyMarkers({3, 6});
  ASSERT_EQ(t.RowCount(), 4);
  EXPECT_EQ(Column(col::kSectionPoints), (std::vector<std::string>{"360", "360", "360"}));
  EXPECT_EQ(Column(col::kSection), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Column(col::kSectionCount), (std::vector<std::string>{"3", "3", "3"}));
  EXPECT_EQ(Column(col::kText), (std::vector<std::string>{"page text", "", ""}));
  EXPECT_EQ(At(), std::make_pair(1, 1));
  EXPECT_EQ(Section(), "1/3");
  EXPECT_TRUE(nav.Lines[2].Visible());
  EXPECT_TRUE(nav.Lines[5].Visible());

  // The final line: marker of the section's end in red.
  EXPECT_EQ(nav.Lines[2].Color(), kSectionEndColor);
  EXPECT_EQ(nav.Lines[5].Color(), kNormalMarkerColor);
  EXPECT_FALSE(nav.FinalLine.Visible());
  form.Run(Command::NextSection);
  EXPECT_EQ(nav.Lines[5].Color(), kSectionEndColor);
  EXPECT_EQ(nav.Lines[2].Color(), kNormalMarkerColor);
  EXPECT_FALSE(nav.FinalLine.Visible());
  form.Run(Command::NextSection);
  EXPECT_TRUE(nav.FinalLine.Visible());
  EXPECT_EQ(nav.Lines[2].Color(), kNormalMarkerColor);
  EXPECT_EQ(nav.Lines[5].Color(), kNormalMarkerColor);

  // Applying no marker from the last section removes sections 2 and 3.
  ApplyMarkers({});
  ASSERT_EQ(t.RowCount(), 2);
  EXPECT_EQ(At(), std::make_pair(1, 1));
  EXPECT_EQ(Section(), "1/1");
  EXPECT_EQ(t.Cell(col::kSectionPoints, 1), "0");
  EXPECT_EQ(t.Cell(col::kText, 1), "page text");
}

TEST_F(NavigationTest, EveryLoadMarksTheSectionEnd) {
  ApplyMarkers({4});
  ASSERT_EQ(nav.Lines[3].Color(), kSectionEndColor);
  ASSERT_FALSE(nav.FinalLine.Visible());
  platform.messageAnswers = {MessageAnswer::Ok};
  form.Run(Command::New);
  EXPECT_TRUE(nav.FinalLine.Visible()) << "the new project's one section ends with the text";
  EXPECT_EQ(nav.Lines[3].Color(), kNormalMarkerColor);

  // Opening a project whose first section ends at a marker (markers and
  // sections belong to the ten-line text).
  TenLines();
  ApplyMarkers({2});
  platform.saveAnswers = {folder / "two.kps"};
  form.Run(Command::SaveAs);
  platform.messageAnswers = {MessageAnswer::Ok};
  form.Run(Command::New);
  ASSERT_TRUE(nav.FinalLine.Visible());
  platform.openAnswers = {folder / "two.kps"};
  form.Run(Command::Open);
  EXPECT_TRUE(nav.Lines[1].Visible());
  EXPECT_EQ(nav.Lines[1].Color(), kSectionEndColor);
  EXPECT_FALSE(nav.FinalLine.Visible());
}

TEST_F(NavigationTest, UnappliedMarkersAreDiscardedByAMove) {
  GrowTo(2);
  ed.LineButtons[4].Click();
  form.Run(Command::PreviousPage);
  form.Run(Command::NextPage);
  EXPECT_FALSE(nav.Lines[4].Visible());
  EXPECT_EQ(t.Cell(col::kSectionPoints, 2), "0");
}

TEST_F(NavigationTest, SectionShortcutsNeedTheFocusedTextAndTenLines) {
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "line " + std::to_string(i) + "\n";
  ed.MainTxt.UserSetText(text);
  ed.MainTxt.SetFocused(true);
  const auto caretOnLine = [&](int line) {  // 0-based
    ed.MainTxt.SetSelection(text.find("line " + std::to_string(line + 1) + "\n"), 0);
  };
  caretOnLine(2);
  form.Run(Command::SectionLineShortCut);
  EXPECT_TRUE(nav.Lines[2].Visible());
  form.Run(Command::SectionLineShortCut);
  EXPECT_FALSE(nav.Lines[2].Visible());
  caretOnLine(9);
  form.Run(Command::SectionLineShortCut);
  for (const auto& line : nav.Lines) EXPECT_FALSE(line.Visible()) << "line 10 has no marker";

  // A wrapped line counts as a display line of its own.
  const std::string wrapped = std::string(60, 'w') + "\nnext";
  ed.MainTxt.UserSetText(wrapped);
  ed.MainTxt.SetSelection(wrapped.find("next"), 0);
  form.Run(Command::SectionLineShortCut);
  EXPECT_TRUE(nav.Lines[2].Visible());

  // Ctrl+Enter applies them.
  form.Run(Command::SectionPointShortCut);
  EXPECT_EQ(t.Cell(col::kSectionPoints, 1), "30");
  EXPECT_EQ(t.RowCount(), 3);

  // Not focused: nothing.
  ed.MainTxt.SetFocused(false);
  nav.SetMark(1, true);
  form.Run(Command::SectionPointShortCut);
  EXPECT_EQ(t.Cell(col::kSectionPoints, 1), "30");
  form.Run(Command::SectionLineShortCut);
  EXPECT_TRUE(nav.Lines[0].Visible());

  // Four-line text: nothing either.
  form.options.txtTypeRadio.UserSelect(0);
  ed.MainTxt.SetFocused(true);
  nav.SectionReset();
  nav.SetMark(1, true);
  ed.MainTxt.SetSelection(0, 0);
  form.Run(Command::SectionLineShortCut);
  form.Run(Command::SectionPointShortCut);
  EXPECT_TRUE(nav.Marked(1));
  EXPECT_NE(t.Cell(col::kSectionPoints, 1), "10");
}

TEST_F(NavigationTest, JumpBarAndButton) {
  GrowTo(4);
  form.Run(Command::PreviousPage);
  form.Run(Command::PreviousPage);
  form.Run(Command::PreviousPage);
  ASSERT_EQ(At(), std::make_pair(1, 1));
  EXPECT_EQ(nav.jumpBar.Max(), 4);
  nav.jumpBar.UserSetPosition(3);
  EXPECT_EQ(nav.jumpButton.Caption(), "3");
  EXPECT_EQ(At(), std::make_pair(1, 1)) << "the bar only prepares the jump";
  nav.jumpButton.Click();
  EXPECT_EQ(At(), std::make_pair(3, 3));
  EXPECT_EQ(Page(), "3/4");
  // The bar holds no page beyond the last; a page no row carries leaves the
  // editor where it is.
  nav.jumpBar.UserSetPosition(9);
  EXPECT_EQ(nav.jumpButton.Caption(), "4");
  nav.JumpToPage(9);
  EXPECT_EQ(At(), std::make_pair(3, 3));
  nav.jumpButton.Click();
  EXPECT_EQ(At(), std::make_pair(4, 4));
}

TEST_F(NavigationTest, MovingForwardContinuesTheTracks) {
  AddBackgrounds({"sky"});
  ApplyMarkers({1});
  Choose(ed.BGPCombo, "sky");
  form.Run(Command::NextSection);
  EXPECT_EQ(t.Cell(col::kBgp, 2), "sky");
  EXPECT_EQ(t.Cell(col::kBgpAct, 2), K);
  EXPECT_EQ(ed.BGPActCombo.Text(), K);
  // Jumping carries too.
  form.Run(Command::PreviousSection);
  Choose(ed.BGPActCombo, CI);
  t.SetCell(col::kBgpAct, 2, "");
  t.SetCell(col::kBgp, 2, "");
  nav.jumpBar.UserSetPosition(1);
  nav.jumpButton.Click();
  EXPECT_EQ(t.Cell(col::kBgpAct, 2), K);
  EXPECT_EQ(t.Cell(col::kBgp, 2), "sky");
}

TEST_F(NavigationTest, StageColourCarry) {
  GrowTo(3);
  form.Run(Command::PreviousPage);
  form.Run(Command::PreviousPage);
  platform.colorAnswers = {255};
  ed.StageColorPanel.Click();
  EXPECT_EQ(ed.StagePanel.Color(), 255) << "the stage shows the colour stored";
  nav.stageColorCheckBox.UserToggle();
  form.Run(Command::NextPage);
  EXPECT_EQ(t.Cell(col::kStageColor, 2), "255");
  form.Run(Command::PreviousPage);
  EXPECT_EQ(t.Cell(col::kStageColor, 1), "255");
  // Neither a jump nor an appended page carries the colour.
  t.SetCell(col::kStageColor, 3, "0");
  nav.jumpBar.UserSetPosition(3);
  nav.jumpButton.Click();
  EXPECT_EQ(t.Cell(col::kStageColor, 3), "0");
  EXPECT_EQ(ed.StagePanel.Color(), 0);
  platform.colorAnswers = {65280};
  ed.StageColorPanel.Click();
  t.SetCell(col::kStageColor, 3, "7");
  form.Run(Command::NextPage);
  EXPECT_EQ(t.Cell(col::kStageColor, 4), "7") << "the appended page copies the last row";
  // Unticked: the row keeps its own colour.
  nav.stageColorCheckBox.UserToggle();
  form.Run(Command::PreviousPage);
  EXPECT_EQ(t.Cell(col::kStageColor, 3), "7");
}

// What is carried is the document's colour of the row left, whatever wrote
// it: here an edit that did not go through the colour panel.
TEST_F(NavigationTest, TheCarriedColourIsTheRowLeftsCell) {
  ApplyMarkers({1});
  GrowTo(2);
  form.Run(Command::PreviousPage);
  nav.stageColorCheckBox.UserToggle();
  ASSERT_EQ(At(), std::make_pair(2, 1));
  struct Step {
    const char* colour;
    Command move;
    int arrivedAt;
  };
  for (const Step& step :
       {Step{"4660", Command::NextPage, 3},
        Step{"17", Command::PreviousPage, 2},  // page 1's last section
        Step{"99", Command::PreviousSection, 1}, Step{"5", Command::NextSection, 2}}) {
    form.BeginEdit();
    t.SetCell(col::kStageColor, form.Row(), step.colour);
    form.EndEdit();
    form.Run(step.move);
    ASSERT_EQ(form.Row(), step.arrivedAt);
    EXPECT_EQ(t.Cell(col::kStageColor, step.arrivedAt), step.colour);
  }
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// The views keep what they show as state, never in their controls: the jump
// goes where the bar points whatever the button's caption says, and the
// marks set on the lines are kept apart from the marker lines that show
// them (hidden with the text window, shown again with it).
struct ViewStateTest : testing::EditorFixture {
  ViewStateTest() {
    TenLines();
    GrowTo(3);
    form.Run(Command::PreviousPage);
    form.Run(Command::PreviousPage);
  }
};

TEST_F(ViewStateTest, TheJumpGoesWhereTheBarPoints) {
  nav.jumpBar.UserSetPosition(3);
  nav.jumpButton.SetCaption("2");
  nav.jumpButton.Click();
  EXPECT_EQ(t.Cell(col::kPage, form.Row()), "3");
}

TEST_F(ViewStateTest, MarksLiveApartFromTheMarkerLines) {
  form.Run(Command::NextPage);
  ApplyMarkers({3});
  form.Run(Command::PreviousPage);
  ed.LineButtons[1].Click();
  ed.LineButtons[3].Click();
  ASSERT_TRUE(nav.Lines[1].Visible());
  form.Run(Command::DisplayWindow);
  EXPECT_FALSE(nav.Lines[1].Visible());
  EXPECT_FALSE(ed.MainTxt.Visible());
  EXPECT_FALSE(nav.FinalLine.Visible());
  // A move while the window is hidden shows no markers either.
  form.Run(Command::NextPage);
  EXPECT_TRUE(nav.Marked(3));
  for (const MarkerLine& line : nav.Lines) EXPECT_FALSE(line.Visible());
  form.Run(Command::PreviousPage);
  form.Run(Command::DisplayWindow);
  EXPECT_TRUE(ed.MainTxt.Visible());
  EXPECT_TRUE(nav.FinalLine.Visible());
  // Hiding the window gave the unapplied marks up; the row has none.
  for (int line = 1; line <= 9; ++line) EXPECT_FALSE(nav.Marked(line)) << line;
  ed.LineButtons[1].Click();
  ed.LineButtons[3].Click();
  nav.SetButton.Click();
  EXPECT_EQ(t.Cell(col::kSectionPoints, form.Row()), "240");
  EXPECT_TRUE(nav.Marked(2) && nav.Marked(4) && !nav.Marked(1));
  EXPECT_TRUE(nav.Lines[1].Visible() && nav.Lines[3].Visible());
}

}  // namespace
}  // namespace kestrel
