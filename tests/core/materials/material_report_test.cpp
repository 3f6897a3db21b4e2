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

  const auto report = BuildMaterialReport(t, lists, folder.path());
  ASSERT_EQ(report.size(), 5u);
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
}

}  // namespace
}  // namespace kestrel
