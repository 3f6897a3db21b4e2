// Page operations on the page table.
#include "core/scenario/page_operations.h"

#include <vector>

#include "core/scenario/columns.h"
#include "core/scenario/row_helpers.h"
#include "core/text/display_lines.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

// Reads the page numbers of rows first .. last, so that renumbering can
// refuse a damaged table before it changes anything.
Result<std::vector<int>> ReadPageNumbers(const Grid& table, int first, int last) {
  std::vector<int> pages;
  for (int row = first; row <= last; ++row) {
    const std::string_view cell = table.Cell(col::kPage, row);
    const auto page = TextToInt(cell);
    if (!page) {
      return Result<std::vector<int>>::Fail(ErrorCode::kPageNumberNotANumber,
                                            {.text = std::string(cell), .number = row});
    }
    pages.push_back(*page);
  }
  return Result<std::vector<int>>::Ok(std::move(pages));
}

Result<int> ReadPageCount(const Grid& table) {
  const std::string& cell = table.Cell(col::kPageCount, 1);
  const auto count = TextToInt(cell);
  if (!count) return Result<int>::Fail(ErrorCode::kPageCountNotANumber, {.text = cell});
  return Result<int>::Ok(*count);
}

}  // namespace

Result<PagePlace> DeletePageRows(Grid& table, int pageTopRow) {
  const int rows = table.RowCount();
  if (pageTopRow < 1 || pageTopRow >= rows) {
    return Result<PagePlace>::Fail(ErrorCode::kNoPageToDelete);
  }
  const int next = NextChangeRow(col::kPage, pageTopRow, table);
  // The table keeps at least one section row.
  if (pageTopRow == 1 && next >= rows) {
    return Result<PagePlace>::Fail(ErrorCode::kOnlyOnePage);
  }
  const auto count = ReadPageCount(table);
  if (!count) return Result<PagePlace>::Fail(count);
  const auto following = ReadPageNumbers(table, next, rows - 1);
  if (!following) return Result<PagePlace>::Fail(following);

  DeleteRows(table, pageTopRow, next - 1);
  // Row 1 holds the page count cell; when page 1 went, that is the row that
  // moved up into its place.
  table.SetCell(col::kPageCount, 1, IntToText(*count - 1));
  for (size_t i = 0; i < following->size(); ++i) {
    table.SetCell(col::kPage, pageTopRow + static_cast<int>(i), IntToText((*following)[i] - 1));
  }

  PagePlace place{pageTopRow, pageTopRow};
  const int last = table.RowCount() - 1;
  if (pageTopRow > last) {
    // The last page went: the editor moves to the first row of the new last page.
    int top = last;
    while (top > 1 && table.Cell(col::kPage, top - 1) == table.Cell(col::kPage, last)) --top;
    place = {top, top};
  }
  return Result<PagePlace>::Ok(place);
}

Result<int> InsertPageRow(Grid& table, int pageTopRow, int currentRow) {
  const int rows = table.RowCount();
  if (pageTopRow < 1 || pageTopRow >= rows) return Result<int>::Fail(ErrorCode::kNoSuchPage);
  const int r = NextChangeRow(col::kPage, pageTopRow, table);
  const auto count = ReadPageCount(table);
  if (!count) return Result<int>::Fail(count);
  const auto current = ReadPageNumbers(table, r - 1, r - 1);
  if (!current) return Result<int>::Fail(current);
  const auto following = ReadPageNumbers(table, r, rows - 1);
  if (!following) return Result<int>::Fail(following);

  // Where the new page's option values come from, found before the insert
  // moves the rows from r on one down.
  int optionsRow = currentRow;
  if (!table.Cell(col::kOwnOptions, currentRow).empty()) {
    for (int row = 1; row < rows; ++row) {
      if (table.Cell(col::kOwnOptions, row).empty()) {
        optionsRow = row < r ? row : row + 1;
        break;
      }
    }
  }

  InsertRows(table, r, 1);
  table.SetCell(col::kStageColor, r, table.Cell(col::kStageColor, r - 1));
  table.SetCell(col::kEffectColor, r, "0");
  table.SetCell(col::kEffectBar, r, "0");
  table.SetCell(col::kSectionPoints, r, "0");
  table.SetCell(col::kSection, r, "1");
  table.SetCell(col::kSectionCount, r, "1");
  table.SetCell(col::kPage, r, IntToText((*current)[0] + 1));
  // The new page's own-options flag stays empty: it follows the shared
  // options, so it takes their values. A current row with options of its own
  // would otherwise hand them to a shared row, and showing that row later
  // would spread them over every shared row.
  for (int column : {col::kWindowColor, col::kWindowAlpha, col::kTxtSpeed, col::kActionSpeed,
                     col::kActionWait}) {
    table.SetCell(column, r, table.Cell(column, optionsRow));
  }
  for (size_t i = 0; i < following->size(); ++i) {
    table.SetCell(col::kPage, r + 1 + static_cast<int>(i), IntToText((*following)[i] + 1));
  }
  table.SetCell(col::kPageCount, 1, IntToText(*count + 1));
  return Result<int>::Ok(r);
}

TextSplit SplitAfterDisplayLines(std::string_view text, int lines, int cells) {
  const auto spans = DisplayLineSpans(text, cells);
  if (lines < 0 || spans.size() <= static_cast<size_t>(lines)) {
    return {std::string(text), {}, false};
  }
  if (lines == 0) return {{}, std::string(text), true};
  return {std::string(text.substr(0, spans[lines - 1].end)),
          std::string(text.substr(spans[lines].begin)), true};
}

std::string MoveOverflowLines(Grid& table, int pageTopRow, int newRow, int lines, int cells) {
  const std::string text = PageTextFromStored(table.Cell(col::kText, pageTopRow));
  TextSplit split = SplitAfterDisplayLines(text, lines, cells);
  if (!split.cut) return text;
  table.SetCell(col::kText, newRow, PageTextToStored(split.overflow));
  table.SetCell(col::kText, pageTopRow, PageTextToStored(split.kept));
  return std::move(split.kept);
}

std::string PageTextFromStored(std::string_view stored) {
  std::string text;
  text.reserve(stored.size());
  // The runs between backslashes go whole.
  for (size_t i = 0;;) {
    const size_t slash = stored.find('\\', i);
    if (slash == std::string_view::npos) {
      text.append(stored, i);
      return text;
    }
    text.append(stored, i, slash - i);
    if (slash + 1 < stored.size() && stored[slash + 1] == 'n') {
      text += '\n';
      i = slash + 2;
    } else {
      text += '\\';
      i = slash + 1;
    }
  }
}

std::string PageTextToStored(std::string_view text) {
  std::string stored;
  stored.reserve(text.size() + 8);
  // The runs between line breaks go whole.
  for (size_t i = 0;;) {
    const size_t brk = text.find_first_of("\r\n", i);
    if (brk == std::string_view::npos) {
      stored.append(text, i);
      return stored;
    }
    stored.append(text, i, brk - i);
    stored += "\\n";
    i = brk + 1;
    if (text[brk] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
}

bool RemoveStoredBreaks(std::string& text) {
  constexpr std::string_view pair = "\\n";
  bool removed = false;
  for (size_t at = text.find(pair); at != std::string::npos;
       at = text.find(pair, at == 0 ? 0 : at - 1)) {
    text.erase(at, pair.size());
    removed = true;
  }
  return removed;
}

}  // namespace kestrel
