// Pagination of the import text.
#include "core/import/pagination.h"

#include <algorithm>

#include "core/scenario/columns.h"
#include "core/scenario/row_helpers.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

bool IsLineBreakAt(std::string_view text, size_t pos) {
  return pos < text.size() && (text[pos] == '\n' || text[pos] == '\r');
}

// A display line ends either where the next one begins (the view wrapped
// it) or at a line break, which the spans exclude: a break right after a
// span's end makes it a hard line end. Each line is looked at once.
std::vector<int> HardLineEndsOf(std::string_view text, const std::vector<DisplayLineSpan>& spans) {
  std::vector<int> ends;
  for (size_t i = 0; i < spans.size(); ++i) {
    if (IsLineBreakAt(text, spans[i].end)) ends.push_back(static_cast<int>(i));
  }
  return ends;
}

}  // namespace

std::vector<int> HardLineEnds(std::string_view text, int cells) {
  return HardLineEndsOf(text, DisplayLineSpans(text, cells));
}

void ResizeBreaks(BreakFlags& flags, int lines) {
  flags.resize(static_cast<size_t>(std::max(lines, kMinImportBreaks)), 0);
}

bool BreakAt(const BreakFlags& flags, int line) {
  return line >= 0 && line < static_cast<int>(flags.size()) && flags[line] == 1;
}

void ToggleBreak(BreakFlags& flags, int line) {
  if (line < 0 || line >= static_cast<int>(flags.size())) return;
  flags[line] = flags[line] == 1 ? 0 : 1;
}

void ClearBreaks(BreakFlags& flags, int lines) {
  const size_t count = static_cast<size_t>(std::max(lines, kMinImportBreaks));
  if (flags.size() < count) flags.resize(count, 0);
  std::fill_n(flags.begin(), count, 0);
}

void SetBreaksAtParagraphEnds(BreakFlags& flags, std::string_view text, int cells) {
  const auto spans = DisplayLineSpans(text, cells);
  const int lines = static_cast<int>(spans.size());
  ResizeBreaks(flags, lines);
  std::fill_n(flags.begin(), lines, 0);
  const std::vector<int> ends = HardLineEndsOf(text, spans);
  for (size_t k = 0; k + 1 < ends.size(); ++k) {
    const DisplayLineSpan& next = spans[ends[k + 1]];
    if (next.end > next.begin) flags[ends[k]] = 1;
  }
}

void MoveBreaksUp(BreakFlags& flags, int caretLine, int lines) {
  ResizeBreaks(flags, lines);
  for (int i = std::max(caretLine - 1, 0); i <= lines - 2; ++i) flags[i] = flags[i + 1];
}

void MoveBreaksDown(BreakFlags& flags, int caretLine, int lines) {
  ResizeBreaks(flags, lines);
  if (caretLine < 0) caretLine = 0;
  for (int i = lines - 1; i >= caretLine + 1; --i) flags[i] = flags[i - 1];
  if (caretLine < static_cast<int>(flags.size())) flags[caretLine] = 0;
}

std::vector<std::string> CutImportPages(std::string_view text, BreakFlags& flags,
                                        bool blankFirstLine, int cells, int maxLines,
                                        std::vector<int>* endedAtLimit) {
  std::vector<std::string> pages;
  const auto spans = DisplayLineSpans(text, cells);
  const int lines = static_cast<int>(spans.size());
  if (lines == 0) return pages;
  ResizeBreaks(flags, lines);
  flags[lines - 1] = 1;  // the text always ends a page
  // A page holds at least one line of the text beside its blank one.
  const int limit = maxLines > 0 ? std::max(maxLines, blankFirstLine ? 2 : 1) : 0;
  std::string page;
  int pageLines = blankFirstLine ? 1 : 0;
  for (int i = 0; i < lines; ++i) {
    const DisplayLineSpan& span = spans[i];
    page.append(text.substr(span.begin, span.end - span.begin));
    ++pageLines;
    const bool full = limit > 0 && pageLines >= limit;
    if (flags[i] == 1 || full) {
      if (flags[i] != 1 && endedAtLimit) endedAtLimit->push_back(static_cast<int>(pages.size()));
      flags[i] = 0;
      if (blankFirstLine && !page.empty()) page.insert(0, "\\n");
      pages.push_back(std::move(page));
      page.clear();
      pageLines = blankFirstLine ? 1 : 0;
    } else if (IsLineBreakAt(text, span.end)) {
      page.append("\\n");
    }
  }
  return pages;
}

int AppendImportedPages(Grid& table, const std::vector<std::string>& pageTexts) {
  const int first = table.RowCount();
  const int count = static_cast<int>(pageTexts.size());
  if (count == 0) return first;
  table.SetRowCount(first + count);
  // The template of every new page: the last row continued into a new page.
  DeriveSectionRow(table, first - 1, first);
  table.SetCell(col::kSectionPoints, first, "0");
  table.SetCell(col::kText, first, "");
  table.SetCell(col::kSection, first, "1");
  table.SetCell(col::kSectionCount, first, "1");
  int page = NumberIn(table, col::kPage, first - 1);
  for (int k = 0; k < count; ++k) {
    const int row = first + k;
    if (k > 0) table.CopyRow(first, row);
    table.SetCell(col::kPage, row, IntToText(++page));
    table.SetCell(col::kText, row, pageTexts[k]);
  }
  table.SetCell(col::kPageCount, 1, IntToText(NumberIn(table, col::kPageCount, 1) + count));
  return first;
}

}  // namespace kestrel
