// The action and effect vocabulary.
#include "core/scenario/vocabulary.h"

#include <utility>

#include "core/scenario/columns.h"

namespace kestrel {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

template <size_t N>
void ReplaceAll(Grid& table, int column, const std::array<Pair, N>& pairs) {
  for (const auto& [from, to] : pairs) ReplaceInPageColumn(from, to, table, column);
}

// The first pair whose word equals the cell gives the code; no code is a
// word of a later pair, so one look-up per cell is the same as replacing
// pair after pair.
template <size_t N>
std::string_view CodeOf(std::string_view cell, const std::array<Pair, N>& pairs) {
  for (const auto& [from, to] : pairs) {
    if (cell == from) return to;
  }
  return cell;
}

constexpr std::array<Pair, 5> kActionCodes{
    {{kFadeIn, "1"}, {kFadeOut, "2"}, {kCutIn, "3"}, {kCutOut, "4"}, {kKeep, ""}}};
constexpr std::array<Pair, 7> kEffectKindCodes{{{"フェード", "1"},
                                                {"スクロール", "2"},
                                                {"フォグ", "3"},
                                                {"カーテン", "4"},
                                                {"シェイク", "5"},
                                                {"ウェイト", "6"},
                                                {"スライス", "7"}}};
constexpr std::array<Pair, 2> kEffectPatternCodes{{{"イン", "1"}, {"アウト", "2"}}};
constexpr std::array<Pair, 7> kEffectTypeCodes{{{kArrowUp, "1"},
                                                {kArrowDown, "2"},
                                                {kArrowRight, "3"},
                                                {kArrowLeft, "4"},
                                                {kVertical, "1"},
                                                {kHorizontal, "2"},
                                                {kBothAxes, "3"}}};

}  // namespace

void ReplaceInPageColumn(std::string_view from, std::string_view to, Grid& table, int column) {
  for (int row = 1; row < table.RowCount(); ++row) {
    if (table.Cell(column, row) == from) table.SetCell(column, row, std::string(to));
  }
}

std::string_view ActionCodeOf(std::string_view cell) { return CodeOf(cell, kActionCodes); }
std::string_view EffectKindCodeOf(std::string_view cell) { return CodeOf(cell, kEffectKindCodes); }
std::string_view EffectPatternCodeOf(std::string_view cell) {
  return CodeOf(cell, kEffectPatternCodes);
}
std::string_view EffectTypeCodeOf(std::string_view cell) { return CodeOf(cell, kEffectTypeCodes); }

void EncodeActionCodes(Grid& table, int column) { ReplaceAll(table, column, kActionCodes); }
void EncodeEffectKindCodes(Grid& table, int column) { ReplaceAll(table, column, kEffectKindCodes); }
void EncodeEffectPatternCodes(Grid& table, int column) {
  ReplaceAll(table, column, kEffectPatternCodes);
}
void EncodeEffectTypeCodes(Grid& table, int column) { ReplaceAll(table, column, kEffectTypeCodes); }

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

void PutColorHex(char* out, int color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < 3; ++i) {
    const int byte = (color >> (8 * i)) & 0xFF;
    out[2 * i] = kDigits[byte >> 4];
    out[2 * i + 1] = kDigits[byte & 0xF];
  }
}

std::string ColorToHexText(int color) {
  char text[6];
  PutColorHex(text, color);
  return std::string(text, sizeof text);
}

}  // namespace kestrel
