// The material XML lists and the character aliases.
#include "core/publish/material_xml.h"

#include <gtest/gtest.h>

#include "core/publish/chara_aliases.h"
#include "core/scenario/columns.h"
#include "support/tables.h"

namespace kestrel {
namespace {

using testing::AppendListRow;

TEST(MaterialXml, Lists) {
  MaterialLists lists;
  for (MaterialKind kind : kMaterialKinds) {
    EXPECT_EQ(MaterialXml(kind, lists.Of(kind)), "<data cnt=\"0\" />");
    EXPECT_EQ(MaterialXml(kind, lists.Of(kind)).size(), 16u);
  }
  AppendListRow(lists.BGMMaterialGrid, {"sky", "sky.jpg"});
  EXPECT_EQ(MaterialXml(MaterialKind::Bgm, lists.BGMMaterialGrid),
            "<data bgm=\"sky.jpg\"cnt=\"1\" />\r\n");
  for (const char* file : {"bgp1.jpg", "title.jpg", "room.png"}) {
    AppendListRow(lists.BGPMaterialGrid, {std::string("name of ") + file, file});
  }
  EXPECT_EQ(MaterialXml(MaterialKind::Bgp, lists.BGPMaterialGrid),
            "<data bgp=\"bgp1.jpg\"cnt=\"3\" />\r\n<data bgp=\"title.jpg\" />\r\n"
            "<data bgp=\"room.png\" />\r\n");
  AppendListRow(lists.charaMaterialGrid,
                {"A", "smile", "a&\"1\".png"});  // the file column, unescaped
  EXPECT_EQ(MaterialXml(MaterialKind::Cha, lists.charaMaterialGrid),
            "<data cha=\"a&\"1\".png\"cnt=\"1\" />\r\n");
  AppendListRow(lists.SEMaterialGrid, {"bell", "bell.mp3"});
  EXPECT_EQ(MaterialXml(MaterialKind::Se, lists.SEMaterialGrid),
            "<data se=\"bell.mp3\"cnt=\"1\" />\r\n");
  EXPECT_EQ(MaterialXmlFileName(MaterialKind::Se), "se.xml");
}

Grid PageWithSlots(std::initializer_list<std::array<const char*, 6>> rows) {
  Grid t(col::kPageColumns, static_cast<int>(rows.size()) + 1);
  int row = 1;
  for (const auto& slots : rows) {
    for (int i = 0; i < 6; ++i) {
      const int column = col::kLeftName + 3 * (i / 2) + i % 2;
      t.SetCell(column, row, slots[i]);
    }
    ++row;
  }
  return t;
}

TEST(CharaAliases, CollectsKeysShownTwiceInOneRow) {
  const struct {
    const char* what;
    Grid page;
    std::vector<std::string> keys;
  } cases[] = {
      {"left and right", PageWithSlots({{"A", "p", "", "", "A", "p"}}), {"Ap"}},
      {"left and centre", PageWithSlots({{"A", "p", "A", "p", "", ""}}), {"Ap"}},
      {"centre and right", PageWithSlots({{"", "", "A", "p", "A", "p"}}), {"Ap"}},
      {"different patterns", PageWithSlots({{"A", "p", "A", "q", "A", "r"}}), {}},
      {"two pages, one key",
       PageWithSlots({{"A", "p", "", "", "A", "p"}, {"A", "p", "", "", "A", "p"}}),
       {"Ap"}},
      {"keys join name and pattern", PageWithSlots({{"a", "bc", "", "", "ab", "c"}}), {"abc"}},
      {"the longer name either side", PageWithSlots({{"abc", "", "a", "bc", "", ""}}), {"abc"}},
      {"joined keys that differ late", PageWithSlots({{"ab", "c", "", "", "a", "bd"}}), {}},
      {"joined keys of other lengths", PageWithSlots({{"ab", "c", "", "", "a", "b"}}), {}},
      {"empty slots are not a pair", PageWithSlots({{"", "", "", "", "", ""}}), {}},
      {"order of appearance",
       PageWithSlots({{"B", "x", "B", "x", "", ""}, {"A", "p", "", "", "A", "p"}}),
       {"Bx", "Ap"}},
  };
  for (const auto& c : cases) EXPECT_EQ(CollectSameCharaKeys(c.page), c.keys) << c.what;
}

TEST(CharaAliases, AddsPairsOnTopAndRemovesThem) {
  Grid list(3, 1);
  AppendListRow(list, {"A", "p", "a.png"});
  AppendListRow(list, {"B", "q", "b.png"});
  AppendListRow(list, {"A", "p", "a-again.png"});
  const Grid before = list;
  const int added = AddCharaAliasRows(list, {"Ap", "Zz", "Bq"});
  EXPECT_EQ(added, 4);  // "Zz" is not registered
  ASSERT_EQ(list.RowCount(), 8);
  const std::vector<std::vector<std::string>> top = {
      {"LeftOfB", "q", "b.png"},
      {"RightOfB", "q", "b.png"},
      {"LeftOfA", "p", "a.png"},  // the first row of the key
      {"RightOfA", "p", "a.png"},
  };
  for (int row = 0; row < 4; ++row) EXPECT_EQ(list.Row(row), top[row]) << row;
  RemoveCharaAliasRows(list, added);
  EXPECT_EQ(list, before);
}

TEST(CharaAliases, AnAliasRowIsNeverTakenForAnotherKey) {
  // A character literally named "LeftOfA" keeps its own file for its pair.
  Grid list(3, 1);
  AppendListRow(list, {"A", "p", "a.png"});
  AppendListRow(list, {"LeftOfA", "p", "real.png"});
  ASSERT_EQ(AddCharaAliasRows(list, {"Ap", "LeftOfAp"}), 4);
  EXPECT_EQ(list.Row(0), (std::vector<std::string>{"LeftOfLeftOfA", "p", "real.png"}));
}

}  // namespace
}  // namespace kestrel
