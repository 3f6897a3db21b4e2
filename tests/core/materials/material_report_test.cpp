// The material report: uses per material, unused ones, missing files.
#include <gtest/gtest.h>

#include "core/materials/material_report.h"
#include "core/scenario/page_operations_fixture.h"
#include "support/tables.h"
#include "support/temp_folder.h"

namespace kestrel {
namespace {

using Ints = std::vector<int>;

TEST(MaterialReport, CountsRowsAndPagesAndFindsUnusedAndMissingOnes) {
  testing::TempFolder folder;
  folder.Write("bgp/hall.png", "x");
  folder.Write("cha/alice_smile.png", "x");
  MaterialLists lists;
  testing::AppendListRow(lists.BGPMaterialGrid, {"hall", "hall.png"});
  testing::AppendListRow(lists.BGPMaterialGrid, {"garden", "garden.png"});
  testing::AppendListRow(lists.charaMaterialGrid, {"alice", "smile", "alice_smile.png"});
  testing::AppendListRow(lists.charaMaterialGrid, {"alice", "cry", "../alice_cry.png"});
  testing::AppendListRow(lists.SEMaterialGrid, {"bell", "bell.mp3"});

  Grid t = testing::PageTable({2, 1, 1});
  for (int r = 1; r <= 4; ++r) t.SetCell(col::kBgp, r, r == 3 ? "" : "hall");
  // Alice smiling stands left and right on row 2 (one use), centre on row 4;
  // "alice" with another pattern is not her smiling.
  t.SetCell(col::kLeftName, 2, "alice");
  t.SetCell(col::kLeftPattern, 2, "smile");
  t.SetCell(col::kRightName, 2, "alice");
  t.SetCell(col::kRightPattern, 2, "smile");
  t.SetCell(col::kCenterName, 4, "alice");
  t.SetCell(col::kCenterPattern, 4, "smile");
  t.SetCell(col::kCenterName, 3, "alice");
  t.SetCell(col::kCenterPattern, 3, "angry");

  // Names no list holds: a background, and music twice on one page.
  t.SetCell(col::kBgp, 3, "森");
  t.SetCell(col::kBgm, 1, "雨");
  t.SetCell(col::kBgm, 2, "雨");

  const auto report = BuildMaterialReport(t, lists, folder.path());
  ASSERT_EQ(report.size(), 8u);
  EXPECT_EQ(report[0].name, "hall");
  EXPECT_EQ(report[0].rows, 3);
  EXPECT_EQ(report[0].pages, (Ints{1, 3}));
  EXPECT_FALSE(report[0].missing);
  EXPECT_TRUE(report[1].Unused());
  EXPECT_TRUE(report[1].missing);
  EXPECT_EQ(report[2].kind, MaterialKind::Cha);
  EXPECT_EQ(report[2].face, "smile");
  EXPECT_EQ(report[2].rows, 2);
  EXPECT_EQ(report[2].pages, (Ints{1, 3}));
  EXPECT_FALSE(report[2].missing);
  // A file name that is not bare is never looked for: it counts as missing.
  EXPECT_TRUE(report[3].missing);
  EXPECT_TRUE(report[3].Unused());
  EXPECT_EQ(report[4].kind, MaterialKind::Se);
  EXPECT_EQ(report[4].listRow, 0);
  EXPECT_EQ(MaterialKindKey(report[4].kind), "se");
  // After the lists, the names no list holds, in the order of first use:
  // alice angry (row 3) comes after 雨 (row 1) and 森 (row 3, background
  // before characters).
  for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(report[i].registered);
  EXPECT_EQ(report[5].name, "雨");
  EXPECT_EQ(report[5].kind, MaterialKind::Bgm);
  EXPECT_EQ(report[5].rows, 2);
  EXPECT_EQ(report[5].pages, (Ints{1}));
  EXPECT_EQ(report[6].name, "森");
  EXPECT_EQ(report[7].face, "angry");
  for (size_t i = 5; i < 8; ++i) {
    EXPECT_FALSE(report[i].registered);
    EXPECT_FALSE(report[i].missing);
    EXPECT_EQ(report[i].listRow, -1);
  }
  EXPECT_EQ(UnregisteredMaterialText(report[7]), "立ち絵「alice angry」（ページ 2）");
  EXPECT_EQ(UnregisteredMaterials(t, lists).size(), 3u);
}

// A character whose pattern is not chosen yet is not an error; a name no
// list holds is, with or without a pattern.
TEST(MaterialReport, ACharacterSlotIsUnregisteredByItsNameAndPattern) {
  MaterialLists lists;
  testing::AppendListRow(lists.charaMaterialGrid, {"alice", "smile", "a.png"});
  const Grid& c = lists.charaMaterialGrid;
  EXPECT_FALSE(CharaSlotUnregistered("alice", "smile", c));
  EXPECT_FALSE(CharaSlotUnregistered("alice", "", c));
  EXPECT_FALSE(CharaSlotUnregistered("", "", c));
  EXPECT_TRUE(CharaSlotUnregistered("alice", "cry", c));
  EXPECT_TRUE(CharaSlotUnregistered("bob", "", c));
  EXPECT_TRUE(CharaSlotUnregistered("bob", "smile", c));
}

}  // namespace
}  // namespace kestrel
