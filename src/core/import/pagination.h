// Cutting the import text into pages: the hard line ends of a wrapped text,
// the page-break flags (one per display line, 1 = a page ends after it) and
// the commands that move them, and the rows the import appends to the page
// table. Everything here is pure and linear in the size of the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/scenario/grid.h"
#include "core/text/display_lines.h"

namespace kestrel {

// The flag array never holds fewer entries than this.
inline constexpr int kMinImportBreaks = 23;

using BreakFlags = std::vector<int>;

// The display lines (ascending) at whose end the text has a line break. An
// empty line between two breaks is one; a line ended by wrapping is not.
std::vector<int> HardLineEnds(std::string_view text, int cells = kDisplayLineCells);

// Resizes to max(lines, kMinImportBreaks), keeping the values that remain.
void ResizeBreaks(BreakFlags& flags, int lines);

// Whether the flag of display line `line` is set (lines outside count as 0).
bool BreakAt(const BreakFlags& flags, int line);

// Flips the flag of `line`; a line outside the array changes nothing.
void ToggleBreak(BreakFlags& flags, int line);

// Sets flags 0 .. max(lines, kMinImportBreaks) - 1 to 0.
void ClearBreaks(BreakFlags& flags, int lines);

// Replaces the flags by a break after every paragraph whose following
// paragraph is not blank.
void SetBreaksAtParagraphEnds(BreakFlags& flags, std::string_view text,
                              int cells = kDisplayLineCells);

// Moves every break from the line above `caretLine` onward one line up.
void MoveBreaksUp(BreakFlags& flags, int caretLine, int lines);

// Moves every break from `caretLine` onward one line down; the caret's line
// loses its flag and the last line's old flag is dropped.
void MoveBreaksDown(BreakFlags& flags, int caretLine, int lines);

// Cuts a non-empty text into page texts in the page table's stored form
// (line breaks as backslash + n). The last display line always ends a page;
// every flag of a display line of the text is consumed (set to 0), flags
// beyond the text are left alone. Wrapped display lines are joined without
// separator; a hard line end that ends a page adds nothing. With
// `blankFirstLine` every non-empty page text starts with a stored break.
// With `maxLines` (the text window's lines; 0: no limit) a page also ends
// where one more display line would not fit, the blank first line counted;
// the indexes of the pages ended so go to `endedAtLimit` when given.
std::vector<std::string> CutImportPages(std::string_view text, BreakFlags& flags,
                                        bool blankFirstLine, int cells = kDisplayLineCells,
                                        int maxLines = 0, std::vector<int>* endedAtLimit = nullptr);

// Appends one page per text after the last row of the page table, each one
// section long, derived from the last row as a step to a new page derives
// it (entered materials kept, left ones gone, no sound effect or effect),
// numbered on from the last row's page. Adds the pages to the page count
// cell. Returns the first new row (the old row count); nothing is changed
// when `pageTexts` is empty.
int AppendImportedPages(Grid& table, const std::vector<std::string>& pageTexts);

}  // namespace kestrel
