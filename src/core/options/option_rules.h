// Rules of the player options on the page table: how a value set on one
// section row spreads over the rows that share the options, and how pages
// are cut to one section for the 4-line text display.
#pragma once

#include <optional>
#include <string>

#include "core/scenario/grid.h"

namespace kestrel {

// The values the option controls hold when the program starts, which a new
// project's first row and an opened legacy project take.
inline constexpr int kStartWindowColor = 16777215;
inline constexpr int kStartWindowAlpha = 80;
inline constexpr int kStartTxtSpeed = 15;
inline constexpr int kStartActionSpeed = 30;

// The option defaults of one section row (SetDefaultOption).
void WriteDefaultOptions(Grid& table, int row);
// The defaults, then what the controls hold at the start, into `row` and
// the header row (WriteStartOptions).
void WriteStartOptions(Grid& table, int row);

// A row follows the shared options when its own-options flag (column 37) is
// empty. "1" marks a row with its own options; any other value (a newly
// appended page holds "0") is shown as not own but keeps its values too.
bool IsSharedRow(const Grid& table, int row);

// Writes `value` into `column` of `row`; when the row is shared, also into
// that column of every shared section row. Own rows are never touched by a
// change made elsewhere.
void SetRowOption(Grid& table, int column, int row, const std::string& value);

// The first shared section row.
std::optional<int> FirstSharedRow(const Grid& table);

// True when some page has more than one section.
bool HasSeveralSections(const Grid& table);

// Keeps only the first section row of every page (which holds the page
// text) and makes every page a one-section page. Row 0 and row 1 stay.
void CutToFirstSections(Grid& table);

// The project-wide options held in the page table's header row, as
// whatever publishes, exports, checks or saves the project reads them.
struct ProjectOptions {
  int loadCheck = 0;         // 0 shows the loading percentage, 1 does not
  bool tenLineText = false;  // the 10-line text display (with sections)
  bool windowUncoloured = false;
  int TextLines() const { return tenLineText ? 10 : 4; }
};
// A loading choice outside 0 .. 1 counts as the nearest one; a text type
// other than "1" is the 4-line one.
ProjectOptions ReadProjectOptions(const Grid& table);

// The colour dialog's custom slot text: "Color" + letter + "=" + the colour
// number as six upper-case hexadecimal digits (blue, green, red).
std::string CustomColorSlotText(char letter, int color);

}  // namespace kestrel
