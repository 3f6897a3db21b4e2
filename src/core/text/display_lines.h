// The one rule that decides the display lines of a text: the editor's page
// text box, the import view, publishing and the page split all use it, and
// the Qt text boxes are configured to show exactly these lines.
//
// - A line holds at most kDisplayLineCells cells; a character takes as many
//   cells as its CP932 encoding has bytes (1 or 2).
// - An ASCII space and the ideographic space U+3000 never start a display
//   line: when they do not fit they hang at the end of the line.
// - A tab takes one cell (the text boxes set a tab stop of one cell). It
//   stays on the line when it starts within the line's cells; when it then
//   reaches past them it ends the line, and whatever follows (a space too)
//   starts the next display line. A tab that would start past the cells
//   (after hanging spaces) begins the next display line. This is how the
//   text boxes lay tabs out.
// - The half-width sound marks U+FF9E and U+FF9F stay with the character
//   before them (a space included, so they hang with it), except after a
//   tab or a line break, where they count as characters of their own.
// - Any other character that does not fit starts the next display line.
// - A line break ("\n", also "\r\n" or "\r") ends a display line; an empty
//   line between two breaks is a display line of its own; a final line break
//   adds no display line, and the empty text has none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

inline constexpr int kDisplayLineCells = 52;

struct DisplayLineSpan {
  size_t begin;  // byte offset of the first character
  size_t end;    // byte offset just past the last character (breaks excluded)
};

std::vector<DisplayLineSpan> DisplayLineSpans(std::string_view text, int cells = kDisplayLineCells);

// The first `mostLines` display lines only (fewer when the text has fewer):
// the text after them is not laid out.
std::vector<DisplayLineSpan> FirstDisplayLineSpans(std::string_view text, size_t mostLines,
                                                   int cells = kDisplayLineCells);

std::vector<std::string> DisplayLines(std::string_view text, int cells = kDisplayLineCells);

// The display line that holds the byte offset `pos` (a caret position). A
// caret after a final line break stands on the line after the last one.
int DisplayLineAt(std::string_view text, size_t pos, int cells = kDisplayLineCells);

// Cells a character takes: 1 or 2 (characters CP932 cannot hold count 2).
int CharCells(char32_t c);

}  // namespace kestrel
