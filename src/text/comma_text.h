// Comma text: one table row as one line of a project file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// Joins the cells with ",". A cell holding a character 0x01..0x20, a double
// quote or a comma is enclosed in double quotes with inner quotes doubled.
std::string WriteCommaText(const std::vector<std::string>& cells);

// The inverse as the loaders apply it: `columns` cells, all emptied first;
// blanks and control characters around items are skipped, an unquoted item
// ends at a comma or a blank, a quoted item at its closing quote; a comma at
// the very end adds one more empty item; an empty item is stored as a single
// space; items beyond `columns` are dropped.
std::vector<std::string> ReadCommaText(std::string_view line, size_t columns);

}  // namespace kestrel
