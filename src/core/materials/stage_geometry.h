// Where things stand on the stage, in stage pixels: the stage is the
// reader's 640 x 480 screen, and the editor shows it at its own size on the
// main tab. The editor's stage, its page-text box and section lines, and the
// page overview's thumbnails (the same stage scaled) are all laid out from
// here.
#pragma once

#include <array>

namespace kestrel {

struct StageRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const StageRect&) const = default;
};

inline constexpr int kStageWidth = 640;
inline constexpr int kStageHeight = 480;

// Where the stage's top left corner lies on the main tab.
inline constexpr int kStageLeftOnSheet = 8;
inline constexpr int kStageTopOnSheet = 16;

inline constexpr StageRect kStageBackgroundBox{0, 0, kStageWidth, kStageHeight};

// The boxes of the character slots (left, centre, right); a character
// stands on the bottom of its box, kept in proportion.
inline constexpr std::array<StageRect, 3> kStageFigureBoxes{
    {{0, 0, 300, kStageHeight}, {176, 0, 300, kStageHeight}, {340, 0, 300, kStageHeight}}};
// The slots back to front: centre, left, right.
inline constexpr std::array<int, 3> kStageFigureOrder{1, 0, 2};

// The text window of the two text display types.
inline constexpr StageRect kStageWindow4Lines{29, 369, 573, 90};
inline constexpr StageRect kStageWindow10Lines{40, 245, 573, 216};
inline constexpr const StageRect& StageWindowBox(bool tenLineText) {
  return tenLineText ? kStageWindow10Lines : kStageWindow4Lines;
}

// The page text's lines in the window.
inline constexpr int kStageTextLineHeight = 21;

// The section markers under the lines of the 10-line window (one below
// each of its first nine lines), and the line that ends the last section.
inline constexpr int kStageMarkerLines = 9;
inline constexpr StageRect StageMarkerLineBox(int line) {
  return {kStageWindow10Lines.x, kStageWindow10Lines.y + 23 + kStageTextLineHeight * line, 553, 1};
}
inline constexpr StageRect kStageFinalLineBox{kStageWindow10Lines.x, 457, 553, 1};
// The editor's buttons on the stage's left edge: one beside each marker
// line, which sets or clears it, and the one that makes the sections.
inline constexpr StageRect StageLineButtonBox(int line) {
  return {8, kStageWindow10Lines.y - 2 + kStageTextLineHeight * line, 20, 20};
}
inline constexpr StageRect kStageSetButtonBox{8, 448, 30, 30};

// A box of the stage where it lies on the main tab.
inline constexpr StageRect OnSheet(const StageRect& box) {
  return {box.x + kStageLeftOnSheet, box.y + kStageTopOnSheet, box.width, box.height};
}

}  // namespace kestrel
