// The action and effect vocabulary.
#include "scenario/vocabulary.h"

#include <cstdio>
#include <utility>

#include "scenario/columns.h"

namespace kestrel {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

template <size_t N>
void ReplaceAll(Grid& table, int column, const std::array<Pair, N>& pairs) {
  for (const auto& [from, to] : pairs) ReplaceInPageColumn(from, to, table, column);
}

}  // namespace

void ReplaceInPageColumn(std::string_view from, std::string_view to, Grid& table, int column) {
  for (int row = 1; row < table.RowCount(); ++row) {
    if (table.Cell(column, row) == from) table.SetCell(column, row, std::string(to));
  }
}

void EncodeActionCodes(Grid& table, int column) {
  ReplaceAll(table, column,
             std::array<Pair, 5>{
                 {{kFadeIn, "1"}, {kFadeOut, "2"}, {kCutIn, "3"}, {kCutOut, "4"}, {kKeep, ""}}});
}

void EncodeEffectKindCodes(Grid& table, int column) {
  ReplaceAll(table, column,
             std::array<Pair, 7>{{{"フェード", "1"},
                                  {"スクロール", "2"},
                                  {"フォグ", "3"},
                                  {"カーテン", "4"},
                                  {"シェイク", "5"},
                                  {"ウェイト", "6"},
                                  {"スライス", "7"}}});
}

void EncodeEffectPatternCodes(Grid& table, int column) {
  ReplaceAll(table, column, std::array<Pair, 2>{{{"イン", "1"}, {"アウト", "2"}}});
}

void EncodeEffectTypeCodes(Grid& table, int column) {
  ReplaceAll(table, column,
             std::array<Pair, 7>{{{kArrowUp, "1"},
                                  {kArrowDown, "2"},
                                  {kArrowRight, "3"},
                                  {kArrowLeft, "4"},
                                  {kVertical, "1"},
                                  {kHorizontal, "2"},
                                  {kBothAxes, "3"}}});
}

void DecodeLegacyActionCodes(Grid& table, int column) {
  ReplaceAll(table, column,
             std::array<Pair, 7>{{{"-1", ""},
                                  {"0", kFadeIn},
                                  {"1", kCutIn},
                                  {"2", kFadeOut},
                                  {"3", kCutOut},
                                  {"4", kKeep},
                                  {"5", ""}}});
}

void DecodeLegacyEffectCodes(Grid& table, int codeColumn) {
  struct Effect {
    std::string_view code, kind, pattern, color;
  };
  static constexpr std::array<Effect, 6> kEffects = {{{"-1", "", "", "0"},
                                                      {"0", "フェード", "イン", "0"},
                                                      {"1", "フェード", "アウト", "0"},
                                                      {"2", "フェード", "イン", "16777215"},
                                                      {"3", "フェード", "アウト", "16777215"},
                                                      {"4", "", "", "0"}}};
  for (int row = 1; row < table.RowCount(); ++row) {
    const std::string code = table.Cell(codeColumn, row);
    for (const auto& e : kEffects) {
      if (code != e.code) continue;
      table.SetCell(col::kEffectKind, row, std::string(e.kind));
      table.SetCell(col::kEffectPattern, row, std::string(e.pattern));
      table.SetCell(col::kEffectType, row, "");
      table.SetCell(col::kEffectColor, row, std::string(e.color));
      break;
    }
  }
}

std::string ColorToHexText(int color) {
  char text[8];
  std::snprintf(text, sizeof text, "%.2X%.2X%.2X", color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  return text;
}

}  // namespace kestrel
