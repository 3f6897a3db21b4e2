// The import text tools, the import text file and the export of the page
// texts. Texts are in memory form ("\n" line breaks); the file uses CR LF.
//
// The import text file:
//   line 1: n, the number of page-break flags
//   line 2: the flagged display-line numbers, each followed by a comma
//   line 3: kImportTextMarker
//   line 4 on: the import text
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/import/pagination.h"
#include "core/scenario/grid.h"
#include "core/text/result.h"

namespace kestrel {

inline constexpr std::string_view kImportTextMarker = "※※※上記の数値は改頁情報です※※※";

// A line break after every ideographic full stop.
std::string BreakAtFullStops(std::string_view text);
// Every run of line breaks becomes one; a break at the very start stays.
std::string RemoveEmptyLines(std::string_view text);
// Removes every ASCII space and every ideographic space.
std::string RemoveSpaces(std::string_view text);

// The file's content (UTF-8, CR LF) for the text and the flags of its
// display lines 0 .. lines - 1.
std::string ComposeImportTextFile(std::string_view text, const BreakFlags& flags, int lines);

struct ImportTextFile {
  std::string text;               // "\n" line breaks
  std::vector<int> flaggedLines;  // as listed in the file
};

// Reads the content of an import text file (already decoded to UTF-8).
// Refuses a first line that is not a count, a missing marker line and a list
// that does not hold exactly that many line numbers.
Result<ImportTextFile> ParseImportTextFile(std::string_view content);

// The flags of a freshly loaded text of `lines` display lines: the listed
// lines set, numbers beyond the text ignored.
BreakFlags FlagsFromList(const std::vector<int>& flaggedLines, int lines);

// The page texts of rows 1 .. last, stored breaks turned into line breaks,
// one after another; empty texts and single-space texts give no line.
std::string ExportPageTexts(const Grid& table);

}  // namespace kestrel
