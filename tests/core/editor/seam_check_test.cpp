// The action check on the pairs of rows a page move brings together.
#include <gtest/gtest.h>

#include "core/editor/seam_check.h"
#include "core/scenario/page_moves.h"
#include "core/scenario/page_operations_fixture.h"

namespace kestrel {
namespace {

TEST(SeamCheck, FindsWhatAMoveBrokeAtEachSeamOnly) {
  Grid t = testing::PageTable({1, 1, 1, 1});
  for (int r = 1; r <= 4; ++r) t.SetCell(col::kBgp, r, "hall");
  // Page 2 cuts the background in, page 3 keeps it; page 4 brings music in
  // and page 1 fades a character in.
  t.SetCell(col::kBgpAct, 2, "カットイン");
  t.SetCell(col::kBgpAct, 3, "キープ");
  t.SetCell(col::kLeftName, 1, "alice");
  t.SetCell(col::kLeftAct, 1, "フェードイン");
  t.SetCell(col::kLeftName, 2, "alice");
  t.SetCell(col::kLeftAct, 2, "フェードアウト");
  EXPECT_EQ(SeamStatusText(CheckSeams(t, {2, 3})), "つなぎ目のアクションに問題はありません");

  // Page 3 (the keep) first, then pages 1, 2, 4.
  const auto change = ReorderPages(t, {3, 1, 2, 4});
  ASSERT_TRUE(change);
  const auto findings = CheckSeams(t, change->seamRows);
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].row, 1);
  EXPECT_EQ(findings[0].track->label, "背景画");
  // Page 1 (now 2) follows the keep; page 2 (now 3) still meets page 1 as
  // before, so its fade-out is not looked at again; page 4 follows the cut-in.
  EXPECT_EQ(findings[1].page, 2);
  EXPECT_EQ(findings[2].page, 4);
  EXPECT_EQ(SeamStatusText(findings),
            "つなぎ目のアクションエラー: 1ページ目の背景画 "
            "ここではフェードインとカットインのみ指定できます。 / 2ページ目の背景画 "
            "キープ後のアクションを指定して下さい。 / 4ページ目の背景画 "
            "カットイン後のアクションを指定して下さい。");
}

TEST(SeamCheck, FadeOutOfNothingAfterADelete) {
  Grid t = testing::PageTable({1, 1, 1});
  t.SetCell(col::kLeftName, 2, "alice");
  t.SetCell(col::kLeftAct, 2, "フェードイン");
  t.SetCell(col::kLeftName, 3, "alice");
  t.SetCell(col::kLeftAct, 3, "フェードアウト");
  const auto change = DeletePages(t, {2});
  ASSERT_TRUE(change);
  const auto findings = CheckSeams(t, change->seamRows);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].track->label, "左の立ち絵");
  EXPECT_EQ(findings[0].message,
            "カットインかフェードインしていないものをフェードアウトは出来ません。");
}

}  // namespace
}  // namespace kestrel
