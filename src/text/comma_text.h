// Comma text: one table row as one line of a project file.
#pragma once

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// Joins the cells with ",". A cell holding a character 0x01..0x20, a double
// quote or a comma is enclosed in double quotes with inner quotes doubled.
std::string WriteCommaText(const std::vector<std::string>& cells);

// Appends one cell as WriteCommaText writes it (without the separator).
void AppendCommaTextCell(std::string& line, std::string_view cell);

// True when the cell is written in quotes.
bool NeedsCommaTextQuotes(std::string_view cell);

// The inverse as the loaders apply it: `columns` cells, all emptied first;
// blanks and control characters around items are skipped, an unquoted item
// ends at a comma or a blank, a quoted item at its closing quote; a comma at
// the very end adds one more empty item; an empty item is stored as a single
// space; items beyond `columns` are dropped; a NUL ends the line.
std::vector<std::string> ReadCommaText(std::string_view line, size_t columns);

// The same rule without copying: every cell of `cells` receives its item as
// a view into `line`, or into `scratch` for a quoted item whose doubled
// quotes had to be undone (so both must outlive the views); cells without an
// item are empty views. `scratch` is cleared first.
void SplitCommaText(std::string_view line, std::span<std::string_view> cells,
                    std::string& scratch);

// Calls `line(text)` for every line of `text`, split on CR LF, a lone CR or a
// lone LF; a final line end adds no line.
template <class LineFn>
void ForEachLine(std::string_view text, LineFn&& line) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* start = begin;
  while (start < end) {
    // The next LF, and the first CR before it: whichever comes first ends
    // the line (a CR right before the LF makes one CR LF end).
    const void* lf = std::memchr(start, '\n', static_cast<size_t>(end - start));
    const char* stop = lf ? static_cast<const char*>(lf) : end;
    const void* cr = std::memchr(start, '\r', static_cast<size_t>(stop - start));
    if (cr) stop = static_cast<const char*>(cr);
    if (stop == end) {
      line(std::string_view(start, static_cast<size_t>(end - start)));
      return;
    }
    line(std::string_view(start, static_cast<size_t>(stop - start)));
    start = stop + 1;
    if (*stop == '\r' && start < end && *start == '\n') ++start;
  }
}

}  // namespace kestrel
