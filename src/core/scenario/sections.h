// Sections and pages as rows of the page table: appending a page, making a
// page's rows match its section points, and the section-point text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/scenario/grid.h"

namespace kestrel {

// Appends a one-section page derived from the last row: effect and sound
// effect removed, entered materials kept, left ones gone, no text, section
// points "0", page count raised. Returns the new row.
int AppendPage(Grid& table);

// The section-point text of the shown markers (marker i at index i - 1):
// their digits in ascending order, then "0".
std::string SectionPointsOf(const std::array<bool, 9>& shown);

// Makes the rows of the page starting at `pageTopRow` match the section
// points on that row: surplus sections go, missing ones are derived from
// the page's last section; every row of the page then carries the count and
// the points. Returns the number of sections.
int ApplySectionPoints(Grid& table, int pageTopRow);

// The first row of the page before the one holding `row`, and that page's
// last row; both are `row`'s own page top when it is on the first page.
struct PageSpan {
  int top;
  int last;
};
PageSpan PreviousPage(const Grid& table, int row);

// The first row of the page that holds `row`.
int PageTopOf(const Grid& table, int row);

// The marker digit that ends section `section` (1-based) in the section
// points: 1 .. 9, or 0 when the section runs to the end of the text (also
// for a section beyond the points).
int SectionEndDigit(std::string_view sectionPoints, int section);

// The longest page text a project may store, in Shift-JIS bytes as stored
// (a line break counts as its two characters).
inline constexpr size_t kMaxPageTextBytes = 1000;

// The first section row, from row 1, whose page text is longer than
// kMaxPageTextBytes; -1 when every page fits.
int FirstOverlongPageRow(const Grid& table);

// The page numbers (column 22) of the rows from `fromRow` on whose page text
// is longer than a save allows, each once, in row order.
std::vector<std::string> OverlongPages(const Grid& table, int fromRow);

}  // namespace kestrel
