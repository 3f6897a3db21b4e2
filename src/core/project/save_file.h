// The project save file (.kps): the page table as comma text, one line per
// row, with the four material lists folded into the otherwise empty columns
// 26 to 34 of the same lines; Shift-JIS with CR LF at the file boundary.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/materials/material_lists.h"
#include "core/scenario/grid.h"
#include "core/text/result.h"

namespace kestrel {

inline constexpr std::string_view kProjectMagic = "KestrelPageWork0.90";

// The lines of the file (without line ends): as many as the longest of the
// page table and the four lists. Line 0 carries the magic and the page
// table's row count in items 0 and 1; each list's rows stand in their
// columns from line 0 on, its trailing empty row included.
std::vector<std::string> ComposeProjectFileLines(const Grid& page, const MaterialLists& lists);

// The file itself, composed straight into one buffer of CP932 bytes: the
// lines above, each ending in CR LF. When CP932 cannot hold a character the
// failure holds that character.
Result<std::string> ComposeProjectFileBytes(const Grid& page, const MaterialLists& lists);

// The lines as file text: every line, the last one included, ends in CR LF.
std::string JoinProjectLines(const std::vector<std::string>& lines);

struct ProjectHeader {
  int rowCount = 0;   // the page table's row count, item 1 of line 0
  int loadCheck = 0;  // item 20 of line 0: the loading display choice
};

// Reads the text of a project file (already decoded from CP932) into the
// page table and the lists. The reader rule gives empty items as a single
// space; the cells are cleaned of them as they are stored (what the caller
// does after loading, done at once), so each list ends with its empty row.
// A file whose line 0 does not start with the magic, whose row count or
// loading display item is not a number, or whose row count is below 2 or
// beyond its lines is refused, and nothing is changed. The failure is
// kUnreadableProject, its cause the reason.
Result<ProjectHeader> ReadProjectFile(std::string_view text, Grid& page, MaterialLists& lists);

// The same from the file's bytes, decoded from CP932 line by line as they
// are read, so the whole file is never held decoded. Bytes that are not
// CP932 are refused before any other reason and change nothing, the cause
// then being kNotShiftJis.
Result<ProjectHeader> ReadProjectFileBytes(std::string_view bytes, Grid& page,
                                           MaterialLists& lists);

// The same from the file at `path`, read a piece at a time, so that neither
// the file's bytes nor its text are ever held whole. A file that cannot be
// read (missing, a FIFO, too large) is refused with the file layer's
// failure, and `fileError`, when given, is set.
Result<ProjectHeader> ReadProjectFileAt(const std::string& path, Grid& page,
                                        MaterialLists& lists, bool* fileError = nullptr);

// What the readers above are built on: the file's bytes (or its decoded
// lines) as they come; the tables are changed only by a Finish that
// accepts the file.
class ProjectFileReader {
 public:
  ProjectFileReader(Grid& page, MaterialLists& lists);
  ~ProjectFileReader();
  ProjectFileReader(const ProjectFileReader&) = delete;
  ProjectFileReader& operator=(const ProjectFileReader&) = delete;
  // The next bytes of the file, in any pieces; false once bytes that are
  // not CP932 have decided the answer, so the rest need not be read.
  bool Add(std::string_view bytes);
  // The next line of text already decoded.
  void AddDecodedLine(std::string_view line);
  // After the last bytes: the header, or the refusal.
  Result<ProjectHeader> Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kestrel
