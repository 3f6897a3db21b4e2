// Where the editor stands in the page table: the row it shows (a section of
// a page) and the first row of that page. The document holds it; moving it
// is told to the document's listeners like any other change.
#pragma once

#include <algorithm>

#include "core/scenario/grid.h"

namespace kestrel {

struct Cursor {
  int row = 1;      // the row the editor shows
  int pageTop = 1;  // the first row of that row's page
  bool operator==(const Cursor&) const = default;
};

// The cursor on the first row of a page.
inline Cursor AtPageTop(int row) { return {row, row}; }

// The row `cursor` stands on, kept inside the table's rows (row 0 is the
// header, the last row the empty one).
inline int ClampedRow(const Grid& page, int row) {
  return std::clamp(row, 1, std::max(page.RowCount() - 1, 1));
}

}  // namespace kestrel
