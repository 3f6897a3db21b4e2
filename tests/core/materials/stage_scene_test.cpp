// The stage of a row as data, as the overview's thumbnails draw it.
#include <gtest/gtest.h>

#include "core/materials/stage_scene.h"
#include "core/scenario/page_operations_fixture.h"
#include "support/tables.h"

namespace kestrel {
namespace {

TEST(StageScene, PicturesFadingFiguresWindowAndTheSectionsLines) {
  MaterialLists lists;
  testing::AppendListRow(lists.BGPMaterialGrid, {"hall", "hall.png"});
  testing::AppendListRow(lists.charaMaterialGrid, {"alice", "smile", "alice_smile.png"});
  Grid t = testing::PageTable({2});
  t.SetCell(col::kBgp, 1, "hall");
  t.SetCell(col::kRightName, 2, "alice");
  t.SetCell(col::kRightPattern, 2, "smile");
  t.SetCell(col::kRightAct, 2, "フェードアウト");
  t.SetCell(col::kText, 1, "one\\ntwo\\nthree");
  t.SetCell(col::kSectionPoints, 1, "10");
  t.SetCell(col::kSectionPoints, 2, "10");
  t.SetCell(col::kWindowColor, 2, "0");

  const StageScene first = StageSceneOf(t, lists, 1, 10);
  EXPECT_EQ(first.background, "hall.png");
  EXPECT_EQ(first.stageColor, 101);
  EXPECT_EQ(first.lines, (std::vector<std::string>{"one"}));
  EXPECT_TRUE(first.darkText);

  const StageScene second = StageSceneOf(t, lists, 2, 10);
  EXPECT_EQ(second.background, "");
  EXPECT_EQ(second.figures[2].file, "alice_smile.png");
  EXPECT_EQ(second.figures[2].opacity, kLeavingFigureOpacity);
  EXPECT_EQ(second.lines, (std::vector<std::string>{"one", "two", "three"}));
  // A black window: white text.
  EXPECT_FALSE(second.darkText);
  EXPECT_EQ(StageSceneOf(t, lists, 2, 2).lines.size(), 2u);

  t.SetCell(col::kWindowCheck, 0, "1");
  EXPECT_FALSE(StageSceneOf(t, lists, 1, 10).windowShown);
}

}  // namespace
}  // namespace kestrel
