// Where a window-setting change shows, and the copy to every page.
#include "core/options/window_reach.h"

#include "core/scenario/columns.h"
#include "core/text/numbers.h"

namespace kestrel {

int ApplyWindowSettingsToAllRows(Grid& table, int fromRow) {
  if (fromRow < 1 || fromRow >= table.RowCount()) return 0;
  constexpr int kColumns[] = {col::kWindowColor, col::kWindowAlpha, col::kTxtSpeed,
                              col::kActionSpeed};
  std::string values[4];
  for (int i = 0; i < 4; ++i) values[i] = table.Cell(kColumns[i], fromRow);
  int changed = 0;
  for (int r = 1; r < table.RowCount(); ++r) {
    bool rowChanged = false;
    for (int i = 0; i < 4; ++i) {
      if (table.Cell(kColumns[i], r) == values[i]) continue;
      table.SetCell(kColumns[i], r, values[i]);
      rowChanged = true;
    }
    changed += rowChanged ? 1 : 0;
  }
  return changed;
}

std::string WindowSettingsReachText(const Grid& table, int currentRow, bool tenLineText) {
  const std::string_view flag = table.Cell(col::kOwnOptions, currentRow);
  if (flag == "1") {
    return tenLineText ? "このセクションは別指定です。変更はこのセクションだけに反映されます。"
                       : "このページは別指定です。変更はこのページだけに反映されます。";
  }
  if (!flag.empty()) {
    return "このページは「進む」で作られたため、自分の設定を持っています。"
           "変更はこのページだけに反映されます。";
  }
  // Pages with a shared row follow a change; the others keep their own.
  int shared = 0, own = 0;
  for (int r = 1; r < table.RowCount();) {
    int end = r + 1;
    while (end < table.RowCount() && table.Cell(col::kPage, end) == table.Cell(col::kPage, r)) {
      ++end;
    }
    bool anyShared = false;
    for (int q = r; q < end; ++q) anyShared = anyShared || table.Cell(col::kOwnOptions, q).empty();
    ++(anyShared ? shared : own);
    r = end;
  }
  if (own == 0) return "変更はすべてのページに反映されます。";
  return "変更は設定を共有する " + IntToText(shared) + " ページに反映されます（自分の設定を持つ " +
         IntToText(own) + " ページには反映されません）。";
}

}  // namespace kestrel
