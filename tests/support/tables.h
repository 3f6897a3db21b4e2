// Small builders and readers for page tables and material lists that many
// tests share.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/scenario/columns.h"
#include "core/scenario/grid.h"

namespace kestrel::testing {

// Fills a material list's trailing empty row with `cells` and adds a new
// empty row after it, as registering a material does.
inline void AppendListRow(Grid& list, std::vector<std::string> cells) {
  const int row = list.RowCount() - 1;
  list.SetRow(row, std::move(cells));
  list.SetRowCount(row + 2);
}

// `pages` pages of one section, each row as a new project's row 1.
inline Grid NewProjectPages(int pages) {
  Grid t(col::kPageColumns, pages + 1);
  t.SetCell(col::kLoadCheck, 0, "0");
  t.SetCell(col::kTxtType, 0, "0");
  for (int row = 1; row <= pages; ++row) {
    for (int c : {col::kSection, col::kSectionCount}) t.SetCell(c, row, "1");
    t.SetCell(col::kPage, row, std::to_string(row));
    for (int c : {col::kEffectBar, col::kEffectColor, col::kStageColor, col::kSectionPoints}) {
      t.SetCell(c, row, "0");
    }
    t.SetCell(col::kWindowColor, row, "16777215");
    t.SetCell(col::kWindowAlpha, row, "80");
    t.SetCell(col::kTxtSpeed, row, "15");
    t.SetCell(col::kActionSpeed, row, "30");
    t.SetCell(col::kActionWait, row, "50");
  }
  t.SetCell(col::kPageCount, 1, std::to_string(pages));
  return t;
}

// Column `column` of rows 1 .. row count - 1.
inline std::vector<std::string> SectionColumn(const Grid& t, int column) {
  std::vector<std::string> out;
  for (int r = 1; r < t.RowCount(); ++r) out.push_back(t.Cell(column, r));
  return out;
}

}  // namespace kestrel::testing
