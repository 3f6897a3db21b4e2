// Page operations on the page table: deleting a page, inserting an empty
// page after one, and moving the lines of a page text that do not fit the
// text window into the page after it. Pure functions on the table; the form
// shows the result.
#pragma once

#include <string>
#include <string_view>

#include "core/scenario/grid.h"
#include "core/text/result.h"

namespace kestrel {

// Where the editor stands.
struct PagePlace {
  int currentRow = 1;
  int pageTopRow = 1;
  bool operator==(const PagePlace&) const = default;
};

// Deletes every row of the page that starts at `pageTopRow`, renumbers the
// pages after it and lowers the page count cell (which moves onto the new
// row 1 when page 1 goes). Gives the first row of the page that took the
// deleted page's place, or of the new last page. The caller refuses the
// only page. Fails, leaving the table as it was, when a page number or the
// page count is not a number.
Result<PagePlace> DeletePageRows(Grid& table, int pageTopRow);

// Inserts an empty one-section page after the page that starts at
// `pageTopRow`: it takes the stage colour of that page's last section and
// follows the shared options, with the text-window option values of
// `currentRow` when that row is shared, else of the first shared row (of
// `currentRow` when there is none).
// The pages after it are renumbered and the page count cell raised. Gives
// the new row; fails, leaving the table as it was, on a page number or page
// count that is not a number.
Result<int> InsertPageRow(Grid& table, int pageTopRow, int currentRow);

// A page text cut after its first `lines` display lines.
struct TextSplit {
  std::string kept;      // the first display lines, without the break after them
  std::string overflow;  // the display lines after them; empty when none
  bool cut = false;      // false when the text has no more than `lines` lines
};
// `text` uses "\n" line breaks. Nothing is lost: kept + "\n" + overflow is
// the text when the cut falls on a line break, kept + overflow when it
// falls inside a wrapped line.
TextSplit SplitAfterDisplayLines(std::string_view text, int lines, int cells);

// Moves the display lines of the page text at `pageTopRow` beyond the first
// `lines` into the page text of `newRow`. Gives the page text that stays,
// with "\n" line breaks.
std::string MoveOverflowLines(Grid& table, int pageTopRow, int newRow, int lines, int cells);

// Page texts are stored with each line break as backslash and "n".
std::string PageTextFromStored(std::string_view stored);
std::string PageTextToStored(std::string_view text);

// Typed text may not hold that pair itself: it would come back as a line
// break (refused with ErrorCode::kStoredBreak).
// Removes every backslash-n pair, also pairs that only form once an inner
// pair has gone, so the text can never hold one. True when any went.
bool RemoveStoredBreaks(std::string& text);

}  // namespace kestrel
