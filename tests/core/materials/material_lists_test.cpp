// The material lists: naming, queries, the double-byte filter, choice fills.
#include <gtest/gtest.h>

#include "core/materials/material_lists.h"
#include "ui/views/material_tab_view.h"
#include "core/scenario/columns.h"
#include "support/tables.h"

namespace kestrel {
namespace {

Grid CharaList(std::vector<std::array<const char*, 3>> rows) {
  Grid g(3, 1);
  for (const auto& r : rows) testing::AppendListRow(g, {r[0], r[1], r[2]});
  return g;
}

TEST(MaterialRegistration, NamesAndTrailingRow) {
  Grid bgp(2, 1);
  AppendMaterial(MaterialKind::Bgp, bgp, "a.jpg");
  EXPECT_EQ(bgp.RowCount(), 2);  // into an empty list: row 0, then the empty row
  AppendMaterial(MaterialKind::Bgp, bgp, "a.jpg");
  AppendMaterial(MaterialKind::Bgp, bgp, "a.jpg");
  ASSERT_EQ(bgp.RowCount(), 4);
  EXPECT_EQ(bgp.Cell(0, 0), "a.jpg");
  EXPECT_EQ(bgp.Cell(0, 1), "a.jpg’");
  EXPECT_EQ(bgp.Cell(0, 2), "a.jpg’’");
  EXPECT_EQ(bgp.Cell(1, 2), "a.jpg");
  EXPECT_EQ(bgp.Row(3), (std::vector<std::string>{"", ""}));

  Grid cha(3, 1);
  AppendMaterial(MaterialKind::Cha, cha, "c.png");
  AppendMaterial(MaterialKind::Cha, cha, "c.png");
  EXPECT_EQ(cha.Row(0), (std::vector<std::string>{"c.png", "c.png", "c.png"}));
  EXPECT_EQ(cha.Row(1), (std::vector<std::string>{"c.png^", "c.png", "c.png"}));
  EXPECT_EQ(cha.Row(2), (std::vector<std::string>{"", "", ""}));
}

TEST(MaterialQueries, LookupsIncludeTheTrailingRow) {
  Grid bgp(2, 1);
  AppendMaterial(MaterialKind::Bgp, bgp, "sky.jpg");
  EXPECT_TRUE(MaterialNameExists("", bgp));
  EXPECT_TRUE(MaterialNameExists("sky.jpg", bgp));
  EXPECT_FALSE(MaterialNameExists("Sky.jpg", bgp));  // case-sensitive
  EXPECT_TRUE(MaterialFileRegistered("sky.jpg", bgp));
  EXPECT_EQ(MaterialFileOf("sky.jpg", bgp), "sky.jpg");
  EXPECT_EQ(MaterialFileOf("none", bgp), "");
}

TEST(MaterialQueries, CharacterKeyIsAPlainConcatenation) {
  const Grid cha = CharaList({{"a", "bc", "first.png"}, {"ab", "c", "second.png"}});
  EXPECT_EQ(CharaFileOf("abc", cha), "first.png");
  EXPECT_TRUE(CharaKeyExists("abc", cha));
  EXPECT_TRUE(CharaKeyExists("", cha));
  EXPECT_FALSE(CharaKeyExists("ab", cha));
  EXPECT_TRUE(MaterialFileRegistered("second.png", cha));
}

// Long lists are searched through an index; it follows every change of
// the list, also one that leaves the list where it stood in memory.
TEST(MaterialQueries, LongListsAnswerAsTheyAreNow) {
  Grid bgp(2, 1);
  for (int i = 0; i < 100; ++i) AppendMaterial(MaterialKind::Bgp, bgp, "p" + std::to_string(i) + ".jpg");
  Grid cha = CharaList({});
  for (int i = 0; i < 50; ++i) testing::AppendListRow(cha, {"hero", std::to_string(i), "h" + std::to_string(i) + ".png"});
  testing::AppendListRow(cha, {"her", "o1", "first-wins.png"});
  const auto expect = [&](const char* step, const char* bgpFile, const char* chaFile) {
    EXPECT_EQ(MaterialFileOf("p7.jpg", bgp), bgpFile) << step;
    EXPECT_EQ(MaterialNameExists("p7.jpg", bgp), *bgpFile != 0) << step;
    EXPECT_EQ(CharaFileOf("hero1", cha), chaFile) << step;
    // The patterns of a name, as a search row by row finds them.
    for (const char* name : {"hero", "her", "nobody"}) {
      std::vector<std::string> patterns;
      for (int row = 0; row < cha.RowCount(); ++row) {
        if (cha.Cell(col::kCharaName, row) == name) patterns.push_back(cha.Cell(col::kCharaPattern, row));
      }
      EXPECT_EQ(CharaPatternsOf(name, cha), patterns) << step << " " << name;
    }
  };
  expect("as made", "p7.jpg", "h1.png");
  bgp.SetCell(col::kMaterialFile, 7, "seven.jpg");
  cha.SetCell(col::kCharaFile, 1, "one.png");
  expect("a file changed", "seven.jpg", "one.png");
  bgp.SetCell(col::kMaterialName, 7, "renamed");
  cha.EraseRows(1, 1);
  expect("renamed, and the first match gone", "", "first-wins.png");
  cha.SetCell(col::kCharaName, 10, "her");
  expect("a character renamed", "", "first-wins.png");
  const Grid before = bgp;
  bgp.InsertRowsAt(0, 1);
  bgp.SetRow(0, std::vector<std::string>{"p7.jpg", "front.jpg"});
  expect("a row in front", "front.jpg", "first-wins.png");
  bgp = before;
  expect("an earlier copy taken back", "", "first-wins.png");
  Grid moved = std::move(bgp);
  EXPECT_EQ(MaterialFileOf("p8.jpg", moved), "p8.jpg");
  bgp = Grid(2, 1);
  expect("emptied", "", "first-wins.png");
}

TEST(DropDoubleByteFiles, RemovesJapaneseFileNamesSilently) {
  Grid bgp(2, 1);
  for (const char* file : {"背景.jpg", "ok.jpg", "夜.jpg", "空.png", "fine.png"}) {
    AppendMaterial(MaterialKind::Bgp, bgp, file);
  }
  DropDoubleByteFiles(bgp);
  ASSERT_EQ(bgp.RowCount(), 3);
  EXPECT_EQ(bgp.Cell(1, 0), "ok.jpg");
  EXPECT_EQ(bgp.Cell(1, 1), "fine.png");
  EXPECT_EQ(bgp.Cell(1, 2), "");
}

TEST(RemoveDuplicateItems, KeepsFirstOccurrences) {
  std::vector<std::string> items = {"A", "A", "B", "", "A", "B", ""};
  RemoveDuplicateItems(items);
  EXPECT_EQ(items, (std::vector<std::string>{"A", "B", ""}));
}

TEST(ChoiceFills, MaterialChoicesEndWithTheEmptyItemAndKeepThePosition) {
  Grid bgp(2, 1);
  AppendMaterial(MaterialKind::Bgp, bgp, "a.jpg");
  AppendMaterial(MaterialKind::Bgp, bgp, "b.jpg");
  ComboBox combo;
  int runs = 0;
  combo.onChange = [&] { ++runs; };
  FillMaterialChoices(combo, bgp, 0);
  EXPECT_EQ(combo.Items(), (std::vector<std::string>{"a.jpg", "b.jpg", ""}));
  combo.SetItemIndex(1);
  AppendMaterial(MaterialKind::Bgp, bgp, "c.jpg");
  FillMaterialChoices(combo, bgp, 0);
  EXPECT_EQ(combo.ItemIndex(), 1);
  ComboBox shorter;
  shorter.SetItems({"x", "y", "z", "w", "v"});
  shorter.SetItemIndex(4);
  FillMaterialChoices(shorter, bgp, 0);
  EXPECT_EQ(shorter.ItemIndex(), -1);
  EXPECT_EQ(runs, 0);  // filling never runs the list's handler
}

TEST(ChoiceFills, CharacterNamesAndPatterns) {
  const Grid cha =
      CharaList({{"A", "smile", "a1.png"}, {"A", "cry", "a2.png"}, {"B", "x", "b.png"}});
  Grid page(col::kPageColumns, 2);
  page.SetCell(col::kLeftName, 1, "A");
  page.SetCell(col::kLeftPattern, 1, "cry");
  ComboBox names, patterns;
  names.SetItems(CharaNameChoices(cha), page.Cell(col::kLeftName, 1));
  EXPECT_EQ(names.Items(), (std::vector<std::string>{"A", "B", ""}));
  EXPECT_EQ(names.Text(), "A");
  FillPatternChoices(patterns, cha, page, col::kLeftName, 1);
  EXPECT_EQ(patterns.Items(), (std::vector<std::string>{"smile", "cry"}));
  EXPECT_EQ(patterns.Text(), "cry");

  // A slot without a name offers the one empty pattern of the trailing row.
  FillPatternChoices(patterns, cha, page, col::kCenterName, 1);
  EXPECT_EQ(patterns.Items(), (std::vector<std::string>{""}));
  EXPECT_EQ(patterns.ItemIndex(), 0);
  page.SetCell(col::kLeftName, 1, "Z");
  names.SetItems(CharaNameChoices(cha), page.Cell(col::kLeftName, 1));
  EXPECT_EQ(names.ItemIndex(), -1);
}

TEST(MaterialPath, OnlyBareNamesAreOpened) {
  EXPECT_EQ(MaterialPath("/game/", MaterialKind::Cha, "a.png"), "/game/cha/a.png");
  EXPECT_EQ(MaterialPath("/game/", MaterialKind::Bgp, "a..b.png"), "/game/bgp/a..b.png");
  for (const char* bad : {"", "../x.png", "sub/x.png", "sub\\x.png", "..", "."}) {
    EXPECT_EQ(MaterialPath("/game/", MaterialKind::Bgp, bad), "") << bad;
  }
}

}  // namespace
}  // namespace kestrel
