// Reshaping the story a page at a time: moving selected pages, deleting
// several pages, and inserting pages taken from elsewhere. Page numbers,
// section numbers and the page count follow; every operation also says
// which rows now meet rows they did not meet before (the seams), so the
// action check can look at exactly those pairs.
#pragma once

#include <string>
#include <vector>

#include "core/scenario/grid.h"
#include "core/text/result.h"

namespace kestrel {

// The section rows of one page.
struct PageRows {
  int top = 1;    // first row
  int count = 1;  // number of section rows
};

// The pages of the table in order: runs of equal page-number cells from row
// 1. Fails when the runs are not numbered 1, 2, 3 ... (a damaged table is
// never reshaped).
Result<std::vector<PageRows>> PagesOf(const Grid& table);

// What a reshaping did.
struct PageChange {
  // For every page before the change (index page - 1): its page number
  // after it, 0 for a page that went.
  std::vector<int> newPageOf;
  // Rows, after the change, that meet the row above them for the first time
  // (row 1 when the story starts with another row than before); ascending.
  std::vector<int> seamRows;
  // The pages that the change brought in or moved, after it; ascending.
  std::vector<int> placedPages;
};

// The page order after moving the selected pages (page numbers, any order)
// one place towards the start (delta -1) or the end (+1): each run of
// selected pages changes place with the page beside it; a run already at
// that end stays. order[i] is the old page number at new place i + 1.
std::vector<int> OrderMovedBy(int pageCount, const std::vector<int>& selected, int delta);

// The page order after taking the selected pages out and putting them, in
// their order, before page `before` (1 .. pageCount + 1, as numbered before
// the move; a selected page there means the first unselected page after it).
std::vector<int> OrderMovedBefore(int pageCount, const std::vector<int>& selected, int before);

// Puts the pages in `order` (a permutation of 1 .. page count). Rows that
// keep their place and number are not written. Fails, changing nothing, on
// a damaged table or an order that is no permutation.
Result<PageChange> ReorderPages(Grid& table, const std::vector<int>& order);

// Deletes the given pages in one pass. Fails, changing nothing, when they
// are every page, or on a damaged table.
Result<PageChange> DeletePages(Grid& table, const std::vector<int>& pages);

// Inserts whole pages after page `afterPage` (0: before the first page).
// Each page is its section rows, each row a full set of page-table cells;
// the section, section-count, page and page-count cells are set here.
// `oneSection` (the 4-line display) keeps only each page's first row, with
// one section. Fails, changing nothing, on a damaged table or a page
// without rows.
Result<PageChange> InsertPages(Grid& table, int afterPage,
                               const std::vector<std::vector<std::vector<std::string>>>& pages,
                               bool oneSection);

// The page numbers of `pages` copied as the rows to insert elsewhere.
std::vector<std::vector<std::vector<std::string>>> CopyPages(const Grid& table,
                                                             const std::vector<PageRows>& all,
                                                             const std::vector<int>& pages);

// The selected page numbers sorted, each once, those outside 1 .. count gone.
std::vector<int> NormalizedSelection(int pageCount, std::vector<int> selected);

}  // namespace kestrel
