// What tests/fixtures/legacy/sample.kpw opens as: the page table and the
// material lists, written out cell by cell.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/materials/material_lists.h"
#include "core/scenario/columns.h"
#include "core/scenario/grid.h"

namespace kestrel::testing {

inline Grid LegacySamplePages() {
  Grid t(col::kPageColumns, 4);
  using Cells = std::vector<std::pair<int, std::string>>;
  const Cells header = {{col::kLoadCheck, "0"}, {col::kTxtType, "0"}};
  const Cells shared = {{col::kStageColor, "0"},         {col::kSection, "1"},
                        {col::kSectionCount, "1"},       {col::kSectionPoints, "0"},
                        {col::kWindowColor, "16777215"}, {col::kWindowAlpha, "80"},
                        {col::kTxtSpeed, "30"},          {col::kActionSpeed, "30"},
                        {col::kActionWait, "50"}};
  const Cells rows[3] = {
      {{col::kBgp, "教室"},
       {col::kBgpAct, "フェードイン"},
       {col::kBgm, "朝"},
       {col::kBgmAct, "フェードイン"},
       {col::kSe, "ベル"},
       {col::kEffectKind, "フェード"},
       {col::kEffectPattern, "イン"},
       {col::kEffectBar, "15"},
       {col::kEffectColor, "16777215"},
       {col::kCenterName, "太郎"},
       {col::kCenterPattern, "通常"},
       {col::kCenterAct, "カットイン"},
       {col::kPage, "1"},
       {col::kPageCount, "3"},
       {col::kText, "太郎\\n「おはよう。\\nいい天気だね」"}},
      {{col::kBgp, "廊下"},
       {col::kBgpAct, "カットイン"},
       {col::kBgm, "朝"},
       {col::kBgmAct, "キープ"},
       {col::kEffectKind, "ウェイト"},
       {col::kEffectBar, "20"},
       {col::kEffectColor, "0"},
       {col::kLeftName, "花子"},
       {col::kLeftAct, "フェードイン"},
       {col::kCenterName, "太郎"},
       {col::kCenterPattern, "笑顔"},
       {col::kCenterAct, "カットイン"},
       {col::kPage, "2"},
       {col::kText, "山田 花子\\n「こんにちは, 世界」"}},
      {{col::kBgp, "廊下"},
       {col::kBgpAct, "キープ"},
       {col::kBgm, "朝"},
       {col::kBgmAct, "カットアウト"},
       {col::kEffectBar, "0"},
       {col::kEffectColor, "0"},
       {col::kLeftName, "花子"},
       {col::kLeftAct, "カットアウト"},
       {col::kCenterName, "太郎"},
       {col::kCenterPattern, "笑顔"},
       {col::kCenterAct, "フェードアウト"},
       {col::kPage, "3"},
       {col::kText, "\\nおわり"}},
  };
  for (const auto& [c, v] : header) t.SetCell(c, 0, v);
  for (int r = 1; r <= 3; ++r) {
    for (const auto& [c, v] : shared) t.SetCell(c, r, v);
    for (const auto& [c, v] : rows[r - 1]) t.SetCell(c, r, v);
  }
  // Row 1 takes the option controls' values at the end of the import.
  t.SetCell(col::kTxtSpeed, 1, "15");
  return t;
}

inline MaterialLists LegacySampleMaterials() {
  MaterialLists m;
  m.BGPMaterialGrid.SetRowCount(3);
  m.BGPMaterialGrid.SetRow(0, {"教室", "room.jpg"});
  m.BGPMaterialGrid.SetRow(1, {"廊下", "hall.jpg"});
  m.charaMaterialGrid.SetRowCount(3);
  m.charaMaterialGrid.SetRow(0, {"太郎", "通常", "taro1.png"});
  m.charaMaterialGrid.SetRow(1, {"太郎", "笑顔", "taro2.png"});
  m.BGMMaterialGrid.SetRowCount(2);
  m.BGMMaterialGrid.SetRow(0, {"朝", "morning.mp3"});
  m.SEMaterialGrid.SetRowCount(2);
  m.SEMaterialGrid.SetRow(0, {"ベル", "bell.mp3"});
  return m;
}

}  // namespace kestrel::testing
