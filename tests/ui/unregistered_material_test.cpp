// A page pasted from another project names a background the target never
// registered: the editor, the overview's report, the check, publishing and
// the export all say so, every time, not only when it is pasted.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/recording_platform.h"
#include "core/scenario/page_operations_fixture.h"
#include "support/form_fixture.h"
#include "support/tables.h"
#include "ui/main_model.h"

namespace kestrel {
namespace {

struct Unregistered : testing::FormFixture {
  Unregistered() : FormFixture(false) {
    folder.Write("kpw.html", "<html></html>");
    // The source project: page 1 of two shows 森 (forest.jpg).
    sourceFolder.MakeProgramFolders();
    source.FormCreate({});
    source.BeginEdit();
    source.project.EditPage() = testing::NewProjectPages(2);
    testing::AppendListRow(source.project.EditMaterials().BGPMaterialGrid, {"森", "forest.jpg"});
    source.project.EditPage().SetCell(col::kBgp, 1, "森");
    source.project.EditPage().SetCell(col::kBgpAct, 1, "フェードイン");
    source.EndEdit();
    source.Run(Command::OverviewSheet);
    source.overview.Click(1);
    source.Run(Command::Copy);

    // Pasted after page 1 of this project; the warning of the paste is
    // answered and gone.
    form.BeginEdit();
    form.project.EditPage() = testing::NewProjectPages(2);
    form.EndEdit();
    form.Run(Command::OverviewSheet);
    form.overview.Click(1);
    platform.clipboard = sourcePlatform.clipboard;
    platform.messageAnswers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Ok};
    form.Run(Command::Paste);
    EXPECT_EQ(form.mainDataGrid.Cell(col::kBgp, 2), "森");
    platform.messages.clear();
    platform.statusMessages.clear();
  }

  bool StatusSaid(const std::string& part) const {
    return std::any_of(platform.statusMessages.begin(), platform.statusMessages.end(),
                       [&](const std::string& s) { return s.find(part) != std::string::npos; });
  }

  testing::TempFolder sourceFolder;
  RecordingPlatform sourcePlatform;
  MainForm source{sourcePlatform, sourceFolder.path()};
};

TEST_F(Unregistered, TheStageShowsTheNameAsAPlaceholderAndTheStatusSaysWhy) {
  form.overview.OpenPage(2);
  EXPECT_EQ(form.editor.BGPImage.MissingFile(), "森（未登録）");
  EXPECT_TRUE(StatusSaid("背景画「森」は素材登録にありません"));
  // Leaving and coming back shows it again.
  form.overview.OpenPage(1);
  EXPECT_EQ(form.editor.BGPImage.MissingFile(), "");
  form.overview.OpenPage(2);
  EXPECT_EQ(form.editor.BGPImage.MissingFile(), "森（未登録）");
}

TEST_F(Unregistered, TheReportAndTheCheckNameIt) {
  form.Run(Command::MaterialSheet);
  form.materialReport.Refresh();
  ASSERT_EQ(form.materialReport.Lines().size(), 1u);
  EXPECT_TRUE(form.materialReport.Lines()[0].unregistered);

  form.actionCheck.ErrorCheckButton.Click();
  // After the action rules (page 3 keeps what page 2 faded in; nothing
  // follows the fade there), the name no list holds.
  ASSERT_FALSE(platform.messages.empty());
  EXPECT_EQ(platform.messages.back().text,
            "ページが使う次の素材は素材登録にありません。登録するか、"
            "ページから外してください。\r\n背景画「森」（ページ 2）");
  EXPECT_EQ(platform.messages.back().icon, MessageIcon::Warning);
}

TEST_F(Unregistered, PublishingAndExportRefuseItAndWriteNothing) {
  folder.Write("xml/data.xml", "old");
  EXPECT_FALSE(form.publisher.Publish().ok());
  EXPECT_EQ(folder.Read("xml/data.xml"), "old");
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find("背景画「森」（ページ 2）"), std::string::npos);

  testing::TempFolder dest;
  EXPECT_FALSE(form.publisher.Export(dest / "game").ok());
  ASSERT_EQ(platform.messages.size(), 2u);
  EXPECT_NE(platform.messages[1].text.find("背景画「森」（ページ 2）"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dest / "game"));

  // Registered, it publishes.
  form.BeginEdit();
  testing::AppendListRow(form.project.EditMaterials().BGPMaterialGrid, {"森", "forest.jpg"});
  form.EndEdit();
  EXPECT_TRUE(form.publisher.Publish().ok());
}

}  // namespace
}  // namespace kestrel
