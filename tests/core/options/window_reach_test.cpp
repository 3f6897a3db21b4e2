// Which pages a window-setting change reaches, and "全ページに適用".
#include <gtest/gtest.h>

#include "ui/main_model.h"
#include "core/options/window_reach.h"
#include "core/scenario/page_operations_fixture.h"
#include "support/form_fixture.h"
#include "support/show_afresh.h"

namespace kestrel {
namespace {

TEST(WindowReach, SaysWhichPagesAChangeReaches) {
  Grid t = testing::PageTable({1, 2, 1});
  EXPECT_EQ(
      WindowSettingsReachText(t, 1, true),
      "「現在のセクションを別指定」にチェックがないため、変更はすべてのページに反映されます。");
  // Page 3 was made with 進む; page 2 has one own section and one shared.
  t.SetCell(col::kOwnOptions, 4, "0");
  t.SetCell(col::kOwnOptions, 2, "1");
  EXPECT_EQ(WindowSettingsReachText(t, 1, true),
            "「現在のセクションを別指定」にチェックがないため、変更は設定を共有する 2 "
            "ページに反映されます（自分の設定を持つ 1 ページには反映されません）。");
  EXPECT_EQ(WindowSettingsReachText(t, 4, true),
            "「現在のセクションを別指定」にチェックはありませんが、このセクションは「進む」で作られ"
            "たときの設定を持っているため、変更はこのセクションだけに反映されます（チェックを付けて"
            "から外すと、共有の設定に従います）。");
  EXPECT_EQ(
      WindowSettingsReachText(t, 2, true),
      "「現在のセクションを別指定」にチェックがあるため、変更はこのセクションだけに反映されます。");
  EXPECT_EQ(WindowSettingsReachText(t, 2, false),
            "「現在のページを別指定」にチェックがあるため、変更はこのページだけに反映されます。");
}

TEST(WindowReach, ApplyCopiesColourTransparencyAndSpeedsToEveryRow) {
  Grid t = testing::PageTable({1, 2});
  t.SetCell(col::kOwnOptions, 2, "0");
  t.SetCell(col::kWindowColor, 1, "255");
  t.SetCell(col::kWindowAlpha, 1, "40");
  t.SetCell(col::kTxtSpeed, 1, "5");
  t.SetCell(col::kActionSpeed, 1, "70");
  t.SetCell(col::kActionWait, 1, "0");
  EXPECT_EQ(ApplyWindowSettingsToAllRows(t, 1), 2);
  for (int r = 2; r <= 3; ++r) {
    EXPECT_EQ(t.Cell(col::kWindowColor, r), "255");
    EXPECT_EQ(t.Cell(col::kWindowAlpha, r), "40");
    EXPECT_EQ(t.Cell(col::kTxtSpeed, r), "5");
    EXPECT_EQ(t.Cell(col::kActionSpeed, r), "70");
    // The action wait and the own-settings flag are not window settings.
    EXPECT_EQ(t.Cell(col::kActionWait, r), "50");
  }
  EXPECT_EQ(t.Cell(col::kOwnOptions, 2), "0");
  EXPECT_EQ(ApplyWindowSettingsToAllRows(t, 1), 0);
}

struct ApplyToAll : testing::FormFixture {};

TEST_F(ApplyToAll, OneStepFromTheOptionsTab) {
  Grid t = testing::PageTable({1, 1, 1});
  t.SetCell(col::kOwnOptions, 2, "0");
  t.SetCell(col::kOwnOptions, 3, "0");
  form.project.EditPage() = t;
  form.project.SetCursor(AtPageTop(2));
  form.project.StartFresh();
  testing::ShowAfresh(form);
  form.Run(Command::OptionSheet);
  EXPECT_EQ(form.windowReach.reachLabel.Caption(),
            "「現在のセクションを別指定」にチェックはありませんが、このセクションは「進む」で作られ"
            "たときの設定を持っているため、変更はこのセクションだけに反映されます（チェックを付けて"
            "から外すと、共有の設定に従います）。");
  platform.colorAnswers = {0x00FF00};
  form.options.windowColorPanel.Click();
  EXPECT_EQ(form.mainDataGrid.Cell(col::kWindowColor, 1), "16777215");
  form.windowReach.applyAllButton.Click();
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(form.mainDataGrid.Cell(col::kWindowColor, r), "65280");
  EXPECT_EQ(form.project.Journal().UndoSteps(), 2);
  // The words follow the document: the page's own flag, then an undo.
  form.options.optionCheckBox.UserToggle();
  EXPECT_EQ(
      form.windowReach.reachLabel.Caption(),
      "「現在のセクションを別指定」にチェックがあるため、変更はこのセクションだけに反映されます。");
  form.Undo();
  EXPECT_EQ(form.windowReach.reachLabel.Caption(),
            "「現在のセクションを別指定」にチェックはありませんが、このセクションは「進む」で作られ"
            "たときの設定を持っているため、変更はこのセクションだけに反映されます（チェックを付けて"
            "から外すと、共有の設定に従います）。");
  form.Undo();
  EXPECT_EQ(form.mainDataGrid.Cell(col::kWindowColor, 1), "16777215");
  EXPECT_EQ(form.mainDataGrid.Cell(col::kWindowColor, 2), "65280");
}

}  // namespace
}  // namespace kestrel
