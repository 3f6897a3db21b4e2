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
  // Said in the words of the box on the tab, so the text and its tick agree.
  const std::string unit = tenLineText ? "セクション" : "ページ";
  const std::string box = "「現在の" + unit + "を別指定」";
  const std::string_view flag = table.Cell(col::kOwnOptions, currentRow);
  if (flag == "1") {
    return box + "にチェックがあるため、変更はこの" + unit + "だけに反映されます。";
  }
  if (!flag.empty()) {
    return box + "にチェックはありませんが、この" + unit +
           "は「進む」で作られたときの設定を持っているため、変更はこの" + unit +
           "だけに反映されます（チェックを付けてから外すと、共有の設定に従います）。";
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
  if (own == 0) return box + "にチェックがないため、変更はすべてのページに反映されます。";
  return box + "にチェックがないため、変更は設定を共有する " + IntToText(shared) +
         " ページに反映されます（自分の設定を持つ " + IntToText(own) +
         " ページには反映されません）。";
}

}  // namespace kestrel
