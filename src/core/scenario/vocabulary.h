// The action and effect vocabulary: the words the page table stores, their
// classes, the codes the player reads and the codes of legacy projects.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/scenario/columns.h"
#include "core/scenario/grid.h"

namespace kestrel {

inline constexpr std::string_view kFadeIn = "フェードイン";
inline constexpr std::string_view kFadeOut = "フェードアウト";
inline constexpr std::string_view kCutIn = "カットイン";
inline constexpr std::string_view kCutOut = "カットアウト";
inline constexpr std::string_view kKeep = "キープ";

// The action lists offer the words in this order.
inline constexpr std::array<std::string_view, 5> kActionWords = {kFadeIn, kFadeOut, kCutIn, kCutOut,
                                                                 kKeep};

inline bool IsEntering(std::string_view a) { return a == kFadeIn || a == kCutIn; }
inline bool IsLeaving(std::string_view a) { return a == kFadeOut || a == kCutOut; }

// The five tracks, always walked in this order.
struct Track {
  std::string_view label;  // used in the action check's messages
  int nameColumn;          // material name, or character name
  int patternColumn;       // character pattern; -1 for background and music
  int actionColumn;
  int IdentityColumn() const { return actionColumn - 1; }
  bool IsCharacter() const { return patternColumn >= 0; }
};
inline constexpr std::array<Track, 5> kTracks = {{
    {"背景画", col::kBgp, -1, col::kBgpAct},
    {"BGM", col::kBgm, -1, col::kBgmAct},
    {"左の立ち絵", col::kLeftName, col::kLeftPattern, col::kLeftAct},
    {"中央の立ち絵", col::kCenterName, col::kCenterPattern, col::kCenterAct},
    {"右の立ち絵", col::kRightName, col::kRightPattern, col::kRightAct},
}};

// Effect kinds in the order of the effect kind list; the last is "no effect".
inline constexpr std::array<std::string_view, 8> kEffectKinds = {
    "フェード", "スクロール", "フォグ", "カーテン", "シェイク", "スライス", "ウェイト", ""};
inline constexpr std::string_view kWaitEffect = "ウェイト";
inline constexpr std::string_view kFadeEffect = "フェード";
inline constexpr std::array<std::string_view, 2> kEffectPatterns = {"イン", "アウト"};
inline constexpr std::string_view kArrowUp = " ↑ ";
inline constexpr std::string_view kArrowDown = " ↓ ";
inline constexpr std::string_view kArrowRight = " → ";
inline constexpr std::string_view kArrowLeft = " ← ";
inline constexpr std::string_view kVertical = " 縦 ";
inline constexpr std::string_view kHorizontal = " 横 ";
inline constexpr std::string_view kBothAxes = "縦横";

// Every cell of `column` in rows 1 .. row count - 1 that equals `from`
// exactly becomes `to`. Row 0 is never touched.
void ReplaceInPageColumn(std::string_view from, std::string_view to, Grid& table, int column);

void EncodeActionCodes(Grid& table, int column);
void EncodeEffectKindCodes(Grid& table, int column);
void EncodeEffectPatternCodes(Grid& table, int column);
void EncodeEffectTypeCodes(Grid& table, int column);

// The same codes for one cell: the code of its word, or the cell itself
// when it holds no word of the list.
std::string_view ActionCodeOf(std::string_view cell);
std::string_view EffectKindCodeOf(std::string_view cell);
std::string_view EffectPatternCodeOf(std::string_view cell);
std::string_view EffectTypeCodeOf(std::string_view cell);

// Legacy projects: action codes to words; one effect code to the four cells
// of kind, pattern, type and colour.
void DecodeLegacyActionCodes(Grid& table, int column);
void DecodeLegacyEffectCodes(Grid& table, int codeColumn);

// Red, green, blue as two upper-case hex digits each: 255 gives "FF0000".
std::string ColorToHexText(int color);
// The same six characters written to `out`.
void PutColorHex(char* out, int color);

}  // namespace kestrel
