// Comma text.
#include "core/text/comma_text.h"

#include <algorithm>
#include <array>

namespace kestrel {
namespace {

bool IsBlank(char c) { return c >= 0x01 && c <= 0x20; }

// The characters that end an unquoted item: blanks, control characters and
// the comma.
constexpr auto kEndsItem = [] {
  std::array<bool, 256> ends{};
  for (int c = 0x01; c <= 0x20; ++c) ends[c] = true;
  ends[static_cast<unsigned char>(',')] = true;
  return ends;
}();

// An empty item reads as one space.
constexpr std::string_view kEmptyItem = " ";

}  // namespace

bool NeedsCommaTextQuotes(std::string_view cell) {
  for (char c : cell) {
    if (IsBlank(c) || c == '"' || c == ',') return true;
  }
  return false;
}

void AppendCommaTextCell(std::string& line, std::string_view cell) {
  if (!NeedsCommaTextQuotes(cell)) {
    line += cell;
    return;
  }
  line += '"';
  for (size_t start = 0;;) {
    const size_t quote = cell.find('"', start);
    if (quote == std::string_view::npos) {
      line += cell.substr(start);
      break;
    }
    line += cell.substr(start, quote + 1 - start);
    line += '"';
    start = quote + 1;
  }
  line += '"';
}

std::string WriteCommaText(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    AppendCommaTextCell(line, cells[i]);
  }
  return line;
}

void SplitCommaText(std::string_view line, std::span<std::string_view> cells,
                    std::string& scratch) {
  // A NUL ends the line, as it would for a C string.
  if (const size_t nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
  std::fill(cells.begin(), cells.end(), std::string_view());
  scratch.clear();
  // Views into the scratch must stay valid while it fills: an undone item is
  // never longer than the line.
  scratch.reserve(line.size());
  const size_t columns = cells.size();
  size_t count = 0;
  const auto add = [&](std::string_view item) {
    if (count < columns) cells[count] = item.empty() ? kEmptyItem : item;
    ++count;
  };
  size_t p = 0;
  const size_t n = line.size();
  while (p < n && IsBlank(line[p])) ++p;
  while (p < n) {
    if (line[p] == '"') {
      const size_t start = ++p;
      size_t close = line.find('"', start);
      if (close == std::string_view::npos || close + 1 >= n || line[close + 1] != '"') {
        // No doubled quote: the item is the text up to the closing quote.
        const size_t end = close == std::string_view::npos ? n : close;
        add(line.substr(start, end - start));
        p = close == std::string_view::npos ? n : close + 1;
      } else {
        const size_t from = scratch.size();
        size_t q = start;
        // Runs up to each quote are copied whole; a doubled quote gives one.
        while (q < n) {
          const size_t quote = line.find('"', q);
          const size_t runEnd = quote == std::string_view::npos ? n : quote;
          scratch.append(line.substr(q, runEnd - q));
          q = runEnd;
          if (q == n) break;
          if (q + 1 < n && line[q + 1] == '"') {
            scratch += '"';
            q += 2;
            continue;
          }
          ++q;
          break;
        }
        add(std::string_view(scratch).substr(from));
        p = q;
      }
    } else {
      const size_t start = p;
      while (p < n && !kEndsItem[static_cast<unsigned char>(line[p])]) ++p;
      add(line.substr(start, p - start));
    }
    while (p < n && IsBlank(line[p])) ++p;
    if (p < n && line[p] == ',') {
      if (p + 1 == n) add({});
      do {
        ++p;
      } while (p < n && IsBlank(line[p]));
    }
  }
}

std::vector<std::string> ReadCommaText(std::string_view line, size_t columns) {
  std::vector<std::string_view> views(columns);
  std::string scratch;
  SplitCommaText(line, views, scratch);
  return std::vector<std::string>(views.begin(), views.end());
}

}  // namespace kestrel
