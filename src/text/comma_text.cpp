// Comma text.
#include "text/comma_text.h"

namespace kestrel {
namespace {

bool IsBlank(char c) { return c >= 0x01 && c <= 0x20; }

bool NeedsQuotes(const std::string& cell) {
  for (char c : cell) {
    if (IsBlank(c) || c == '"' || c == ',') return true;
  }
  return false;
}

}  // namespace

std::string WriteCommaText(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& cell = cells[i];
    if (!NeedsQuotes(cell)) {
      line += cell;
      continue;
    }
    line += '"';
    for (char c : cell) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  return line;
}

std::vector<std::string> ReadCommaText(std::string_view line, size_t columns) {
  // A NUL ends the line, as it would for a C string.
  if (const size_t nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
  std::vector<std::string> cells(columns);
  size_t count = 0;
  auto add = [&](std::string item) {
    if (count < columns) cells[count] = item.empty() ? std::string(" ") : std::move(item);
    ++count;
  };
  size_t p = 0;
  const size_t n = line.size();
  while (p < n && IsBlank(line[p])) ++p;
  while (p < n) {
    std::string item;
    if (line[p] == '"') {
      ++p;
      while (p < n) {
        if (line[p] == '"') {
          if (p + 1 < n && line[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += line[p++];
      }
    } else {
      const size_t start = p;
      while (p < n && !IsBlank(line[p]) && line[p] != ',') ++p;
      item.assign(line.substr(start, p - start));
    }
    add(std::move(item));
    while (p < n && IsBlank(line[p])) ++p;
    if (p < n && line[p] == ',') {
      if (p + 1 == n) add({});
      do {
        ++p;
      } while (p < n && IsBlank(line[p]));
    }
  }
  return cells;
}

}  // namespace kestrel
