// The action-check button: one warning box per broken rule, nothing changed.
#include <gtest/gtest.h>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "support/temp_folder.h"

namespace kestrel {
namespace {

TEST(ActionCheckButton, ShowsEachBrokenRuleInAWarningBoxAndChangesNothing) {
  testing::TempFolder folder;
  folder.MakeProgramFolders();
  RecordingPlatform platform;
  MainForm form{platform, folder.path()};
  form.FormCreate({});
  EXPECT_EQ(form.actionCheck.ErrorCheckButton.Caption(), "エラーチェック");

  // Nothing wrong: no box.
  form.actionCheck.ErrorCheckButton.Click();
  EXPECT_TRUE(platform.messages.empty());

  Grid& t = form.project.EditPage();
  t.SetRowCount(6);
  for (int r = 1; r < 6; ++r) {
    if (r > 1) t.CopyRow(1, r);
    t.SetCell(col::kPage, r, std::to_string(r));
  }
  // The music fades out on row 4 and is kept on row 5; the right slot starts
  // with a cut-out.
  t.SetCell(col::kBgmAct, 3, "フェードイン");
  t.SetCell(col::kBgmAct, 4, "フェードアウト");
  t.SetCell(col::kBgmAct, 5, "キープ");
  t.SetCell(col::kRightAct, 1, "カットアウト");
  form.project.SetCursor(AtPageTop(2));
  const Grid before = t;

  form.actionCheck.ErrorCheckButton.Click();
  ASSERT_EQ(platform.messages.size(), 2u);
  EXPECT_EQ(platform.messages[0].text,
            "1ページ目の右の立ち絵にアクションエラーがあります。\r\n"
            "ここではフェードインとカットインのみ指定できます。");
  EXPECT_EQ(platform.messages[1].text,
            "5ページ目のBGMにアクションエラーがあります。\r\n"
            "カットインかフェードインしていないものをキープは出来ません。");
  for (const RecordedMessage& m : platform.messages) {
    EXPECT_EQ(m.icon, MessageIcon::Warning);
    EXPECT_EQ(m.buttons, MessageButtons::Ok);
  }
  EXPECT_EQ(t, before);
  EXPECT_EQ(form.Row(), 2);
  EXPECT_EQ(form.PageTop(), 2);
}

}  // namespace
}  // namespace kestrel
