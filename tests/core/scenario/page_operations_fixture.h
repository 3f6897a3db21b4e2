// A page table laid out from the number of sections of each page, for the
// tests of the page operations and the options. Column 0 of every section
// row names its place ("p2s3"), so moved and deleted rows can be followed.
#pragma once

#include <string>
#include <vector>

#include "core/scenario/columns.h"
#include "core/scenario/grid.h"
#include "support/tables.h"

namespace kestrel::testing {

inline Grid PageTable(const std::vector<int>& sectionsPerPage) {
  Grid t(col::kPageColumns, 1);
  t.SetCell(col::kTxtType, 0, "1");
  t.SetCell(col::kLoadCheck, 0, "0");
  for (size_t p = 0; p < sectionsPerPage.size(); ++p) {
    const int sections = sectionsPerPage[p];
    const std::string page = std::to_string(p + 1);
    const std::string points = std::string("123456789").substr(0, sections - 1) + "0";
    for (int s = 1; s <= sections; ++s) {
      const int r = t.RowCount();
      t.SetRowCount(r + 1);
      t.SetCell(col::kBgp, r, "p" + page + "s" + std::to_string(s));
      t.SetCell(col::kEffectBar, r, "0");
      t.SetCell(col::kEffectColor, r, "0");
      t.SetCell(col::kStageColor, r, std::to_string((p + 1) * 100 + s));
      t.SetCell(col::kSection, r, std::to_string(s));
      t.SetCell(col::kSectionCount, r, std::to_string(sections));
      t.SetCell(col::kPage, r, page);
      t.SetCell(col::kSectionPoints, r, points);
      if (s == 1) t.SetCell(col::kText, r, "text " + page);
      t.SetCell(col::kWindowColor, r, "16777215");
      t.SetCell(col::kWindowAlpha, r, "80");
      t.SetCell(col::kTxtSpeed, r, "30");
      t.SetCell(col::kActionSpeed, r, "30");
      t.SetCell(col::kActionWait, r, "50");
    }
  }
  t.SetCell(col::kPageCount, 1, std::to_string(sectionsPerPage.size()));
  return t;
}

}  // namespace kestrel::testing
