// The stage of a row as data.
#include "core/materials/stage_scene.h"

#include <algorithm>

#include "core/materials/material_report.h"
#include "core/scenario/columns.h"
#include "core/scenario/page_operations.h"
#include "core/scenario/row_helpers.h"
#include "core/scenario/sections.h"
#include "core/scenario/vocabulary.h"
#include "core/text/display_lines.h"

namespace kestrel {

std::string UnregisteredLabel(std::string_view name) { return std::string(name) + "（未登録）"; }

bool DarkTextOn(int color, int opacity, bool windowShown) {
  const double luminance =
      (0.299 * (color & 0xFF) + 0.587 * ((color >> 8) & 0xFF) + 0.114 * ((color >> 16) & 0xFF)) /
      255.0;
  return windowShown && luminance >= 0.5 && opacity >= 50;
}

StageWindow StageWindowOf(const Grid& page, int row) {
  StageWindow window;
  window.shown = page.Cell(col::kWindowCheck, 0) != "1";
  window.color = NumberIn(page, col::kWindowColor, row);
  window.opacity = std::clamp(NumberIn(page, col::kWindowAlpha, row), 0, 100);
  return window;
}

std::string SlotMaterialName(std::string_view name, std::string_view pattern) {
  return IsBlankCell(pattern) ? std::string(name) : std::string(name) + " " + std::string(pattern);
}

StageScene StageSceneOf(const Grid& page, const MaterialLists& lists, int row, int windowLines) {
  StageScene scene;
  if (row < 1 || row >= page.RowCount()) return scene;
  scene.stageColor = NumberIn(page, col::kStageColor, row);
  const std::string_view bgp = page.Cell(col::kBgp, row);
  if (!IsBlankCell(bgp)) {
    if (MaterialNameExists(bgp, lists.BGPMaterialGrid)) {
      scene.background = MaterialFileOf(bgp, lists.BGPMaterialGrid);
    } else {
      scene.unregisteredBackground = UnregisteredLabel(bgp);
    }
  }
  constexpr int kSlots[3][3] = {{col::kLeftName, col::kLeftPattern, col::kLeftAct},
                                {col::kCenterName, col::kCenterPattern, col::kCenterAct},
                                {col::kRightName, col::kRightPattern, col::kRightAct}};
  for (int i = 0; i < 3; ++i) {
    const std::string_view name = page.Cell(kSlots[i][0], row);
    if (name.empty()) continue;
    const std::string_view pattern = page.Cell(kSlots[i][1], row);
    if (CharaSlotUnregistered(name, pattern, lists.charaMaterialGrid)) {
      scene.figures[i].unregistered = UnregisteredLabel(SlotMaterialName(name, pattern));
      continue;
    }
    scene.figures[i].file =
        CharaFileOf(name + page.Cell(kSlots[i][1], row), lists.charaMaterialGrid);
    if (IsLeaving(page.Cell(kSlots[i][2], row))) scene.figures[i].opacity = kLeavingFigureOpacity;
  }
  const StageWindow window = StageWindowOf(page, row);
  scene.windowShown = window.shown;
  scene.windowColor = window.color;
  scene.windowOpacity = window.opacity;
  scene.darkText = DarkTextOn(scene.windowColor, scene.windowOpacity, scene.windowShown);

  // No lines asked for: the page's text is not laid out.
  if (windowLines <= 0) return scene;
  const int top = PageTopOf(page, row);
  const std::string text = PageTextFromStored(page.Cell(col::kText, top));
  const int section = row - top + 1;
  const int end = SectionEndDigit(page.Cell(col::kSectionPoints, top), section);
  std::vector<std::string> lines = DisplayLines(text);
  size_t shown = std::min<size_t>(lines.size(), std::max(windowLines, 0));
  if (end > 0) shown = std::min<size_t>(shown, end);
  lines.resize(shown);
  scene.lines = std::move(lines);
  return scene;
}

}  // namespace kestrel
