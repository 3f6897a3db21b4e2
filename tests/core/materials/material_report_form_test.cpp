// The material report on the material tab: lines, deleting the unused
// materials in one step, opening the first page that uses one.
#include <gtest/gtest.h>

#include "ui/main_model.h"
#include "core/scenario/page_operations_fixture.h"
#include "support/form_fixture.h"
#include "support/tables.h"
#include "support/show_afresh.h"

namespace kestrel {
namespace {

struct MaterialReportTab : testing::FormFixture {
  MaterialReportTab() {
    folder.Write("bgp/hall.png", "x");
    Grid t = testing::PageTable({1, 1, 1});
    t.SetCell(col::kBgp, 1, "");
    for (int r = 2; r <= 3; ++r) t.SetCell(col::kBgp, r, "hall");
    form.project.EditPage() = t;
    testing::AppendListRow(form.project.EditMaterials().BGPMaterialGrid, {"garden", "garden.png"});
    testing::AppendListRow(form.project.EditMaterials().BGPMaterialGrid, {"hall", "hall.png"});
    testing::AppendListRow(form.project.EditMaterials().BGPMaterialGrid, {"sea", "sea.png"});
    testing::AppendListRow(form.project.EditMaterials().SEMaterialGrid, {"bell", "bell.mp3"});
    form.project.StartFresh();
    testing::ShowAfresh(form);
    form.Run(Command::MaterialSheet);
  }
  MaterialReportView& view = form.materialReport;
};

TEST_F(MaterialReportTab, ListsUsesUnusedAndMissingFiles) {
  ASSERT_EQ(view.Lines().size(), 4u);
  EXPECT_EQ(view.Lines()[1].name, "hall");
  EXPECT_EQ(view.Lines()[1].uses, "2 セクション / ページ 2, 3");
  EXPECT_EQ(view.Lines()[0].uses, "未使用（ファイルがありません）");
  EXPECT_EQ(view.summaryLabel.Caption(), "素材 4 件　未使用 3 件　ファイルがない素材 3 件");
  view.OpenFirstUse(1);
  EXPECT_EQ(form.MainPage.Index(), kMainSheet);
  EXPECT_EQ(form.PageTop(), 2);
}

// A page pasted from another project names a background this one never
// registered: the report has a line for it, and it is never offered for
// deleting.
TEST_F(MaterialReportTab, ListsANameNoListHolds) {
  Grid t = form.mainDataGrid;
  t.SetCell(col::kBgp, 1, "森");
  form.project.EditPage() = t;
  view.Refresh();
  ASSERT_EQ(view.Lines().size(), 5u);
  EXPECT_EQ(view.Lines()[4].name, "森");
  EXPECT_TRUE(view.Lines()[4].unregistered);
  EXPECT_FALSE(view.Lines()[4].unused);
  EXPECT_EQ(view.Lines()[4].uses, "1 セクション / ページ 1（素材登録にありません）");
  EXPECT_EQ(view.summaryLabel.Caption(),
            "素材 4 件　未使用 3 件　ファイルがない素材 3 件　登録されていない素材 1 件");
  view.SelectUnused();
  EXPECT_EQ(view.selection, (std::vector<int>{0, 2, 3}));
}

TEST_F(MaterialReportTab, DeletesTheSelectedUnusedMaterialsAsOneStep) {
  view.SelectUnused();
  EXPECT_EQ(view.selection, (std::vector<int>{0, 2, 3}));
  // A used material in the selection stays.
  view.selection.push_back(1);
  view.deleteUnusedButton.Click();
  EXPECT_EQ(MaterialCount(form.BGPMaterialGrid), 1);
  EXPECT_EQ(form.BGPMaterialGrid.Cell(col::kMaterialName, 0), "hall");
  EXPECT_EQ(MaterialCount(form.SEMaterialGrid), 0);
  EXPECT_EQ(platform.Status(), "3 個の未使用の素材を削除しました");
  EXPECT_EQ(view.Lines().size(), 1u);
  EXPECT_EQ(form.project.Journal().UndoSteps(), 1);
  form.Undo();
  EXPECT_EQ(MaterialCount(form.BGPMaterialGrid), 3);
  EXPECT_EQ(MaterialCount(form.SEMaterialGrid), 1);
}

}  // namespace
}  // namespace kestrel
