// The legacy project reader: counts, materials, pages, codes, durations, the
// speaker line, field splitting and the refusals.
#include <gtest/gtest.h>

#include "app/messages.h"
#include "core/project/legacy_reader.h"
#include "core/scenario/columns.h"

namespace kestrel {
namespace {

// One legacy line from its fields (written as they stand in the file).
std::string Line(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i];
  return line;
}

// Page fields 9 .. 28 of a line whose material fields 0 .. 8 are empty.
struct PageFields {
  std::string bgp, bgpAct = "-1";
  std::string centreName, centrePattern, centreAct = "-1";
  std::string leftName, leftPattern, leftAct = "-1";
  std::string rightName, rightPattern, rightAct = "-1";
  std::string se = "-1", unused, bgm, bgmAct = "-1";
  std::string wait = "\" . \"", effect = "-1", duration = "\" . \"";
  std::string speaker, text;
};

std::string PageLine(const PageFields& p, std::vector<std::string> materials = {}) {
  materials.resize(9);
  std::vector<std::string> f = materials;
  for (const std::string* s :
       {&p.bgp,      &p.bgpAct,      &p.centreName, &p.centrePattern, &p.centreAct,
        &p.leftName, &p.leftPattern, &p.leftAct,    &p.rightName,     &p.rightPattern,
        &p.rightAct, &p.se,          &p.unused,     &p.bgm,           &p.bgmAct,
        &p.wait,     &p.effect,      &p.duration,   &p.speaker,       &p.text}) {
    f.push_back(*s);
  }
  return Line(f);
}

std::string Header(int bgp, int chara, int bgm, int se, int pages) {
  return Line({std::to_string(bgp), "", std::to_string(chara), "", "", std::to_string(bgm), "",
               std::to_string(se), "", std::to_string(pages)});
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

LegacyProject Read(const std::vector<std::string>& lines) {
  auto result = ReadLegacyProject(Join(lines));
  EXPECT_TRUE(result.ok()) << Message(result);
  return result ? std::move(*result) : LegacyProject{};
}

// The page of a one-page file.
Grid OnePage(const PageFields& p) { return Read({Header(0, 0, 0, 0, 1), PageLine(p)}).pages; }

TEST(LegacyReader, CountsMaterialsAndPages) {
  // The header reads 2,,1,,,0,,0,,2: two backgrounds, one character, no
  // music, no sound effects, two pages.
  PageFields p1, p2;
  p1.text = "一";
  p2.text = "二";
  const LegacyProject project =
      Read({"2,,1,,,0,,0,,2", PageLine(p1, {"空", "sky.jpg", "太郎", "通常", "taro.png"}),
            PageLine(p2, {"海", "sea.jpg"})});
  const MaterialLists& m = project.materials;
  ASSERT_EQ(m.BGPMaterialGrid.RowCount(), 3);
  EXPECT_EQ(m.BGPMaterialGrid.Row(0), (std::vector<std::string>{"空", "sky.jpg"}));
  EXPECT_EQ(m.BGPMaterialGrid.Row(1), (std::vector<std::string>{"海", "sea.jpg"}));
  EXPECT_EQ(m.BGPMaterialGrid.Row(2), (std::vector<std::string>{"", ""}));
  ASSERT_EQ(m.charaMaterialGrid.RowCount(), 2);
  EXPECT_EQ(m.charaMaterialGrid.Row(0), (std::vector<std::string>{"太郎", "通常", "taro.png"}));
  EXPECT_EQ(m.charaMaterialGrid.Row(1), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(m.BGMMaterialGrid, Grid(2, 1));
  EXPECT_EQ(m.SEMaterialGrid, Grid(2, 1));

  const Grid& t = project.pages;
  ASSERT_EQ(t.RowCount(), 3);
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(t.Cell(col::kSection, r), "1");
    EXPECT_EQ(t.Cell(col::kSectionCount, r), "1");
    EXPECT_EQ(t.Cell(col::kSectionPoints, r), "0");
    EXPECT_EQ(t.Cell(col::kStageColor, r), "0");
    EXPECT_EQ(t.Cell(col::kPage, r), std::to_string(r));
  }
  EXPECT_EQ(t.Cell(col::kPageCount, 1), "2");
  EXPECT_EQ(t.Cell(col::kPageCount, 2), "");
  EXPECT_EQ(t.Cell(col::kText, 1), "\\n一");
  EXPECT_EQ(t.Cell(col::kText, 2), "\\n二");
  // The header line's fields do not reach the header row.
  EXPECT_EQ(t.Row(0), std::vector<std::string>(col::kPageColumns));
}

TEST(LegacyReader, CharacterSlotsAndActionCodes) {
  PageFields p;
  p.bgp = "空";
  p.bgpAct = "0";
  p.centreName = "太郎";
  p.centrePattern = "通常";
  p.centreAct = "1";
  p.leftName = "花子";
  p.leftPattern = "笑顔";
  p.leftAct = "2";
  p.rightName = "次郎";
  p.rightPattern = "怒り";
  p.rightAct = "3";
  p.bgm = "朝";
  p.bgmAct = "4";
  const Grid t = OnePage(p);
  const std::vector<std::pair<int, std::string>> expected = {
      {col::kBgp, "空"},
      {col::kBgpAct, "フェードイン"},
      {col::kCenterName, "太郎"},
      {col::kCenterPattern, "通常"},
      {col::kCenterAct, "カットイン"},
      {col::kLeftName, "花子"},
      {col::kLeftPattern, "笑顔"},
      {col::kLeftAct, "フェードアウト"},
      {col::kRightName, "次郎"},
      {col::kRightPattern, "怒り"},
      {col::kRightAct, "カットアウト"},
      {col::kBgm, "朝"},
      {col::kBgmAct, "キープ"},
      {col::kSe, ""},
  };
  for (const auto& [column, value] : expected) EXPECT_EQ(t.Cell(column, 1), value) << column;

  // "-1" and "5" are no action; any other text stays.
  for (const auto& [code, word] : std::vector<std::pair<std::string, std::string>>{
           {"-1", ""}, {"5", ""}, {"6", "6"}, {"", ""}}) {
    PageFields q;
    q.leftAct = code;
    EXPECT_EQ(OnePage(q).Cell(col::kLeftAct, 1), word) << code;
  }
}

TEST(LegacyReader, SoundEffectNamesAreNotActionCodes) {
  // "-1" is no sound effect; a sound effect named like an action code keeps
  // its name.
  for (const std::string name : {"-1", "0", "4", "5", "ベル"}) {
    PageFields p;
    p.se = name;
    EXPECT_EQ(OnePage(p).Cell(col::kSe, 1), name == "-1" ? "" : name);
  }
}

TEST(LegacyReader, WaitEffectAndDuration) {
  struct Case {
    std::string wait, effect, duration;
    std::string kind, pattern, color, bar;
  };
  const std::string none = "\" . \"";
  const Case cases[] = {
      {none, "-1", none, "", "", "0", "0"},
      {"1.5", "2", none, "ウェイト", "", "0", "15"},
      {"0.25", "3", "3", "ウェイト", "", "0", "2.5"},  // the length is ignored
      {"1", "2", "abc", "ウェイト", "", "0", "10"},    // and not even read
      {none, "0", "2", "フェード", "イン", "0", "20"},
      {none, "1", "0.5", "フェード", "アウト", "0", "5"},
      {none, "2", "0.25", "フェード", "イン", "16777215", "2.5"},
      {none, "3", none, "フェード", "アウト", "16777215", "0"},
      {none, "4", "10", "", "", "0", "100"},
      {none, "9", none, "9", "", "", "0"},  // an unknown code stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait + " " + c.effect + " " + c.duration);
    PageFields p;
    p.wait = c.wait;
    p.effect = c.effect;
    p.duration = c.duration;
    const Grid t = OnePage(p);
    EXPECT_EQ(t.Cell(col::kEffectKind, 1), c.kind);
    EXPECT_EQ(t.Cell(col::kEffectPattern, 1), c.pattern);
    EXPECT_EQ(t.Cell(col::kEffectType, 1), "");
    EXPECT_EQ(t.Cell(col::kEffectColor, 1), c.color);
    EXPECT_EQ(t.Cell(col::kEffectBar, 1), c.bar);
  }
}

TEST(LegacyReader, SecondsToTenthsOnTheDigits) {
  const std::pair<const char*, const char*> good[] = {
      {"1.5", "15"},   {"0.25", "2.5"},
      {"2", "20"},     {"0", "0"},
      {"0.0", "0"},    {"007.50", "75"},
      {".5", "5"},     {"3.", "30"},
      {"0.05", "0.5"}, {"0.001", "0.01"},
      {"-1.5", "-15"}, {"-0", "0"},
      {"+2", "20"},    {"12345678901234567890.125", "123456789012345678901.25"},
  };
  for (const auto& [in, out] : good) {
    ASSERT_TRUE(LegacySecondsToTenths(in)) << in;
    EXPECT_EQ(*LegacySecondsToTenths(in), out) << in;
  }
  for (const char* bad :
       {"", " ", ".", "-", "1.2.3", "1,5", "1e1", "abc", "1.5秒", "１", " 1.5", "1.5 ", " . "}) {
    EXPECT_FALSE(LegacySecondsToTenths(bad)) << bad;
  }
}

TEST(LegacyReader, SpeakerLine) {
  struct Case {
    std::string speaker, text, expected;
  };
  const Case cases[] = {
      {"太郎", "おはよう", "太郎\\n「おはよう」"},
      {"", "おはよう", "\\nおはよう"},
      {"\" \"", "おはよう", "\\nおはよう"},
      {"太郎", "", "太郎\\n「」"},
      {"太郎", "一行目\\n二行目", "太郎\\n「一行目\\n二行目」"},
      // Blanks belong to a quoted field ...
      {"\"山田 花子\"", "\"こんにちは, \"\"世界\"\"\"", "山田 花子\\n「こんにちは, \"世界\"」"},
      // ... and split an unquoted one: the name's second half becomes the
      // text and the text falls off the end of the line.
      {"山田 花子", "こんにちは", "山田\\n「花子」"},
      {"", "こんにちは 世界", "\\nこんにちは"},
  };
  for (const Case& c : cases) {
    PageFields p;
    p.speaker = c.speaker;
    p.text = c.text;
    EXPECT_EQ(OnePage(p).Cell(col::kText, 1), c.expected) << c.speaker << "|" << c.text;
  }
}

TEST(LegacyReader, ShortFilesAndTheTrailingMaterialRow) {
  // Three backgrounds and four pages promised, two lines given.
  PageFields p;
  p.text = "一";
  const LegacyProject short_ =
      Read({Header(3, 0, 0, 0, 4), PageLine(p, {"空", "sky.jpg"}), PageLine(p, {"海", "sea.jpg"})});
  // The missing third background is left out: the list holds the two
  // materials and its empty row.
  const Grid& list = short_.materials.BGPMaterialGrid;
  ASSERT_EQ(list.RowCount(), 3);
  EXPECT_EQ(list.Cell(0, 1), "海");
  EXPECT_EQ(list.Row(2), (std::vector<std::string>{"", ""}));
  // A background with a name but no file is left out too, and the ones
  // after it keep their order.
  const LegacyProject gap = Read({Header(3, 0, 0, 0, 3), PageLine(p, {"空", "sky.jpg"}),
                                  PageLine(p, {"名前だけ", ""}), PageLine(p, {"海", "sea.jpg"})});
  const Grid& gapList = gap.materials.BGPMaterialGrid;
  ASSERT_EQ(gapList.RowCount(), 3);
  EXPECT_EQ(gapList.Row(0), (std::vector<std::string>{"空", "sky.jpg"}));
  EXPECT_EQ(gapList.Row(1), (std::vector<std::string>{"海", "sea.jpg"}));

  const Grid& t = short_.pages;
  ASSERT_EQ(t.RowCount(), 5);
  for (int r = 3; r <= 4; ++r) {
    for (int c = 0; c < col::kPageColumns; ++c) {
      std::string expected;
      if (c == col::kSection || c == col::kSectionCount) expected = "1";
      if (c == col::kSectionPoints || c == col::kStageColor) expected = "0";
      if (c == col::kPage) expected = std::to_string(r);
      EXPECT_EQ(t.Cell(c, r), expected) << "row " << r << " column " << c;
    }
  }

  // One background promised, but the next line names another in the
  // background fields: the list still ends with its empty row. Empty
  // fields of a material become empty cells.
  const LegacyProject extra =
      Read({Header(1, 1, 0, 0, 1), PageLine(p, {"空", "sky.jpg", "太郎", "", "t.png"}),
            PageLine(p, {"余り", "extra.jpg", "次郎", "怒り", "j.png"})});
  EXPECT_EQ(extra.materials.BGPMaterialGrid.RowCount(), 2);
  EXPECT_EQ(extra.materials.BGPMaterialGrid.Row(1), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(extra.materials.charaMaterialGrid.Row(0),
            (std::vector<std::string>{"太郎", "", "t.png"}));
  EXPECT_EQ(extra.materials.charaMaterialGrid.Row(1), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(extra.pages.RowCount(), 2);
}

TEST(LegacyReader, LineEndsAndFieldRules) {
  // CR, LF and CR LF line ends; the unused fields 21 and 29 are not read.
  PageFields p;
  p.unused = "x";
  p.text = "本文";
  const std::string text =
      Header(0, 0, 0, 0, 2) + "\r" + PageLine(p) + ",field29,field30\n" + PageLine(p) + "\r\n";
  auto result = ReadLegacyProject(text);
  ASSERT_TRUE(result.ok()) << Message(result);
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(result->pages.Cell(col::kText, r), "\\n本文");
    EXPECT_EQ(result->pages.Cell(col::kSectionCount, r), "1");
  }
}

TEST(LegacyReader, Refusals) {
  PageFields good;
  PageFields badWait;
  badWait.wait = "1.5秒";
  PageFields badDuration;
  badDuration.duration = "abc";
  PageFields bareStopWait, bareStopDuration, blankedWait, blankedDuration;
  bareStopWait.wait = ".";
  bareStopDuration.duration = ".";
  blankedWait.wait = "\" 1.5\"";
  blankedDuration.duration = "\" 2 \"";
  struct Case {
    std::vector<std::string> lines;
    std::string reason;
  };
  const Case cases[] = {
      {{}, "1行目の背景画の数が空欄です"},
      {{"x,,0,,,0,,0,,1", PageLine(good)}, "1行目の背景画の数: 'x' は数値ではありません"},
      {{"0,,,,,0,,0,,1", PageLine(good)}, "1行目の立ち絵の数が空欄です"},
      {{"0,,0,,,1.0,,0,,1", PageLine(good)}, "1行目のBGMの数: '1.0' は数値ではありません"},
      {{"0,,0,,,0,,-1,,1", PageLine(good)}, "1行目のSEの数 -1 は 0 から 100000 の範囲にありません"},
      {{"0,,0,,,0,,0"}, "1行目のページ数が空欄です"},
      {{"0,,0,,,0,,0,,0"}, "1行目のページ数 0 は 1 から 100000 の範囲にありません"},
      {{"0,,0,,,0,,0,,2147483647"},
       "1行目のページ数 2147483647 は 1 から 100000 の範囲にありません"},
      {{"0,,0,,,0,,0,,99999999999"}, "1行目のページ数: '99999999999' は数値ではありません"},
      {{Header(0, 0, 0, 0, 2), PageLine(good), PageLine(badWait)},
       "2ページ目のウェイト: '1.5秒' は数値ではありません"},
      {{Header(0, 0, 0, 0, 1), PageLine(badDuration)},
       "1ページ目のエフェクトの長さ: 'abc' は数値ではありません"},
      {{Header(0, 0, 0, 0, 1), Line({"", "", "", "", "", "", "", "", "", "", "-1"})},
       "1ページ目のウェイトが空欄です"},
      // Only " . " (quoted, with its blanks) stands for none; a bare full
      // stop and a number with blanks inside its quotes are no numbers.
      {{Header(0, 0, 0, 0, 1), PageLine(bareStopWait)},
       "1ページ目のウェイト: '.' は数値ではありません"},
      {{Header(0, 0, 0, 0, 1), PageLine(bareStopDuration)},
       "1ページ目のエフェクトの長さ: '.' は数値ではありません"},
      {{Header(0, 0, 0, 0, 1), PageLine(blankedWait)},
       "1ページ目のウェイト: ' 1.5' は数値ではありません"},
      {{Header(0, 0, 0, 0, 1), PageLine(blankedDuration)},
       "1ページ目のエフェクトの長さ: ' 2 ' は数値ではありません"},
  };
  for (const Case& c : cases) {
    const auto result = ReadLegacyProject(Join(c.lines));
    ASSERT_FALSE(result.ok()) << c.reason;
    EXPECT_EQ(Message(result), "このファイルは読み込めません\r\n" + c.reason);
  }
}

}  // namespace
}  // namespace kestrel
