// Renaming, deleting and reordering materials, and the folder scan of bulk
// registration, on the stores directly.
#include "core/materials/material_edits.h"

#include <gtest/gtest.h>

#include "core/scenario/columns.h"
#include "support/temp_folder.h"

namespace kestrel {
namespace {

Grid List(int columns, const std::vector<std::vector<std::string>>& rows) {
  Grid list(columns, static_cast<int>(rows.size()) + 1);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) list.SetRow(r, rows[r]);
  return list;
}

// A page table whose rows 1.. hold the given cells of one column.
Grid Pages(int column, const std::vector<std::string>& cells) {
  Grid page(col::kPageColumns, static_cast<int>(cells.size()) + 1);
  page.SetCell(column, 0, cells.empty() ? "" : cells[0]);  // header row mirrors row 1
  for (int r = 0; r < static_cast<int>(cells.size()); ++r) page.SetCell(column, r + 1, cells[r]);
  return page;
}

void SetSlot(Grid& page, int row, int nameColumn, const std::string& name,
             const std::string& pattern, const std::string& action = "キープ") {
  page.SetCell(nameColumn, row, name);
  page.SetCell(nameColumn + 1, row, pattern);
  page.SetCell(nameColumn + 2, row, action);
}

TEST(RenameListedMaterial, RefusalsChangeNothing) {
  struct Case {
    std::string newName;
    int column, row;
    RenameOutcome outcome;
  };
  const Case cases[] = {
      {"b", 0, 0, RenameOutcome::NameTaken},     // another material has the name
      {"a", 0, 0, RenameOutcome::NameTaken},     // its own name
      {"", 0, 0, RenameOutcome::NameTaken},      // the trailing empty row holds the empty name
      {"x", 1, 0, RenameOutcome::NotRenamable},  // file column
      {"x", 0, 2, RenameOutcome::NotRenamable},  // trailing empty row
      {"x", 0, 9, RenameOutcome::NotRenamable},  // outside the list
  };
  for (const auto& c : cases) {
    Grid list = List(2, {{"a", "a.jpg"}, {"b", "b.jpg"}});
    Grid page = Pages(col::kBgp, {"a", "b"});
    const Grid listBefore = list, pageBefore = page;
    EXPECT_EQ(RenameListedMaterial(c.newName, list, c.column, c.row, page, col::kBgp), c.outcome)
        << c.newName << " " << c.column << "," << c.row;
    EXPECT_EQ(list, listBefore);
    EXPECT_EQ(page, pageBefore);
  }
}

TEST(RenameListedMaterial, RewritesEveryExactPageCellButTheHeader) {
  Grid list = List(2, {{"a", "a.jpg"}, {"ab", "ab.jpg"}});
  Grid page = Pages(col::kBgp, {"a", "a", "ab", "", "a"});
  page.SetCell(col::kBgm, 2, "a");  // another kind's column with the same text stays
  ASSERT_EQ(RenameListedMaterial("x", list, 0, 0, page, col::kBgp), RenameOutcome::Done);
  EXPECT_EQ(list.Row(0), (std::vector<std::string>{"x", "a.jpg"}));
  const std::vector<std::string> expected = {"a", "x", "x", "ab", "", "x"};
  for (int r = 0; r < page.RowCount(); ++r) EXPECT_EQ(page.Cell(col::kBgp, r), expected[r]) << r;
  EXPECT_EQ(page.Cell(col::kBgm, 2), "a");
}

TEST(RenameCharaCell, PatternRenameFollowsInAllSlotsAndKeepsKeysUnique) {
  Grid chara = List(3, {{"A", "p1", "a1.png"}, {"A", "p2", "a2.png"}, {"B", "p1", "b1.png"}});
  Grid page(col::kPageColumns, 4);
  SetSlot(page, 1, col::kLeftName, "A", "p1");
  SetSlot(page, 2, col::kCenterName, "A", "p1");
  SetSlot(page, 2, col::kRightName, "A", "p2");
  SetSlot(page, 3, col::kRightName, "A", "p1");
  SetSlot(page, 3, col::kLeftName, "B", "p1");

  const Grid before = chara, pageBefore = page;
  EXPECT_EQ(RenameCharaCell("p2", chara, 1, 0, page), RenameOutcome::NameTaken);
  EXPECT_EQ(RenameCharaCell("", chara, 1, 0, page), RenameOutcome::NameTaken);
  EXPECT_EQ(RenameCharaCell("x", chara, 2, 0, page), RenameOutcome::NotRenamable);
  EXPECT_EQ(RenameCharaCell("x", chara, 0, 3, page), RenameOutcome::NotRenamable);
  EXPECT_EQ(chara, before);
  EXPECT_EQ(page, pageBefore);

  ASSERT_EQ(RenameCharaCell("p3", chara, 1, 0, page), RenameOutcome::Done);
  EXPECT_EQ(chara.Row(0), (std::vector<std::string>{"A", "p3", "a1.png"}));
  EXPECT_EQ(page.Cell(col::kLeftPattern, 1), "p3");
  EXPECT_EQ(page.Cell(col::kCenterPattern, 2), "p3");
  EXPECT_EQ(page.Cell(col::kRightPattern, 3), "p3");
  EXPECT_EQ(page.Cell(col::kRightPattern, 2), "p2");  // A with p2
  EXPECT_EQ(page.Cell(col::kLeftPattern, 3), "p1");   // B with p1
  EXPECT_EQ(page.Cell(col::kLeftAct, 1), "キープ");
}

TEST(RenameCharaCell, NameRenameMovesOnlyThatPattern) {
  Grid chara = List(3, {{"A", "p1", "a1.png"}, {"A", "p2", "a2.png"}, {"B", "p2", "b2.png"}});
  Grid page(col::kPageColumns, 3);
  SetSlot(page, 1, col::kLeftName, "A", "p1");
  SetSlot(page, 1, col::kCenterName, "A", "p2");
  SetSlot(page, 2, col::kRightName, "A", "p1");

  // (A, p2) to B would make a second (B, p2).
  EXPECT_EQ(RenameCharaCell("B", chara, 0, 1, page), RenameOutcome::NameTaken);
  // The key is the plain concatenation: (Ap, 1) would share the key of (A, p1).
  chara.SetRow(2, {"B", "1", "b2.png"});
  EXPECT_EQ(RenameCharaCell("Ap", chara, 0, 2, page), RenameOutcome::NameTaken);
  chara.SetRow(2, {"B", "p2", "b2.png"});
  EXPECT_EQ(RenameCharaCell("", chara, 0, 0, page), RenameOutcome::NameTaken);

  ASSERT_EQ(RenameCharaCell("B", chara, 0, 0, page), RenameOutcome::Done);
  EXPECT_EQ(chara.Row(0), (std::vector<std::string>{"B", "p1", "a1.png"}));
  EXPECT_EQ(chara.Row(1), (std::vector<std::string>{"A", "p2", "a2.png"}));
  EXPECT_EQ(page.Cell(col::kLeftName, 1), "B");
  EXPECT_EQ(page.Cell(col::kRightName, 2), "B");
  EXPECT_EQ(page.Cell(col::kCenterName, 1), "A");
}

TEST(DeleteMaterial, EmptiesTheKindsPageCellsOnly) {
  struct Case {
    MaterialKind kind;
    int nameColumn;
    std::vector<int> emptied;
  };
  const Case cases[] = {
      {MaterialKind::Bgp, col::kBgp, {col::kBgp, col::kBgpAct}},
      {MaterialKind::Bgm, col::kBgm, {col::kBgm, col::kBgmAct}},
      {MaterialKind::Se, col::kSe, {col::kSe}},
  };
  for (const auto& c : cases) {
    Grid list = List(2, {{"m", "m.x"}, {"n", "n.x"}});
    Grid page(col::kPageColumns, 4);
    for (int r = 0; r < 4; ++r) {
      for (int column = 0; column < 6; ++column) page.SetCell(column, r, "v");
      page.SetCell(c.nameColumn, r, r == 2 ? "n" : "m");
    }
    ASSERT_TRUE(DeleteMaterial(c.kind, list, 0, page));
    EXPECT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.Row(0), (std::vector<std::string>{"n", "n.x"}));
    for (int r = 0; r < 4; ++r) {
      for (int column = 0; column < 6; ++column) {
        const bool gone = r != 0 && r != 2 &&
                          std::find(c.emptied.begin(), c.emptied.end(), column) != c.emptied.end();
        const std::string expected =
            !gone ? (column == c.nameColumn ? (r == 2 ? "n" : "m") : "v") : "";
        EXPECT_EQ(page.Cell(column, r), expected) << column << "," << r;
      }
    }
  }
}

TEST(DeleteMaterial, CharacterSlotsAndRefusals) {
  Grid chara = List(3, {{"A", "p1", "a1.png"}, {"A", "p2", "a2.png"}});
  Grid page(col::kPageColumns, 3);
  SetSlot(page, 1, col::kLeftName, "A", "p1");
  SetSlot(page, 1, col::kRightName, "A", "p2");
  SetSlot(page, 2, col::kCenterName, "A", "p1");
  page.SetCell(col::kBgp, 2, "room");
  // Slots are matched by the joined key, so (Ap, 1) is (A, p1); (A, p) is not.
  SetSlot(page, 2, col::kRightName, "Ap", "1");
  SetSlot(page, 2, col::kLeftName, "A", "p");

  Grid before = chara, pageBefore = page;
  EXPECT_FALSE(DeleteMaterial(MaterialKind::Cha, chara, 2, page));  // trailing empty row
  EXPECT_FALSE(DeleteMaterial(MaterialKind::Cha, chara, -1, page));
  EXPECT_EQ(chara, before);
  EXPECT_EQ(page, pageBefore);

  ASSERT_TRUE(DeleteMaterial(MaterialKind::Cha, chara, 0, page));
  EXPECT_EQ(chara.RowCount(), 2);
  for (int column : {col::kLeftName, col::kLeftPattern, col::kLeftAct}) {
    EXPECT_EQ(page.Cell(column, 1), "");
  }
  for (int column : {col::kCenterName, col::kCenterPattern, col::kCenterAct}) {
    EXPECT_EQ(page.Cell(column, 2), "");
  }
  EXPECT_EQ(page.Cell(col::kRightName, 2), "");
  EXPECT_EQ(page.Cell(col::kLeftName, 2), "A");
  EXPECT_EQ(page.Cell(col::kRightPattern, 1), "p2");
  EXPECT_EQ(page.Cell(col::kBgp, 2), "room");
}

TEST(MoveMaterial, SwapsWholeRowsWithinTheMaterials) {
  struct Case {
    int row, delta;
    bool moved;
  };
  const Case cases[] = {{0, -1, false}, {2, +1, false}, {3, -1, false},
                        {3, +1, false}, {1, -1, true},  {1, +1, true}};
  for (const auto& c : cases) {
    Grid list = List(3, {{"A", "p", "a"}, {"B", "q", "b"}, {"C", "r", "c"}});
    const Grid before = list;
    EXPECT_EQ(MoveMaterial(list, c.row, c.delta), c.moved) << c.row << " " << c.delta;
    if (!c.moved) {
      EXPECT_EQ(list, before);
      continue;
    }
    EXPECT_EQ(list.Row(1 + c.delta), before.Row(1));
    EXPECT_EQ(list.Row(1), before.Row(1 + c.delta));
    EXPECT_EQ(list.Row(3), before.Row(3));
  }
}

TEST(ScanMaterialFolder, FindsTheKindsExtensionsInAFixedOrder) {
  testing::TempFolder folder;
  folder.MakeProgramFolders();
  for (const char* name :
       {"b.png", "a.jpg", "C.JPG", "d.jpeg", "e.PNG", "f.gif", "jpg", "sub.jpg/x.jpg"}) {
    folder.Write(std::string("bgp/") + name, "x");
  }
  folder.Write("cha/c.png", "x");
  folder.Write("cha/c.jpg", "x");
  folder.Write("bgm/t.Mp3", "x");
  EXPECT_EQ(ScanMaterialFolder(folder.path(), MaterialKind::Bgp),
            (std::vector<std::string>{"C.JPG", "a.jpg", "b.png", "e.PNG"}));
  EXPECT_EQ(ScanMaterialFolder(folder.path(), MaterialKind::Cha),
            (std::vector<std::string>{"c.png"}));
  EXPECT_EQ(ScanMaterialFolder(folder.path(), MaterialKind::Bgm),
            (std::vector<std::string>{"t.Mp3"}));
  EXPECT_TRUE(ScanMaterialFolder(folder.path(), MaterialKind::Se).empty());
  EXPECT_TRUE(ScanMaterialFolder(folder / "missing/", MaterialKind::Bgp).empty());

  // Shift-JIS would store these as "\\.jpg" and "~.png", names of other
  // files (or none): a saved project could never find them again.
  folder.Write("cha/\u00a5.png", "x");
  folder.Write("cha/\u203e.png", "x");
  EXPECT_EQ(ScanMaterialFolder(folder.path(), MaterialKind::Cha),
            (std::vector<std::string>{"c.png"}));
}

TEST(RegisterMaterialFiles, SkipsOrRenamesFilesAlreadyRegistered) {
  Grid list(2, 1);
  EXPECT_EQ(RegisterMaterialFiles(list, MaterialKind::Bgp, {"a.jpg", "b.png"}, false), 2);
  EXPECT_EQ(list, List(2, {{"a.jpg", "a.jpg"}, {"b.png", "b.png"}}));
  EXPECT_EQ(RegisterMaterialFiles(list, MaterialKind::Bgp, {"a.jpg", "b.png"}, false), 0);
  EXPECT_EQ(RegisterMaterialFiles(list, MaterialKind::Bgp, {"a.jpg", "b.png"}, true), 2);
  EXPECT_EQ(list.Row(2), (std::vector<std::string>{"a.jpg’", "a.jpg"}));
  EXPECT_EQ(list.Row(3), (std::vector<std::string>{"b.png’", "b.png"}));
  EXPECT_EQ(list.RowCount(), 5);
  EXPECT_TRUE(list.Row(4) == (std::vector<std::string>{"", ""}));

  Grid chara(3, 1);
  RegisterMaterialFiles(chara, MaterialKind::Cha, {"c.png"}, false);
  RegisterMaterialFiles(chara, MaterialKind::Cha, {"c.png"}, true);
  EXPECT_EQ(chara.Row(1), (std::vector<std::string>{"c.png’", "c.png", "c.png"}));
  // A name that is free but whose key is taken gets the mark too.
  chara.SetRow(1, {"d.pngd", ".png", "x.png"});
  chara.SetRowCount(3);
  RegisterMaterialFiles(chara, MaterialKind::Cha, {"d.png"}, false);
  EXPECT_EQ(chara.Row(2), (std::vector<std::string>{"d.png’", "d.png", "d.png"}));
}

}  // namespace
}  // namespace kestrel
