// Sections and pages as rows of the page table.
#include "core/scenario/sections.h"

#include <algorithm>

#include "core/scenario/columns.h"
#include "core/scenario/row_helpers.h"
#include "core/text/numbers.h"
#include "core/text/sjis.h"

namespace kestrel {

int AppendPage(Grid& table) {
  const int row = table.RowCount();
  table.SetRowCount(row + 1);
  table.CopyRow(row - 1, row);
  ClearEffectAndSound(table, row);
  table.SetCell(col::kSection, row, "1");
  // A new page is neither shared nor own for the text-window options until
  // the author decides.
  table.SetCell(col::kOwnOptions, row, "0");
  CarryTracks(table, row - 1, row);
  table.SetCell(col::kSectionPoints, row, "0");
  table.SetCell(col::kText, row, "");
  table.SetCell(col::kSectionCount, row, "1");
  const std::string pages = IntToText(NumberIn(table, col::kPageCount, 1) + 1);
  table.SetCell(col::kPageCount, 1, pages);
  table.SetCell(col::kPage, row, pages);
  return row;
}

std::string SectionPointsOf(const std::array<bool, 9>& shown) {
  std::string points;
  for (int i = 0; i < 9; ++i) {
    if (shown[i]) points += static_cast<char>('1' + i);
  }
  return points + "0";
}

int ApplySectionPoints(Grid& table, int pageTopRow) {
  const int pageEnd = NextChangeRow(col::kPage, pageTopRow, table);
  const int existing = pageEnd - pageTopRow;
  const std::string points = table.Cell(col::kSectionPoints, pageTopRow);
  // The points always end with the terminating "0"; an empty cell still
  // leaves the page its one section.
  const int wanted = std::max(1, static_cast<int>(points.size()));
  if (existing > wanted) {
    DeleteRows(table, pageTopRow + wanted, pageTopRow + existing - 1);
  } else if (wanted > existing) {
    InsertRows(table, pageEnd, wanted - existing);
    const int first = pageTopRow + existing;
    DeriveSectionRow(table, first - 1, first);
    table.SetCell(col::kText, first, "");
    table.SetCell(col::kSection, first, IntToText(NumberIn(table, col::kSection, first - 1) + 1));
    for (int r = first + 1; r < pageTopRow + wanted; ++r) {
      table.CopyRow(first, r);
      table.SetCell(col::kSection, r, IntToText(NumberIn(table, col::kSection, r - 1) + 1));
    }
  }
  const std::string count = IntToText(wanted);
  for (int r = pageTopRow; r < pageTopRow + wanted; ++r) {
    table.SetCell(col::kSectionCount, r, count);
    table.SetCell(col::kSectionPoints, r, points);
  }
  return wanted;
}

int PageTopOf(const Grid& table, int row) {
  const std::string_view page = table.Cell(col::kPage, row);
  int top = row;
  while (top > 1 && table.Cell(col::kPage, top - 1) == page) --top;
  return top;
}

PageSpan PreviousPage(const Grid& table, int row) {
  const int top = PageTopOf(table, row);
  if (top <= 1) return {top, top};
  const int last = top - 1;
  return {PageTopOf(table, last), last};
}

int SectionEndDigit(std::string_view sectionPoints, int section) {
  if (section < 1 || section > static_cast<int>(sectionPoints.size())) return 0;
  const char d = sectionPoints[section - 1];
  return d >= '1' && d <= '9' ? d - '0' : 0;
}

namespace {

bool IsOverlong(const std::string& text) {
  // No character takes more bytes in Shift-JIS than in UTF-8, so a text
  // that is short in memory needs no count.
  return text.size() > kMaxPageTextBytes && SjisByteLength(text) > kMaxPageTextBytes;
}

}  // namespace

int FirstOverlongPageRow(const Grid& table) {
  for (int row = 1; row < table.RowCount(); ++row) {
    if (IsOverlong(table.Cell(col::kText, row))) return row;
  }
  return -1;
}

std::vector<std::string> OverlongPages(const Grid& table, int fromRow) {
  std::vector<std::string> pages;
  for (int row = std::max(fromRow, 1); row < table.RowCount(); ++row) {
    if (!IsOverlong(table.Cell(col::kText, row))) continue;
    const std::string& page = table.Cell(col::kPage, row);
    if (pages.empty() || pages.back() != page) pages.push_back(page);
  }
  return pages;
}

}  // namespace kestrel
