// Every step the page overview, the find bar, the material report and the
// options tab's "全ページに適用" make carries its name: the undo and redo
// captions say what they take back and bring again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/main_model.h"
#include "core/scenario/page_operations_fixture.h"
#include "app/recording_platform.h"
#include "support/temp_folder.h"
#include "support/tables.h"
#include "support/show_afresh.h"

namespace kestrel {
namespace {

// A story of three pages (page 2 with two sections), an unused background
// and a third page with a window colour of its own, with a fresh history,
// on a form started as the program starts it.
struct Story {
  testing::TempFolder folder;
  RecordingPlatform platform;
  MainForm form{platform, folder.path()};

  Story() {
    folder.MakeProgramFolders();
    form.FormCreate({});
    Grid t = testing::PageTable({1, 2, 1});
    t.SetCell(col::kWindowColor, 4, "255");
    form.project.EditPage() = t;
    testing::AppendListRow(form.project.EditMaterials().BGPMaterialGrid, {"sea", "sea.png"});
    form.project.StartFresh();
    testing::ShowAfresh(form);
  }
};

TEST(StepLabels, EachOperationIsOneStepNamedForIt) {
  struct Case {
    const char* name;
    std::function<void(MainForm&)> operation;
    std::string label;
  };
  const std::vector<Case> cases = {
      {"Alt+Up on the overview",
       [](MainForm& f) {
         f.Run(Command::OverviewSheet);
         f.overview.Click(2);
         f.Run(Command::MovePageUp);
       },
       "ページの移動"},
      {"Alt+Down on the main tab", [](MainForm& f) { f.Run(Command::MovePageDown); },
       "ページの移動"},
      {"a drag of tiles",
       [](MainForm& f) {
         f.Run(Command::OverviewSheet);
         f.overview.Click(3);
         f.overview.DropBefore(1);
       },
       "ページの移動"},
      {"cut",
       [](MainForm& f) {
         f.Run(Command::OverviewSheet);
         f.overview.Click(2);
         f.Run(Command::Cut);
       },
       "ページの切り取り"},
      {"paste",
       [](MainForm& f) {
         f.Run(Command::OverviewSheet);
         f.overview.Click(1);
         f.Run(Command::Copy);
         f.Run(Command::Paste);
       },
       "ページの貼り付け"},
      {"duplicate",
       [](MainForm& f) {
         f.Run(Command::OverviewSheet);
         f.overview.Click(3);
         f.Run(Command::DuplicatePages);
       },
       "ページの複製"},
      {"replace one",
       [](MainForm& f) {
         f.Run(Command::Replace);
         f.findBar.findEdit.UserSetText("text");
         f.findBar.replaceEdit.UserSetText("page");
         f.findBar.replaceButton.Click();  // finds
         f.findBar.replaceButton.Click();  // replaces
       },
       "置換"},
      {"replace all",
       [](MainForm& f) {
         f.Run(Command::Replace);
         f.findBar.findEdit.UserSetText("text");
         f.findBar.replaceEdit.UserSetText("page");
         f.findBar.replaceAllButton.Click();
       },
       "すべて置換"},
      {"delete unused materials",
       [](MainForm& f) {
         f.Run(Command::MaterialSheet);
         f.materialReport.SelectUnused();
         f.materialReport.deleteUnusedButton.Click();
       },
       "使われていない素材の削除"},
      {"apply to all pages",
       [](MainForm& f) {
         f.Run(Command::OptionSheet);
         f.windowReach.applyAllButton.Click();
       },
       "全ページに適用"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Story story;
    MainForm& f = story.form;
    const uint64_t before = f.project.Revision();
    c.operation(f);
    EXPECT_NE(f.project.Revision(), before) << "the operation changed nothing";
    EXPECT_EQ(f.project.Journal().UndoSteps(), 1);
    EXPECT_EQ(f.project.Journal().UndoLabel(), c.label);
    EXPECT_EQ(f.undoCommand.Caption(), "元に戻す: " + c.label);
    f.Undo();
    EXPECT_EQ(f.project.Revision(), before);
    EXPECT_EQ(f.redoCommand.Caption(), "やり直し: " + c.label);
  }
}

TEST(StepLabels, ARefusedPasteLeavesNoStepAndTakesBackTheMaterialsItRegistered) {
  Story story;
  MainForm& form = story.form;
  // A clip of a page that uses a material this project lacks, whose file is
  // in the folder: registered on Yes, then the paste is refused (a page
  // table whose numbers are damaged), and the registration goes too.
  story.folder.Write("bgp/hall.png", "x");
  form.Run(Command::OverviewSheet);
  form.BeginEdit();
  testing::AppendListRow(form.project.EditMaterials().BGPMaterialGrid, {"hall", "hall.png"});
  form.project.EditPage().SetCell(col::kBgp, 1, "hall");
  form.EndEdit();
  form.overview.Click(1);
  form.Run(Command::Copy);
  form.Undo();
  form.project.StartFresh();
  form.project.EditPage().SetCell(col::kPage, 4, "9");
  form.project.StartFresh();
  const Grid pages = form.mainDataGrid;
  const Grid backgrounds = form.BGPMaterialGrid;
  story.platform.messageAnswers = {MessageAnswer::Yes, MessageAnswer::Ok};
  form.Run(Command::Paste);
  EXPECT_EQ(form.mainDataGrid, pages);
  EXPECT_EQ(form.BGPMaterialGrid, backgrounds);
  EXPECT_FALSE(form.project.Journal().CanUndo());
}

}  // namespace
}  // namespace kestrel
