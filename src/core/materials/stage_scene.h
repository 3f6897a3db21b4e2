// What the stage shows for a row, as plain data: the stage colour, the
// background, the three characters (faded when they leave), the text
// window with its colour and opacity, and the lines of text in it. The
// editor's stage and the page overview's thumbnails are drawn from it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/materials/material_lists.h"
#include "core/scenario/columns.h"
#include "core/scenario/grid.h"

namespace kestrel {

// Opacity, in percent, of a character whose action makes it leave.
inline constexpr int kLeavingFigureOpacity = 40;

struct StageScene {
  int stageColor = 0;
  std::string background;  // file name in the background folder; empty for none
  // A name the row shows that no material list holds: drawn as a named
  // placeholder ("森（未登録）"), as a picture that cannot be read.
  std::string unregisteredBackground;
  struct Figure {
    std::string file;  // file name in the character folder; empty for none
    std::string unregistered;  // the placeholder's text, as for the background
    int opacity = 100;
    bool operator==(const Figure&) const = default;
  };
  std::array<Figure, 3> figures;  // left, centre, right
  bool windowShown = true;
  int windowColor = 0xFFFFFF;
  int windowOpacity = 80;
  bool darkText = true;  // black text on a light window, white otherwise
  std::vector<std::string> lines;  // the display lines the section shows
  bool operator==(const StageScene&) const = default;
};

// The scene of section row `row`: its text is the page's, up to the end of
// the row's section and at most `windowLines` display lines.
StageScene StageSceneOf(const Grid& page, const MaterialLists& lists, int row, int windowLines);

// The text window of row `row`: shown unless the project leaves the window
// uncoloured (the header row's flag), in the row's colour and opacity.
struct StageWindow {
  bool shown = true;
  int color = 0xFFFFFF;
  int opacity = 80;
};
StageWindow StageWindowOf(const Grid& page, int row);

// The columns of its own row a stage shows (besides the header row's
// window flag, col::kWindowCheck).
inline constexpr int kStageColumns[] = {
    col::kStageColor,    col::kBgp,        col::kLeftName,     col::kLeftPattern, col::kLeftAct,
    col::kCenterName,    col::kCenterPattern, col::kCenterAct, col::kRightName,   col::kRightPattern,
    col::kRightAct,      col::kWindowColor, col::kWindowAlpha};

// The name a character slot shows for its name and pattern cells.
std::string SlotMaterialName(std::string_view name, std::string_view pattern);

// The placeholder text of a material name no list holds.
std::string UnregisteredLabel(std::string_view name);

// Black text reads on a light window that is at least half opaque.
bool DarkTextOn(int windowColor, int opacity, bool windowShown);

}  // namespace kestrel
