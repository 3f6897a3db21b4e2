// The vocabulary's encoders, legacy decoders and colour text.
#include <gtest/gtest.h>

#include "core/scenario/vocabulary.h"
#include "core/scenario/columns.h"

namespace kestrel {
namespace {

Grid ColumnOf(std::vector<std::string> cells) {
  Grid g(col::kPageColumns, static_cast<int>(cells.size()) + 1);
  for (size_t i = 0; i < cells.size(); ++i) g.SetCell(3, static_cast<int>(i) + 1, cells[i]);
  return g;
}

std::vector<std::string> Cells(const Grid& g) {
  std::vector<std::string> out;
  for (int r = 1; r < g.RowCount(); ++r) out.push_back(g.Cell(3, r));
  return out;
}

TEST(Vocabulary, Encoders) {
  struct Case {
    void (*encode)(Grid&, int);
    std::vector<std::string> in, out;
  };
  const Case cases[] = {
      {EncodeActionCodes,
       {"フェードイン", "フェードアウト", "カットイン", "カットアウト", "キープ", "", "他"},
       {"1", "2", "3", "4", "", "", "他"}},
      {EncodeEffectKindCodes,
       {"フェード", "スクロール", "フォグ", "カーテン", "シェイク", "ウェイト", "スライス"},
       {"1", "2", "3", "4", "5", "6", "7"}},
      {EncodeEffectPatternCodes, {"イン", "アウト", "インー"}, {"1", "2", "インー"}},
      {EncodeEffectTypeCodes,
       {" ↑ ", " ↓ ", " → ", " ← ", " 縦 ", " 横 ", "縦横", "→", "縦"},
       {"1", "2", "3", "4", "1", "2", "3", "→", "縦"}},
      {DecodeLegacyActionCodes,
       {"-1", "0", "1", "2", "3", "4", "5", "6"},
       {"", "フェードイン", "カットイン", "フェードアウト", "カットアウト", "キープ", "", "6"}},
  };
  for (const auto& c : cases) {
    Grid g = ColumnOf(c.in);
    c.encode(g, 3);
    EXPECT_EQ(Cells(g), c.out);
  }
}

TEST(Vocabulary, RowZeroIsNeverConverted) {
  Grid g = ColumnOf({"キープ"});
  g.SetCell(3, 0, "カットイン");
  EncodeActionCodes(g, 3);
  EXPECT_EQ(g.Cell(3, 0), "カットイン");
  EXPECT_EQ(g.Cell(3, 1), "");
}

TEST(Vocabulary, LegacyEffects) {
  struct Case {
    const char* code;
    const char *kind, *pattern, *color;
  };
  const Case cases[] = {{"-1", "", "", "0"},
                        {"0", "フェード", "イン", "0"},
                        {"1", "フェード", "アウト", "0"},
                        {"2", "フェード", "イン", "16777215"},
                        {"3", "フェード", "アウト", "16777215"},
                        {"4", "", "", "0"}};
  for (const auto& c : cases) {
    Grid g(col::kPageColumns, 2);
    g.SetCell(col::kEffectKind, 1, c.code);
    g.SetCell(col::kEffectType, 1, " ↑ ");
    DecodeLegacyEffectCodes(g, col::kEffectKind);
    EXPECT_EQ(g.Cell(col::kEffectKind, 1), c.kind) << c.code;
    EXPECT_EQ(g.Cell(col::kEffectPattern, 1), c.pattern) << c.code;
    EXPECT_EQ(g.Cell(col::kEffectType, 1), "") << c.code;
    EXPECT_EQ(g.Cell(col::kEffectColor, 1), c.color) << c.code;
  }
  Grid other(col::kPageColumns, 2);
  other.SetCell(col::kEffectKind, 1, "ウェイト");
  other.SetCell(col::kEffectColor, 1, "7");
  DecodeLegacyEffectCodes(other, col::kEffectKind);
  EXPECT_EQ(other.Cell(col::kEffectKind, 1), "ウェイト");
  EXPECT_EQ(other.Cell(col::kEffectColor, 1), "7");
}

TEST(Vocabulary, ColorToHexText) {
  EXPECT_EQ(ColorToHexText(0), "000000");
  EXPECT_EQ(ColorToHexText(255), "FF0000");
  EXPECT_EQ(ColorToHexText(65280), "00FF00");
  EXPECT_EQ(ColorToHexText(16711680), "0000FF");
  EXPECT_EQ(ColorToHexText(16777215), "FFFFFF");
  EXPECT_EQ(ColorToHexText(128), "800000");
}

}  // namespace
}  // namespace kestrel
