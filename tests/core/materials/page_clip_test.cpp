// Pages on the clipboard: written, read back, refused when damaged, and
// their materials mapped by name into another project.
#include <gtest/gtest.h>

#include "app/messages.h"
#include "core/materials/page_clip.h"
#include "core/scenario/page_operations_fixture.h"
#include "support/tables.h"

namespace kestrel {
namespace {

struct Source {
  Grid table = testing::PageTable({1, 2, 1});
  MaterialLists lists;
  Source() {
    testing::AppendListRow(lists.BGPMaterialGrid, {"p2s1", "hall.png"});
    testing::AppendListRow(lists.BGPMaterialGrid, {"unused", "unused.png"});
    testing::AppendListRow(lists.charaMaterialGrid, {"alice", "smile", "alice_smile.png"});
    table.SetCell(col::kLeftName, 3, "alice");
    table.SetCell(col::kLeftPattern, 3, "smile");
    table.SetCell(col::kText, 2, "一行目, \"引用\"\\n二行目");
  }
};

TEST(PageClip, RoundTripsThePagesAndTheMaterialsTheyUse) {
  Source s;
  const auto clip = MakePageClip(s.table, s.lists, {2, 3});
  ASSERT_TRUE(clip) << Message(clip);
  ASSERT_EQ(clip->pages.size(), 2u);
  EXPECT_EQ(clip->pages[0].size(), 2u);
  EXPECT_EQ(clip->materials,
            (std::vector<ClipMaterial>{{MaterialKind::Bgp, "p2s1", "", "hall.png"},
                                       {MaterialKind::Cha, "alice", "smile", "alice_smile.png"}}));
  const std::string text = WritePageClip(*clip);
  EXPECT_EQ(text.substr(0, text.find('\r')), "KestrelPageWorkPages,1,2,3");
  const auto back = ReadPageClip(text);
  ASSERT_TRUE(back) << Message(back);
  EXPECT_EQ(back->materials, clip->materials);
  ASSERT_EQ(back->pages.size(), 2u);
  EXPECT_EQ(back->pages[0][0][col::kText], "一行目, \"引用\"\\n二行目");
  EXPECT_EQ(back->pages[0][1][col::kBgp], "p2s2");
  EXPECT_EQ(back->pages[1][0][col::kBgp], "p3s1");
  // The rows are as they were, numbered from 1 in the clip.
  auto row = clip->pages[1][0];
  row[col::kPage] = "2";
  EXPECT_EQ(back->pages[1][0], row);
  EXPECT_EQ(PageClipPlainText(*back), "一行目, \"引用\"\n二行目\n\ntext 3");
}

TEST(PageClip, RefusesTextThatIsNoClipOrThatAProjectCannotStore) {
  Source s;
  const std::string good = WritePageClip(*MakePageClip(s.table, s.lists, {2}));
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "ページのデータではありません"},
      {"hello\r\n", "ページのデータではありません"},
      {replaced("Pages,1,", "Pages,2,"), "ページのデータではありません"},
      {replaced(",1,2,2\r\n", ",1,2,3\r\n"), "行の数が合いません"},
      {replaced(",1,2,2\r\n", ",1,-1,2\r\n"), "行の数が合いません"},
      {replaced("bgp,p2s1,hall.png", "xyz,p2s1,hall.png"), "素材の種類"},
      {replaced("hall.png", "../hall.png"), "素材のファイル名"},
      {replaced("hall.png", "sub/hall.png"), "素材のファイル名"},
      {replaced("bgp,p2s1", "bgp,"), "素材の名前"},
      {replaced("二行目", "😀"), "Shift-JIS"},
      {replaced("二行目", std::string(1001, 'a')), "長すぎます"},
      {replaced(",10,", ",0,"), "セクション情報"},
      // Control characters in what names a material, quoted so that they
      // survive the comma text.
      {replaced("hall.png", "\"ha\x1bll.png\""), "素材のファイル名"},
      {replaced("hall.png", "\"hall.png\x7f\""), "素材のファイル名"},
      {replaced("bgp,p2s1", "bgp,\"p2\x07s1\""), "素材の名前"},
      // A row with one cell more than a row of a page has.
      {good.substr(0, good.size() - 2) + ",extra\r\n", "セルが多すぎます"},
      {good.substr(0, good.size() - 2) + ",\r\n", "セルが多すぎます"},
  };
  for (const auto& [text, reason] : cases) {
    const auto read = ReadPageClip(text);
    EXPECT_FALSE(read) << text;
    EXPECT_NE(Message(read).find(reason), std::string::npos) << Message(read);
  }
}

TEST(PageClip, MapsMaterialsByNameAndRegistersTheMissingOnes) {
  Source s;
  const auto clip = ReadPageClip(WritePageClip(*MakePageClip(s.table, s.lists, {2})));
  ASSERT_TRUE(clip);
  MaterialLists target;
  // The target has a background of that name with a file of its own: it
  // stays the target's.
  testing::AppendListRow(target.BGPMaterialGrid, {"p2s1", "other.png"});
  const auto missing = MaterialsMissingFrom(*clip, target);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].name, "alice");
  EXPECT_TRUE(RegisterClipMaterial(missing[0], target));
  EXPECT_FALSE(RegisterClipMaterial(missing[0], target));
  EXPECT_EQ(target.charaMaterialGrid.Row(0),
            (std::vector<std::string>{"alice", "smile", "alice_smile.png"}));
  EXPECT_EQ(MaterialCount(target.charaMaterialGrid), 1);
  EXPECT_TRUE(MaterialsMissingFrom(*clip, target).empty());
}

}  // namespace
}  // namespace kestrel
