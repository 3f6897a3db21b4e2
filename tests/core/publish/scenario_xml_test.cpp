// The scenario file: header, page elements, value codes, colours, material
// ids, text lines and the start page.
#include "app/messages.h"
#include "core/publish/scenario_xml.h"

#include <gtest/gtest.h>

#include "core/publish/chara_aliases.h"
#include "core/scenario/columns.h"
#include "core/scenario/row_helpers.h"
#include "support/tables.h"

namespace kestrel {
namespace {

using testing::AppendListRow;
using testing::NewProjectPages;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

std::vector<std::string> Publish(const Grid& t, const MaterialLists& lists = {},
                                 ScenarioOptions options = {},
                                 const std::vector<std::string>& memo = {}) {
  const auto xml = ScenarioXml(t, lists, memo, options);
  EXPECT_TRUE(xml.ok()) << Message(xml);
  return xml ? Lines(*xml) : std::vector<std::string>{};
}

// The value of attribute `name` in an element line, or "(none)".
std::string Attr(const std::string& line, const std::string& name) {
  for (size_t at = line.find(name + "=\""); at != std::string::npos;
       at = line.find(name + "=\"", at + 1)) {
    const char before = at == 0 ? ' ' : line[at - 1];
    if (before != '"' && before != ' ') continue;
    const size_t begin = at + name.size() + 2;
    return line.substr(begin, line.find('"', begin) - begin);
  }
  return "(none)";
}

TEST(ScenarioXml, EmptyProject) {
  const auto lines = Publish(NewProjectPages(1));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(
      lines[0],
      "<data materialCount=\"0\"loadCheck=\"0\"txtType=\"0\"windowCheck=\"\"dataCount=\"1\" />");
  EXPECT_EQ(
      lines[1],
      "<data p=\"\"pa=\"\"m=\"\"ma=\"\"se=\"\"e=\"\"ep=\"\"et=\"\"eb=\"0\"ec=\"0x000000\"cl=\"\""
      "cla=\"\"cc=\"\"cca=\"\"cr=\"\"cra=\"\"sc=\"0x000000\"cs=\"1\"ms=\"1\"cp=\"1\"sp=\"0\""
      "wc=\"0xFFFFFF\"wa=\"80\"ts=\"15\"as=\"30\"aw=\"50\" tl=\"0\" />");
}

TEST(ScenarioXml, HeaderTakesOptionsAndCounts) {
  Grid t = NewProjectPages(2);
  t.SetCell(col::kTxtType, 0, "1");
  t.SetCell(col::kWindowCheck, 0, "1");
  t.SetCell(col::kLoadCheck, 0, "0");  // the control's choice wins
  MaterialLists lists;
  AppendListRow(lists.BGPMaterialGrid, {"a", "a.jpg"});
  AppendListRow(lists.BGPMaterialGrid, {"b", "b.jpg"});
  AppendListRow(lists.charaMaterialGrid, {"c", "p", "c.png"});
  ScenarioOptions options;
  options.loadCheck = 1;
  const auto lines = Publish(t, lists, options);
  EXPECT_EQ(
      lines[0],
      "<data materialCount=\"3\"loadCheck=\"1\"txtType=\"1\"windowCheck=\"1\"dataCount=\"2\" />");
}

TEST(ScenarioXml, WordsBecomeCodes) {
  const struct {
    int column;
    std::string stored;
    std::string attr, written;
  } cases[] = {
      {col::kBgpAct, "フェードイン", "pa", "1"},
      {col::kBgmAct, "フェードアウト", "ma", "2"},
      {col::kLeftAct, "カットイン", "cla", "3"},
      {col::kCenterAct, "カットアウト", "cca", "4"},
      {col::kRightAct, "キープ", "cra", ""},
      {col::kBgpAct, "", "pa", ""},
      {col::kBgpAct, "ほか", "pa", "ほか"},
      {col::kEffectKind, "フェード", "e", "1"},
      {col::kEffectKind, "スクロール", "e", "2"},
      {col::kEffectKind, "フォグ", "e", "3"},
      {col::kEffectKind, "カーテン", "e", "4"},
      {col::kEffectKind, "シェイク", "e", "5"},
      {col::kEffectKind, "ウェイト", "e", "6"},
      {col::kEffectKind, "スライス", "e", "7"},
      {col::kEffectPattern, "イン", "ep", "1"},
      {col::kEffectPattern, "アウト", "ep", "2"},
      {col::kEffectType, " ↑ ", "et", "1"},
      {col::kEffectType, " ↓ ", "et", "2"},
      {col::kEffectType, " → ", "et", "3"},
      {col::kEffectType, " ← ", "et", "4"},
      {col::kEffectType, " 縦 ", "et", "1"},
      {col::kEffectType, " 横 ", "et", "2"},
      {col::kEffectType, "縦横", "et", "3"},
      {col::kEffectType, "→", "et", "→"},
      {col::kEffectColor, "16777215", "ec", "0xFFFFFF"},
      {col::kStageColor, "128", "sc", "0x800000"},
      {col::kStageColor, "16711680", "sc", "0x0000FF"},
      {col::kWindowColor, "65280", "wc", "0x00FF00"},
      {col::kEffectBar, "25", "eb", "25"},
      {col::kWindowAlpha, "40", "wa", "40"},
      {col::kTxtSpeed, "70", "ts", "70"},
      {col::kActionSpeed, "45", "as", "45"},
      {col::kActionWait, "0", "aw", "0"},
      {col::kSectionPoints, "360", "sp", "360"},
  };
  for (const auto& c : cases) {
    Grid t = NewProjectPages(1);
    t.SetCell(c.column, 1, c.stored);
    const auto lines = Publish(t);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Attr(lines[1], c.attr), c.written) << c.stored;
  }
}

TEST(ScenarioXml, NamesAndTextsAreNotEscaped) {
  Grid t = NewProjectPages(1);
  MaterialLists lists;
  t.SetCell(col::kBgp, 1, "a\"b&c<d>");  // not registered: written by its name
  t.SetCell(col::kText, 1, "\"quote\" & <tag>");
  const auto lines = Publish(t, lists);
  EXPECT_NE(lines[1].find("<data p=\"a\"b&c<d>\"pa=\"\""), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find(" t1=\"\"quote\" & <tag>\"tl=\"1\" />"), std::string::npos) << lines[1];
}

TEST(ScenarioXml, TextLines) {
  const std::string wide30 = [] {
    std::string s;
    for (int i = 0; i < 30; ++i) s += "あ";
    return s;
  }();
  const std::string wide26 = wide30.substr(0, 26 * 3);
  const struct {
    const char* what;
    std::string stored;
    int maxLines;
    std::string written;  // the text part after aw="50"
  } cases[] = {
      {"six lines, 4-line display", "1\\n2\\n3\\n4\\n5\\n6", 4,
       " t1=\"1\"t2=\"2\"t3=\"3\"t4=\"4\"tl=\"4\" />"},
      {"six lines, 10-line display", "1\\n2\\n3\\n4\\n5\\n6", 10,
       " t1=\"1\"t2=\"2\"t3=\"3\"t4=\"4\"t5=\"5\"t6=\"6\"tl=\"6\" />"},
      {"final line break adds nothing", "a\\nb\\n", 4, " t1=\"a\"t2=\"b\"tl=\"2\" />"},
      {"empty line in the middle", "a\\n\\nb", 4, " t1=\"a\"t2=\"\"t3=\"b\"tl=\"3\" />"},
      {"a long line wraps at 52 cells", wide30, 4,
       " t1=\"" + wide26 + "\"t2=\"ああああ\"tl=\"2\" />"},
      {"wrapped lines count against the limit", wide30 + "\\n" + wide30 + "\\n" + wide30, 4,
       " t1=\"" + wide26 + "\"t2=\"ああああ\"t3=\"" + wide26 + "\"t4=\"ああああ\"tl=\"4\" />"},
      {"a single blank is no text", " ", 4, " tl=\"0\" />"},
      {"blanks hang at the line end", std::string(52, 'x') + "  y", 4,
       " t1=\"" + std::string(52, 'x') + "  \"t2=\"y\"tl=\"2\" />"},
  };
  for (const auto& c : cases) {
    Grid t = NewProjectPages(1);
    t.SetCell(col::kText, 1, c.stored);
    ScenarioOptions options;
    options.maxTextLines = c.maxLines;
    const auto lines = Publish(t, {}, options);
    ASSERT_EQ(lines.size(), 2u);
    const std::string& line = lines[1];
    EXPECT_EQ(line.substr(line.find("aw=\"50\"") + 7), c.written) << c.what;
  }
}

TEST(ScenarioXml, OnlyFirstSectionRowsCarryText) {
  Grid t = NewProjectPages(1);
  t.SetRowCount(3);
  t.CopyRow(1, 2);
  t.SetCell(col::kSection, 2, "2");
  t.SetCell(col::kText, 1, "first");
  t.SetCell(col::kText, 2, "stray");
  const auto lines = Publish(t);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Attr(lines[1], "t1"), "first");
  EXPECT_EQ(lines[2].substr(lines[2].size() - 10), "aw=\"50\" />");
}

TEST(ScenarioXml, MaterialIdsInOnePass) {
  MaterialLists lists;
  AppendListRow(lists.BGPMaterialGrid, {"A", "a.jpg"});
  AppendListRow(lists.BGPMaterialGrid, {"bgp1", "named-like-an-id.jpg"});
  AppendListRow(lists.BGPMaterialGrid, {"A", "second-a.jpg"});  // a duplicate name: the first wins
  AppendListRow(lists.BGMMaterialGrid, {"tune", "tune.mp3"});
  AppendListRow(lists.SEMaterialGrid, {"x", "x.mp3"});
  AppendListRow(lists.SEMaterialGrid, {"bell", "bell.mp3"});
  AppendListRow(lists.charaMaterialGrid, {"a", "bc", "a.png"});
  AppendListRow(lists.charaMaterialGrid, {"ab", "c", "ab.png"});
  AppendListRow(lists.charaMaterialGrid, {"B", "smile", "b.png"});
  Grid t = NewProjectPages(3);
  const struct {
    int column;
    std::string page1, page2, page3;
  } cells[] = {
      {col::kBgp, "A", "bgp1", "sky"},
      {col::kBgm, "tune", "", "bgm1"},
      {col::kSe, "bell", "x", ""},
      {col::kLeftName, "ab", "B", ""},
      {col::kLeftPattern, "c", "smile", "smile"},
      {col::kCenterName, "B", "B", "B"},
      {col::kCenterPattern, "smile", "angry", ""},
  };
  for (const auto& c : cells) {
    t.SetCell(c.column, 1, c.page1);
    t.SetCell(c.column, 2, c.page2);
    t.SetCell(c.column, 3, c.page3);
  }
  const auto lines = Publish(t, lists);
  ASSERT_EQ(lines.size(), 4u);
  const struct {
    const char* attr;
    std::string page1, page2, page3;
  } expected[] = {
      {"p", "bgp1", "bgp2", "sky"},  // "bgp1" the name stays apart from "bgp1" the id
      {"m", "bgm1", "", "bgm1"},     // an unregistered name is written as it is
      {"se", "se2", "se1", ""},
      {"cl", "cha1", "cha3", ""},  // keys compare as one string: a + bc = ab + c
      {"cc", "cha3", "B", "B"},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(Attr(lines[1], e.attr), e.page1) << e.attr;
    EXPECT_EQ(Attr(lines[2], e.attr), e.page2) << e.attr;
    EXPECT_EQ(Attr(lines[3], e.attr), e.page3) << e.attr;
  }
}

TEST(ScenarioXml, EmptyCellsStayEmptyEvenForAMaterialWithoutName) {
  MaterialLists lists;
  AppendListRow(lists.BGPMaterialGrid, {"", "nameless.jpg"});
  const auto lines = Publish(NewProjectPages(1), lists);
  EXPECT_EQ(Attr(lines[1], "p"), "");
}

TEST(ScenarioXml, DoubledCharactersTakeTheirAliasIds) {
  MaterialLists lists;
  AppendListRow(lists.charaMaterialGrid, {"A", "smile", "a1.png"});
  AppendListRow(lists.charaMaterialGrid, {"B", "p", "b.png"});
  Grid t = NewProjectPages(3);
  // Page 1: A smile left and right; page 2: A smile left and centre;
  // page 3: B p left and right, though B p stands in no other page.
  const auto slot = [&](int row, int nameColumn, const char* name, const char* pattern) {
    t.SetCell(nameColumn, row, name);
    t.SetCell(nameColumn + 1, row, pattern);
  };
  slot(1, col::kLeftName, "A", "smile");
  slot(1, col::kRightName, "A", "smile");
  slot(2, col::kLeftName, "A", "smile");
  slot(2, col::kCenterName, "A", "smile");
  slot(3, col::kRightName, "B", "p");
  slot(3, col::kCenterName, "B", "p");
  const auto memo = CollectSameCharaKeys(t);
  ASSERT_EQ(memo, (std::vector<std::string>{"Asmile", "Bp"}));
  ScenarioOptions options;
  options.charaAliasRows = AddCharaAliasRows(lists.charaMaterialGrid, memo);
  ASSERT_EQ(options.charaAliasRows, 4);
  // LeftOfB, RightOfB, LeftOfA, RightOfA, A, B.
  const auto lines = Publish(t, lists, options, memo);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Attr(lines[1], "cl"), "cha3");
  EXPECT_EQ(Attr(lines[1], "cr"), "cha4");
  EXPECT_EQ(Attr(lines[2], "cl"), "cha3");
  EXPECT_EQ(Attr(lines[2], "cc"), "cha5");  // the centre keeps the plain row
  EXPECT_EQ(Attr(lines[3], "cc"), "cha6");
  EXPECT_EQ(Attr(lines[3], "cr"), "cha2");
  EXPECT_EQ(lines[0].substr(0, 23), "<data materialCount=\"6\"");

  // A doubled character that is not registered keeps its prefixed names.
  const auto unregistered = Publish(t, MaterialLists{}, {}, memo);
  EXPECT_EQ(Attr(unregistered[1], "cl"), "LeftOfA");
  EXPECT_EQ(Attr(unregistered[1], "cr"), "RightOfA");
  EXPECT_EQ(Attr(unregistered[2], "cc"), "A");
}

TEST(ScenarioXml, CharacterNamedLikeAnAliasKeepsItsOwnPicture) {
  MaterialLists lists;
  AppendListRow(lists.charaMaterialGrid, {"A", "p", "a.png"});
  AppendListRow(lists.charaMaterialGrid, {"LeftOfA", "p", "real.png"});
  Grid t = NewProjectPages(2);
  for (int column : {col::kLeftName, col::kRightName}) {
    t.SetCell(column, 1, "A");
    t.SetCell(column + 1, 1, "p");
  }
  t.SetCell(col::kCenterName, 2, "LeftOfA");
  t.SetCell(col::kCenterPattern, 2, "p");
  const auto memo = CollectSameCharaKeys(t);
  ScenarioOptions options;
  options.charaAliasRows = AddCharaAliasRows(lists.charaMaterialGrid, memo);
  // LeftOfA (alias), RightOfA (alias), A, LeftOfA (real).
  const auto lines = Publish(t, lists, options, memo);
  EXPECT_EQ(Attr(lines[1], "cl"), "cha1");
  EXPECT_EQ(Attr(lines[1], "cr"), "cha2");
  EXPECT_EQ(Attr(lines[2], "cc"), "cha4");
}

TEST(ScenarioXml, ColourThatIsNotANumberStops) {
  const struct {
    int column;
    const char* value;
    const char* what;
  } cases[] = {
      {col::kStageColor, "abc", "ステージの色"},
      {col::kEffectColor, "", "エフェクトの色"},
      {col::kWindowColor, "1.5", "テキストウィンドウの色"},
  };
  for (const auto& c : cases) {
    Grid t = NewProjectPages(2);
    t.SetCell(c.column, 2, c.value);
    int progressCalls = 0;
    const auto xml = ScenarioXml(t, {}, {}, {}, [&](int) { ++progressCalls; });
    ASSERT_FALSE(xml.ok()) << c.value;
    EXPECT_NE(Message(xml).find("'" + std::string(c.value) + "' は数値ではありません"),
              std::string::npos)
        << Message(xml);
    EXPECT_NE(Message(xml).find("2 ページ目"), std::string::npos) << Message(xml);
    EXPECT_NE(Message(xml).find(c.what), std::string::npos) << Message(xml);
    EXPECT_EQ(progressCalls, 0);
  }
}

TEST(ScenarioXml, ProgressRunsTo100) {
  std::vector<int> seen;
  ASSERT_TRUE(ScenarioXml(NewProjectPages(3), {}, {}, {}, [&](int p) { seen.push_back(p); }).ok());
  EXPECT_EQ(seen, (std::vector<int>{34, 67, 100}));
}

// Four one-section pages, each with a background, a music and a sound.
Grid StagedPages() {
  Grid t = NewProjectPages(4);
  for (int row = 1; row <= 4; ++row) {
    t.SetCell(col::kBgp, row, "bg" + std::to_string(row));
    t.SetCell(col::kBgpAct, row, row == 1 ? "フェードイン" : "キープ");
    t.SetCell(col::kSe, row, "se");
    t.SetCell(col::kEffectKind, row, "フェード");
    t.SetCell(col::kEffectPattern, row, "イン");
    t.SetCell(col::kEffectType, row, " → ");
    t.SetCell(col::kEffectBar, row, "20");
    t.SetCell(col::kEffectColor, row, "255");
    t.SetCell(col::kLeftName, row, "L");
    t.SetCell(col::kLeftAct, row, "フェードアウト");
    t.SetCell(col::kText, row, "page " + std::to_string(row));
  }
  return t;
}

TEST(ScenarioXml, StartPageBeginsWithASetupRow) {
  ScenarioOptions options;
  options.startPage = 3;
  const auto lines = Publish(StagedPages(), {}, options);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Attr(lines[0], "dataCount"), "3");
  EXPECT_EQ(
      lines[1],
      "<data p=\"bg3\"pa=\"3\"m=\"\"ma=\"\"se=\"\"e=\"6\"ep=\"\"et=\"\"eb=\"1\"ec=\"0x000000\""
      "cl=\"L\"cla=\"3\"cc=\"\"cca=\"\"cr=\"\"cra=\"\"sc=\"0x000000\"cs=\"1\"ms=\"1\"cp=\"3\""
      "sp=\"0\"wc=\"0xFFFFFF\"wa=\"80\"ts=\"15\"as=\"30\"aw=\"50\" tl=\"0\" />");
  EXPECT_EQ(Attr(lines[2], "cp"), "3");
  EXPECT_EQ(Attr(lines[2], "t1"), "page 3");
  EXPECT_EQ(Attr(lines[2], "se"), "se");
  EXPECT_EQ(Attr(lines[3], "cp"), "4");
}

TEST(ScenarioXml, StartPageOneIsTheWholeScenario) {
  ScenarioOptions options;
  options.startPage = 1;
  EXPECT_EQ(Publish(StagedPages(), {}, options), Publish(StagedPages()));
}

TEST(ScenarioXml, StartPageAfterAPageOfSeveralSections) {
  // Page 2 has three sections; publishing from page 3 drops all of them.
  Grid t = StagedPages();
  InsertRows(t, 3, 2);
  for (int row : {3, 4}) t.CopyRow(2, row);
  for (int row = 2; row <= 4; ++row) {
    t.SetCell(col::kSection, row, std::to_string(row - 1));
    t.SetCell(col::kSectionCount, row, "3");
    t.SetCell(col::kSectionPoints, row, "240");
  }
  ScenarioOptions options;
  options.startPage = 3;
  const auto lines = Publish(t, {}, options);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Attr(lines[1], "cp"), "3");
  EXPECT_EQ(Attr(lines[1], "p"), "bg3");
  EXPECT_EQ(Attr(lines[1], "ms"), "1");
  EXPECT_EQ(Attr(lines[2], "t1"), "page 3");
  EXPECT_EQ(Attr(lines[3], "cp"), "4");
}

TEST(ScenarioXml, StartPageThatDoesNotExistIsRefused) {
  ScenarioOptions options;
  options.startPage = 5;
  const auto xml = ScenarioXml(StagedPages(), {}, {}, options);
  ASSERT_FALSE(xml.ok());
  EXPECT_NE(Message(xml).find("指定ページ 5 がありません"), std::string::npos);
}

TEST(ScenarioXml, PageTableIsLeftAsItWas) {
  const Grid t = StagedPages();
  const Grid before = t;
  ScenarioOptions options;
  options.startPage = 2;
  Publish(t, {}, options);
  EXPECT_EQ(t, before);
}

}  // namespace
}  // namespace kestrel
