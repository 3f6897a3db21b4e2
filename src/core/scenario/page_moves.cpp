// Moving, deleting and inserting whole pages of the page table.
#include "core/scenario/page_moves.h"

#include <algorithm>
#include <string_view>

#include "core/scenario/columns.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

// Section points that fit a page of `sections` rows: the digits of the
// section ends, ascending, then "0".
bool PointsFit(std::string_view points, int sections) {
  if (static_cast<int>(points.size()) != sections || points.back() != '0') return false;
  char last = '0';
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    if (points[i] <= last || points[i] > '9') return false;
    last = points[i];
  }
  return true;
}

// Rows whose pair with the row above is new: `source` holds, for every row
// after the change, the row it came from before (0 for a row brought in).
std::vector<int> SeamsOf(const std::vector<int>& source) {
  std::vector<int> seams;
  for (size_t r = 1; r < source.size(); ++r) {
    const bool fresh = source[r] == 0;
    if (r == 1 ? (fresh || source[r] != 1)
               : (fresh || source[r - 1] == 0 || source[r] != source[r - 1] + 1)) {
      seams.push_back(static_cast<int>(r));
    }
  }
  return seams;
}

}  // namespace

Result<std::vector<PageRows>> PagesOf(const Grid& table) {
  std::vector<PageRows> pages;
  int r = 1;
  const int rows = table.RowCount();
  while (r < rows) {
    const std::string_view cell = table.Cell(col::kPage, r);
    const auto number = TextToInt(cell);
    if (!number) {
      return Result<std::vector<PageRows>>::Fail(ErrorCode::kPageNumberNotANumber,
                                                 {.text = std::string(cell), .number = r});
    }
    if (*number != static_cast<int>(pages.size()) + 1) {
      return Result<std::vector<PageRows>>::Fail(ErrorCode::kPagesNotInOrder,
                                                 {.text = std::string(cell), .number = r});
    }
    int end = r + 1;
    while (end < rows && table.Cell(col::kPage, end) == cell) ++end;
    pages.push_back({r, end - r});
    r = end;
  }
  return Result<std::vector<PageRows>>::Ok(std::move(pages));
}

std::vector<int> NormalizedSelection(int pageCount, std::vector<int> selected) {
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  std::erase_if(selected, [&](int p) { return p < 1 || p > pageCount; });
  return selected;
}

std::vector<int> OrderMovedBy(int pageCount, const std::vector<int>& selected, int delta) {
  std::vector<int> order(pageCount);
  for (int i = 0; i < pageCount; ++i) order[i] = i + 1;
  std::vector<bool> chosen(pageCount + 2, false);
  for (int p : NormalizedSelection(pageCount, selected)) chosen[p] = true;
  if (delta < 0) {
    // From the start: a selected page changes place with the unselected one
    // before it; a run reaching page 1 stays.
    for (int i = 1; i < pageCount; ++i) {
      if (chosen[order[i]] && !chosen[order[i - 1]]) std::swap(order[i], order[i - 1]);
    }
  } else if (delta > 0) {
    for (int i = pageCount - 2; i >= 0; --i) {
      if (chosen[order[i]] && !chosen[order[i + 1]]) std::swap(order[i], order[i + 1]);
    }
  }
  return order;
}

std::vector<int> OrderMovedBefore(int pageCount, const std::vector<int>& selected, int before) {
  const std::vector<int> moved = NormalizedSelection(pageCount, selected);
  std::vector<bool> chosen(pageCount + 2, false);
  for (int p : moved) chosen[p] = true;
  before = std::clamp(before, 1, pageCount + 1);
  while (before <= pageCount && chosen[before]) ++before;
  std::vector<int> order;
  order.reserve(pageCount);
  for (int p = 1; p <= pageCount; ++p) {
    if (p == before) order.insert(order.end(), moved.begin(), moved.end());
    if (!chosen[p]) order.push_back(p);
  }
  if (before > pageCount) order.insert(order.end(), moved.begin(), moved.end());
  return order;
}

Result<PageChange> ReorderPages(Grid& table, const std::vector<int>& order) {
  auto pages = PagesOf(table);
  if (!pages) return Result<PageChange>::Fail(pages);
  const int n = static_cast<int>(pages->size());
  std::vector<bool> seen(n + 1, false);
  const auto wrongOrder = [] { return Result<PageChange>::Fail(ErrorCode::kWrongPageOrder); };
  if (static_cast<int>(order.size()) != n) return wrongOrder();
  for (int p : order) {
    if (p < 1 || p > n || seen[p]) return wrongOrder();
    seen[p] = true;
  }

  PageChange change;
  change.newPageOf.assign(n, 0);
  std::vector<int> source(1, 0);
  std::vector<int> pageOfRow(1, 0);
  source.reserve(table.RowCount());
  pageOfRow.reserve(table.RowCount());
  for (int i = 0; i < n; ++i) {
    const PageRows& p = (*pages)[order[i] - 1];
    change.newPageOf[order[i] - 1] = i + 1;
    if (order[i] != i + 1) change.placedPages.push_back(i + 1);
    for (int k = 0; k < p.count; ++k) {
      source.push_back(p.top + k);
      pageOfRow.push_back(i + 1);
    }
  }

  // Only the rows that change place are copied and written; a row that
  // stays may still get a new page number.
  std::vector<int> moving;
  for (int r = 1; r < static_cast<int>(source.size()); ++r) {
    if (source[r] != r) moving.push_back(r);
  }
  std::vector<std::vector<std::string>> old;
  old.reserve(moving.size());
  for (int r : moving) old.push_back(table.Row(source[r]));
  std::vector<std::string_view> cells(col::kPageColumns);
  std::string number, pageCount;
  for (size_t i = 0; i < moving.size(); ++i) {
    const int r = moving[i];
    for (int c = 0; c < col::kPageColumns; ++c) cells[c] = old[i][c];
    number = IntToText(pageOfRow[r]);
    cells[col::kPage] = number;
    // The page count belongs to row 1, not to the page that stood there.
    pageCount = table.Cell(col::kPageCount, r);
    cells[col::kPageCount] = pageCount;
    table.SetRow(r, cells);
  }
  for (int r = 1; r < static_cast<int>(source.size()); ++r) {
    if (source[r] != r) continue;
    if (TextToInt(table.Cell(col::kPage, r)) != pageOfRow[r]) {
      table.SetCell(col::kPage, r, IntToText(pageOfRow[r]));
    }
  }
  change.seamRows = SeamsOf(source);
  return Result<PageChange>::Ok(std::move(change));
}

Result<PageChange> DeletePages(Grid& table, const std::vector<int>& selected) {
  auto pages = PagesOf(table);
  if (!pages) return Result<PageChange>::Fail(pages);
  const int n = static_cast<int>(pages->size());
  const std::vector<int> gone = NormalizedSelection(n, selected);
  if (gone.empty()) return Result<PageChange>::Fail(ErrorCode::kNoPageToDelete);
  if (static_cast<int>(gone.size()) >= n) {
    return Result<PageChange>::Fail(ErrorCode::kCannotDeleteAllPages);
  }
  PageChange change;
  change.newPageOf.assign(n, 0);
  std::vector<bool> chosen(n + 1, false);
  for (int p : gone) chosen[p] = true;
  std::vector<int> rows;
  std::vector<int> source(1, 0);
  std::vector<int> pageOfRow(1, 0);
  int kept = 0;
  for (int p = 1; p <= n; ++p) {
    const PageRows& pr = (*pages)[p - 1];
    if (chosen[p]) {
      for (int k = 0; k < pr.count; ++k) rows.push_back(pr.top + k);
    } else {
      change.newPageOf[p - 1] = ++kept;
      for (int k = 0; k < pr.count; ++k) {
        source.push_back(pr.top + k);
        pageOfRow.push_back(kept);
      }
    }
  }
  table.EraseRowsAt(rows);
  for (int r = (*pages)[gone.front() - 1].top; r < table.RowCount(); ++r) {
    table.SetCell(col::kPage, r, IntToText(pageOfRow[r]));
  }
  table.SetCell(col::kPageCount, 1, IntToText(kept));
  change.seamRows = SeamsOf(source);
  return Result<PageChange>::Ok(std::move(change));
}

Result<PageChange> InsertPages(Grid& table, int afterPage,
                               const std::vector<std::vector<std::vector<std::string>>>& inserted,
                               bool oneSection) {
  auto pages = PagesOf(table);
  if (!pages) return Result<PageChange>::Fail(pages);
  const int n = static_cast<int>(pages->size());
  if (afterPage < 0 || afterPage > n) return Result<PageChange>::Fail(ErrorCode::kNoSuchPage);
  if (inserted.empty()) return Result<PageChange>::Fail(ErrorCode::kNoPageToPaste);
  int total = 0;
  for (const auto& page : inserted) {
    const int sections = oneSection ? 1 : static_cast<int>(page.size());
    if (page.empty()) return Result<PageChange>::Fail(ErrorCode::kEmptyPageNotPasted);
    if (!oneSection && sections > 10) {
      return Result<PageChange>::Fail(ErrorCode::kTooManySectionsToPaste);
    }
    if (!oneSection && page[0].size() > col::kSectionPoints &&
        !PointsFit(page[0][col::kSectionPoints], sections)) {
      return Result<PageChange>::Fail(ErrorCode::kBadSectionsToPaste);
    }
    total += sections;
  }
  const int at = afterPage == 0 ? 1 : (*pages)[afterPage - 1].top + (*pages)[afterPage - 1].count;
  const int m = static_cast<int>(inserted.size());

  table.InsertRowsAt(at, total);
  int r = at;
  std::vector<std::string_view> cells(col::kPageColumns);
  for (int i = 0; i < m; ++i) {
    const auto& page = inserted[i];
    const int sections = oneSection ? 1 : static_cast<int>(page.size());
    const std::string number = IntToText(afterPage + i + 1);
    const std::string count = IntToText(sections);
    const std::string points =
        oneSection || page[0].size() <= col::kSectionPoints ? "0" : page[0][col::kSectionPoints];
    for (int s = 0; s < sections; ++s) {
      const std::vector<std::string>& from = page[s];
      for (int c = 0; c < col::kPageColumns; ++c) {
        cells[c] = c < static_cast<int>(from.size()) ? std::string_view(from[c]) : std::string_view();
      }
      const std::string section = IntToText(s + 1);
      cells[col::kSection] = section;
      cells[col::kSectionCount] = count;
      cells[col::kPage] = number;
      cells[col::kSectionPoints] = points;
      cells[col::kPageCount] = {};
      table.SetRow(r++, cells);
    }
  }
  for (int q = r; q < table.RowCount(); ++q) {
    const auto old = TextToInt(table.Cell(col::kPage, q));
    table.SetCell(col::kPage, q, IntToText(old.value_or(0) + m));
  }
  table.SetCell(col::kPageCount, 1, IntToText(n + m));

  PageChange change;
  change.newPageOf.resize(n);
  for (int p = 1; p <= n; ++p) change.newPageOf[p - 1] = p <= afterPage ? p : p + m;
  for (int i = 0; i < m; ++i) change.placedPages.push_back(afterPage + i + 1);
  change.seamRows.push_back(at);
  if (at + total < table.RowCount()) change.seamRows.push_back(at + total);
  return Result<PageChange>::Ok(std::move(change));
}

std::vector<std::vector<std::vector<std::string>>> CopyPages(const Grid& table,
                                                             const std::vector<PageRows>& all,
                                                             const std::vector<int>& pages) {
  std::vector<std::vector<std::vector<std::string>>> copied;
  for (int p : NormalizedSelection(static_cast<int>(all.size()), pages)) {
    auto& rows = copied.emplace_back();
    for (int k = 0; k < all[p - 1].count; ++k) rows.push_back(table.Row(all[p - 1].top + k));
  }
  return copied;
}

}  // namespace kestrel
