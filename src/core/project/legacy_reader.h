// The reader of legacy .kpw projects: one comma-separated table that carries
// the material lists and the pages, with numeric action and effect codes and
// the speaker in a field of its own. Reading builds a complete new project
// or refuses the file; it never touches a live project.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/materials/material_lists.h"
#include "core/project/save_file.h"
#include "core/scenario/columns.h"
#include "core/scenario/grid.h"
#include "core/text/result.h"

namespace kestrel {

// Fields of a legacy line; later fields are dropped.
inline constexpr int kLegacyColumns = 30;

// A count in the header line above this is refused: it could only come from a
// damaged file, and honouring it would exhaust memory.
inline constexpr int kMaxLegacyCount = 100000;

struct LegacyProject {
  // Row 0 is the header row, empty: the options are the caller's to write.
  // Rows 1 .. page count are the pages, one section each, with every cell
  // the file gives converted; the per-row option columns are left empty.
  Grid pages{col::kPageColumns, 2};
  // Each list ends with its empty row. Materials without a file name (rows a
  // short file lacks, or an empty file field) are left out, so that every
  // list can be saved whole.
  MaterialLists materials;
};

// Parses the text of a legacy file (already decoded to UTF-8). A failure
// is kUnreadableProject, its cause the reason.
Result<LegacyProject> ReadLegacyProject(std::string_view text);

// Reads and decodes the file (CP932), then parses it.
Result<LegacyProject> ReadLegacyProjectFile(const std::string& path);

// A legacy duration in seconds ("1.5", no blanks) as tenths in
// the shortest decimal form ("15"; "0.25" gives "2.5"), computed on the
// digits so no binary rounding creeps in. Empty when the text is not a
// decimal number.
std::optional<std::string> LegacySecondsToTenths(std::string_view text);

}  // namespace kestrel
