// The page overview on the form: selection, opening a page, moving,
// dragging, cutting, copying, pasting and duplicating pages as one undo
// step each, the seams checked, and pages carried between two editors.
#include <gtest/gtest.h>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "core/materials/page_clip.h"
#include "core/scenario/page_operations_fixture.h"
#include "support/form_fixture.h"
#include "support/tables.h"
#include "support/show_afresh.h"

namespace kestrel {
namespace {

using testing::PageTable;
using testing::SectionColumn;
using Strings = std::vector<std::string>;
using Ints = std::vector<int>;
using Extend = PageOverview::Extend;

struct Overview : testing::FormFixture {
  // A 10-line story of one-, two- and one-section pages, with a fresh
  // history, shown on the overview.
  void Load(const std::vector<int>& sections, MainForm& into) {
    into.project.EditPage() = PageTable(sections);
    into.project.SetCursor(AtPageTop(1));
    into.project.StartFresh();
    testing::ShowAfresh(into);
    into.Run(Command::OverviewSheet);
  }
  void Load(const std::vector<int>& sections) { Load(sections, form); }
  Strings Backgrounds() const { return SectionColumn(form.mainDataGrid, col::kBgp); }
};

// A page that begins with empty lines, as imported pages do, shows its first
// line that says something.
TEST_F(Overview, ATileShowsTheFirstLineThatIsNotBlank) {
  Load({1, 1});
  form.project.EditPage().SetCell(col::kText, 2, "\\n　\\nこんにちは\\n次");
  EXPECT_EQ(form.overview.TileOf(2).firstLine, "こんにちは");
  form.project.EditPage().SetCell(col::kText, 2, "\\n　 \\n");
  EXPECT_EQ(form.overview.TileOf(2).firstLine, "");
}

TEST_F(Overview, ClicksSelectAndExtendAndEnterOpensThePage) {
  Load({1, 2, 1, 1});
  EXPECT_EQ(form.MainPage.Index(), kOverviewSheet);
  EXPECT_EQ(form.overview.PageCount(), 4);
  const auto tile = form.overview.TileOf(2);
  EXPECT_EQ(tile.topRow, 2);
  EXPECT_EQ(tile.sections, 2);
  EXPECT_EQ(tile.firstLine, "text 2");

  form.overview.Click(2);
  form.overview.Click(4, Extend::Range);
  EXPECT_EQ(form.overview.Selection(), (Ints{2, 3, 4}));
  form.overview.Click(3, Extend::Toggle);
  EXPECT_EQ(form.overview.Selection(), (Ints{2, 4}));
  form.overview.Click(1, Extend::Toggle);
  EXPECT_EQ(form.overview.Selection(), (Ints{1, 2, 4}));

  form.overview.OpenPage(3);
  EXPECT_EQ(form.MainPage.Index(), kMainSheet);
  EXPECT_EQ(form.PageTop(), 4);
  EXPECT_EQ(form.editor.MainTxt.Text(), "text 3");
  EXPECT_EQ(form.navigation.currentPageLabel.Caption(), "3");
  // Looking is not editing.
  EXPECT_FALSE(form.project.Journal().CanUndo());
}

TEST_F(Overview, AltArrowsMoveTheSelectedPagesAsOneStepEach) {
  Load({1, 2, 1, 1});
  form.overview.Click(3);
  form.overview.Click(4, Extend::Toggle);
  form.Run(Command::MovePageUp);
  EXPECT_EQ(Backgrounds(), (Strings{"p1s1", "p3s1", "p4s1", "p2s1", "p2s2"}));
  EXPECT_EQ(SectionColumn(form.mainDataGrid, col::kPage), (Strings{"1", "2", "3", "4", "4"}));
  EXPECT_EQ(form.overview.Selection(), (Ints{2, 3}));
  form.Run(Command::MovePageUp);
  EXPECT_EQ(Backgrounds(), (Strings{"p3s1", "p4s1", "p1s1", "p2s1", "p2s2"}));
  EXPECT_EQ(form.overview.Selection(), (Ints{1, 2}));
  // At the start nothing moves, and no step is made.
  form.Run(Command::MovePageUp);
  EXPECT_EQ(form.project.Journal().UndoSteps(), 2);

  form.Undo();
  EXPECT_EQ(Backgrounds(), (Strings{"p1s1", "p3s1", "p4s1", "p2s1", "p2s2"}));
  form.Undo();
  EXPECT_EQ(Backgrounds(), (Strings{"p1s1", "p2s1", "p2s2", "p3s1", "p4s1"}));
  EXPECT_EQ(form.mainDataGrid, PageTable({1, 2, 1, 1}));
  form.Redo();
  EXPECT_EQ(Backgrounds(), (Strings{"p1s1", "p3s1", "p4s1", "p2s1", "p2s2"}));
}

TEST_F(Overview, OnTheMainTabAltArrowsMoveTheCurrentPageAndTheEditorGoesWithIt) {
  Load({1, 2, 1});
  form.overview.OpenPage(2);
  form.Run(Command::NextSection);
  ASSERT_EQ(form.Row(), 3);
  form.Run(Command::MovePageDown);
  EXPECT_EQ(Backgrounds(), (Strings{"p1s1", "p3s1", "p2s1", "p2s2"}));
  // Still on section 2 of the moved page, now page 3.
  EXPECT_EQ(form.Row(), 4);
  EXPECT_EQ(form.PageTop(), 3);
  EXPECT_EQ(form.navigation.currentPageLabel.Caption(), "3");
  EXPECT_EQ(form.navigation.currentSectionLabel.Caption(), "2");
  EXPECT_EQ(form.MainPage.Index(), kMainSheet);
}

TEST_F(Overview, ADragMovesTheSelectionAndTheStartPageFollows) {
  Load({1, 1, 1, 1, 1});
  form.project.publishStart.page = 4;
  form.overview.Click(4);
  form.overview.Click(5, Extend::Range);
  form.overview.DropBefore(1);
  EXPECT_EQ(Backgrounds(), (Strings{"p4s1", "p5s1", "p1s1", "p2s1", "p3s1"}));
  EXPECT_EQ(form.project.publishStart.page, 1);
  EXPECT_EQ(form.options.startBar.Position(), 1);
  EXPECT_EQ(form.overview.Selection(), (Ints{1, 2}));
  EXPECT_EQ(form.project.Journal().UndoSteps(), 1);
}

TEST_F(Overview, TheStatusBarNamesWhatTheSeamCheckFound) {
  Load({1, 1, 1});
  Grid& t = form.project.EditPage();
  // Page 2 keeps the background page 1 cut in; moved to the front it keeps
  // nothing.
  form.BeginEdit();
  for (int r = 1; r <= 3; ++r) t.SetCell(col::kBgp, r, "hall");
  t.SetCell(col::kBgpAct, 1, "カットイン");
  t.SetCell(col::kBgpAct, 2, "キープ");
  t.SetCell(col::kBgpAct, 3, "キープ");
  form.EndEdit();
  form.overview.Click(2);
  form.Run(Command::MovePageUp);
  EXPECT_EQ(platform.Status(),
            "つなぎ目のアクションエラー: 1ページ目の背景画 "
            "ここではフェードインとカットインのみ指定できます。");
  form.Run(Command::MovePageDown);
  EXPECT_EQ(platform.Status(), "つなぎ目のアクションに問題はありません");

  // The warning goes with the move it was about: undone, or its seam put
  // right by hand.
  form.Run(Command::MovePageUp);
  ASSERT_EQ(form.status.Cause(), StatusCause::Seam);
  form.Undo();
  EXPECT_EQ(form.status.Text(), "");
  EXPECT_EQ(platform.Status(), "");
  form.Redo();
  form.Run(Command::MovePageDown);
  form.Run(Command::MovePageUp);
  ASSERT_EQ(form.status.Cause(), StatusCause::Seam);
  form.BeginEdit();
  t.SetCell(col::kBgpAct, 1, "カットイン");
  form.EndEdit();
  EXPECT_EQ(form.status.Text(), "");
}

TEST_F(Overview, CutPasteAndDuplicateAreOneStepEach) {
  Load({1, 2, 1});
  form.overview.Click(1);
  form.Run(Command::Cut);
  EXPECT_EQ(Backgrounds(), (Strings{"p2s1", "p2s2", "p3s1"}));
  EXPECT_EQ(form.mainDataGrid.Cell(col::kPageCount, 1), "2");
  EXPECT_EQ(platform.clipboardText, "text 1");
  ASSERT_EQ(platform.clipboard.count(std::string(kPageClipMimeType)), 1u);

  form.overview.Click(2);
  form.Run(Command::Paste);  // after page 2
  EXPECT_EQ(Backgrounds(), (Strings{"p2s1", "p2s2", "p3s1", "p1s1"}));
  EXPECT_EQ(SectionColumn(form.mainDataGrid, col::kPage), (Strings{"1", "1", "2", "3"}));
  EXPECT_EQ(form.overview.Selection(), (Ints{3}));

  form.overview.Click(1);
  form.Run(Command::DuplicatePages);
  EXPECT_EQ(Backgrounds(), (Strings{"p2s1", "p2s2", "p2s1", "p2s2", "p3s1", "p1s1"}));
  EXPECT_EQ(form.mainDataGrid.Cell(col::kPageCount, 1), "4");
  EXPECT_EQ(form.project.Journal().UndoSteps(), 3);

  form.Undo();
  form.Undo();
  form.Undo();
  EXPECT_EQ(form.mainDataGrid, PageTable({1, 2, 1}));
  form.Redo();
  form.Redo();
  EXPECT_EQ(Backgrounds(), (Strings{"p2s1", "p2s2", "p3s1", "p1s1"}));
}

TEST_F(Overview, TheEveryPageCutIsRefusedAndABadClipboardChangesNothing) {
  Load({1, 1});
  form.overview.Click(1);
  form.overview.Click(2, Extend::Range);
  form.Run(Command::Cut);
  EXPECT_EQ(form.overview.PageCount(), 2);
  EXPECT_FALSE(form.project.Journal().CanUndo());
  ASSERT_FALSE(platform.messages.empty());

  platform.clipboard = {{std::string(kPageClipMimeType), "KestrelPageWorkPages,1,0,5\r\n"}};
  const Grid before = form.mainDataGrid;
  form.Run(Command::Paste);
  EXPECT_EQ(form.mainDataGrid, before);
  EXPECT_NE(platform.messages.back().text.find("貼り付けられません"), std::string::npos);
  EXPECT_FALSE(form.project.Journal().CanUndo());
}

TEST_F(Overview, PagesTravelBetweenTwoEditorsWithTheirMaterialsMappedByName) {
  testing::TempFolder otherFolder;
  otherFolder.MakeProgramFolders();
  // The target's folder has the character's file but not the background's.
  otherFolder.Write("cha/alice_smile.png", "x");
  RecordingPlatform otherPlatform;
  otherPlatform.decodePictures = false;
  MainForm other(otherPlatform, otherFolder.path());
  other.FormCreate({});

  Load({1, 1});
  form.BeginEdit();
  testing::AppendListRow(form.project.EditMaterials().BGPMaterialGrid, {"p2s1", "hall.png"});
  testing::AppendListRow(form.project.EditMaterials().charaMaterialGrid,
                         {"alice", "smile", "alice_smile.png"});
  form.project.EditPage().SetCell(col::kLeftName, 2, "alice");
  form.project.EditPage().SetCell(col::kLeftPattern, 2, "smile");
  form.EndEdit();
  form.overview.Click(2);
  form.Run(Command::Copy);

  Load({1, 1, 1}, other);
  other.overview.Click(1);
  otherPlatform.clipboard = platform.clipboard;
  otherPlatform.messageAnswers = {MessageAnswer::Yes, MessageAnswer::Ok};
  other.Run(Command::Paste);
  EXPECT_EQ(SectionColumn(other.mainDataGrid, col::kBgp), (Strings{"p1s1", "p2s1", "p2s1", "p3s1"}));
  EXPECT_EQ(other.mainDataGrid.Cell(col::kLeftName, 2), "alice");
  // Asked to register the character, told of the missing background.
  ASSERT_EQ(otherPlatform.messages.size(), 2u);
  EXPECT_NE(otherPlatform.messages[0].text.find("立ち絵「alice smile」"), std::string::npos);
  // The question says what each answer does: いいえ keeps the pages with
  // names to register later, キャンセル drops the paste.
  for (const char* answer : {"\r\nはい: 登録してから貼り付けます", "\r\nいいえ: 登録せずに貼り付けます",
                             "\r\nキャンセル: 貼り付けをやめます"}) {
    EXPECT_NE(otherPlatform.messages[0].text.find(answer), std::string::npos) << answer;
  }
  EXPECT_NE(otherPlatform.messages[1].text.find("背景画「p2s1」(hall.png)"), std::string::npos);
  EXPECT_EQ(other.charaMaterialGrid.Row(0), (Strings{"alice", "smile", "alice_smile.png"}));
  EXPECT_EQ(MaterialCount(other.BGPMaterialGrid), 0);
  // Registering and pasting are one step.
  EXPECT_EQ(other.project.Journal().UndoSteps(), 1);
  other.Undo();
  EXPECT_EQ(MaterialCount(other.charaMaterialGrid), 0);
  EXPECT_EQ(other.mainDataGrid, PageTable({1, 1, 1}));
}

TEST_F(Overview, StatisticsOfTheStory) {
  Load({2, 1});
  const std::string before = "2 ページ　3 セクション　12 文字　読了時間の目安 5秒";
  EXPECT_EQ(form.overview.statisticsLabel.Caption(), before);
  // They follow every change while the tab is shown, undo and redo too.
  form.overview.Click(1);
  form.overview.DuplicatePages();
  EXPECT_EQ(form.overview.statisticsLabel.Caption().rfind("3 ページ　5 セクション", 0), 0u);
  form.overview.CutPages();
  form.overview.PastePages();
  for (int i = 0; i < 3; ++i) form.Undo();
  EXPECT_EQ(form.overview.PageCount(), 2);
  EXPECT_EQ(form.overview.statisticsLabel.Caption(), before);
  form.Redo();
  EXPECT_EQ(form.overview.statisticsLabel.Caption().rfind("3 ページ", 0), 0u);
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// Undoing a move takes the selection back with the pages; redoing brings
// it again.
TEST_F(Overview, TheSelectionFollowsThePagesWhenAMoveIsUndone) {
  Load({1, 1, 1, 1});
  form.overview.Click(1);
  form.overview.Click(2, Extend::Range);
  form.Run(Command::MovePageDown);
  EXPECT_EQ(form.overview.Selection(), (Ints{2, 3}));
  form.Run(Command::MovePageDown);
  EXPECT_EQ(form.overview.Selection(), (Ints{3, 4}));
  form.Undo();
  EXPECT_EQ(form.overview.Selection(), (Ints{2, 3}));
  EXPECT_EQ(Backgrounds(), (Strings{"p3s1", "p1s1", "p2s1", "p4s1"}));
  form.Undo();
  EXPECT_EQ(form.overview.Selection(), (Ints{1, 2}));
  EXPECT_EQ(form.overview.CurrentTile(), 1);
  form.Redo();
  EXPECT_EQ(form.overview.Selection(), (Ints{2, 3}));
}

// Undoing a duplicate, a paste or a cut gives the selection back as it was
// before the step, on the pages that remain; redoing selects what the step
// selected. Ctrl+D twice then Ctrl+Z twice stands on the page it began on.
TEST_F(Overview, TheSelectionFollowsThePagesWhenAnyReshapingIsUndone) {
  Load({1, 1, 1});
  form.overview.Click(1);
  form.Run(Command::DuplicatePages);
  EXPECT_EQ(form.overview.Selection(), (Ints{2}));
  form.Run(Command::DuplicatePages);
  EXPECT_EQ(form.overview.Selection(), (Ints{3}));
  EXPECT_EQ(Backgrounds(), (Strings{"p1s1", "p1s1", "p1s1", "p2s1", "p3s1"}));
  form.Undo();
  EXPECT_EQ(form.overview.Selection(), (Ints{2})) << "the first copy, not page 3 that was p2";
  EXPECT_EQ(form.overview.CurrentTile(), 2);
  form.Undo();
  EXPECT_EQ(form.overview.Selection(), (Ints{1}));
  EXPECT_EQ(form.overview.CurrentTile(), 1);
  form.Redo();
  EXPECT_EQ(form.overview.Selection(), (Ints{2}));

  // A cut undone brings the cut pages back selected; a paste undone gives
  // back the pages selected before it.
  Load({1, 1, 1, 1});
  form.overview.Click(2);
  form.overview.Click(3, Extend::Range);
  form.Run(Command::Cut);
  EXPECT_EQ(form.overview.Selection(), (Ints{2}));
  form.overview.Click(1);
  form.overview.Click(2, Extend::Toggle);
  form.Run(Command::Paste);
  EXPECT_EQ(form.overview.Selection(), (Ints{3, 4}));
  form.Undo();
  EXPECT_EQ(form.overview.Selection(), (Ints{1, 2}));
  form.Undo();
  EXPECT_EQ(form.overview.Selection(), (Ints{2, 3}));
  EXPECT_EQ(Backgrounds(), (Strings{"p1s1", "p2s1", "p3s1", "p4s1"}));
  form.Redo();
  EXPECT_EQ(form.overview.Selection(), (Ints{2}));
}

// The context menu offers every command on pages, each with its key.
TEST_F(Overview, TheContextMenuHasEveryPageCommand) {
  std::vector<Command> commands;
  for (const MenuItem& item : OverviewMenuItems()) {
    if (!item.caption.empty()) commands.push_back(item.command);
  }
  EXPECT_EQ(commands, (std::vector<Command>{Command::DuplicatePages, Command::MovePageUp,
                                            Command::MovePageDown, Command::Cut, Command::Copy,
                                            Command::Paste}));
  for (Command command : commands) EXPECT_FALSE(KeyText(command).empty());
  // Run from the menu on the overview, they act on the selected pages.
  Load({1, 1, 1});
  form.overview.Click(2);
  form.Run(Command::DuplicatePages);
  EXPECT_EQ(form.overview.PageCount(), 4);
  EXPECT_EQ(form.overview.Selection(), (Ints{3})) << "the copy";
  form.Run(Command::MovePageDown);
  EXPECT_EQ(Backgrounds(), (Strings{"p1s1", "p2s1", "p3s1", "p2s1"}));
}

}  // namespace
}  // namespace kestrel
