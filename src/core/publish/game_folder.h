// A game folder to hand to readers: the player page, the published files
// (also as a script, for browsers that refuse to read local files), the
// loading pictures and exactly the material files the scenario uses. It is
// assembled in a fresh folder beside the target and moved into place whole,
// so a failed export leaves nothing half-written; or written as one ZIP
// file, replaced as a whole too.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/materials/material_lists.h"
#include "core/scenario/grid.h"
#include "core/text/result.h"

namespace kestrel {

// One of the five published files: its name inside xml/ and its CP932 bytes.
struct PublishedFile {
  std::string name;
  std::string bytes;
};

// The file names of `kind` that the page table's section rows show, each
// once, in order of first use. Names that no material carries are left out:
// the player gets no id for them.
std::vector<std::string> UsedMaterialFiles(const Grid& page, const MaterialLists& lists,
                                           MaterialKind kind);

// The text of xml/published.js: the five files' bytes in Base64, ASCII only.
inline constexpr std::string_view kPublishedScriptName = "published.js";
std::string PublishedFilesScript(const std::vector<PublishedFile>& files);

// The page with the text of its one <title> element replaced by `title`,
// HTML-escaped (the page is UTF-8); a page without one is returned as it is.
std::string WithPageTitle(std::string_view page, std::string_view title);

// The title a game gets when none is given: the project's name (its file's
// name without the extension), else the name of the folder or ZIP file it
// is exported to (empty while there is neither).
std::string DefaultGameTitle(const std::string& project, const std::string& target);

// The file an export leaves in its folder to recognise it later. It names
// the project and lists every file the export wrote.
inline constexpr std::string_view kExportMarkerName = ".kestrel-export";

struct GameFolder {
  // Path inside the folder ('/' between names) and the bytes to write.
  std::vector<std::pair<std::string, std::string>> files;
  // Path inside the folder and the file or folder copied there.
  std::vector<std::pair<std::string, std::string>> copies;
  // What the export reads beside the copies (the program folder, the
  // project file): none may lie inside the target, which is replaced.
  std::vector<std::string> sources;
};

// Whether an export of the project saved as `project` (empty when it has
// never been saved) may be written to `dir`: a folder that does not exist
// yet (inside one that does), an empty folder, or an earlier export of the
// same saved project. A link that leads nowhere is refused.
Status CheckExportTarget(const std::string& dir, const std::string& project);

// True when `dir` holds an earlier export of the project saved as `project`
// (never for a project that has not been saved), which an export replaces.
bool IsEarlierExport(const std::string& dir, const std::string& project);

// Whether the sources of `folder` (its copies and sources) all lie outside
// the target `dir`, which an export replaces, and the target outside every
// folder it copies.
Status CheckExportSources(const std::string& dir, const GameFolder& folder);

// The files inside the earlier export at `dir` that it did not write
// (someone added them since), as paths inside the folder, sorted. An
// export that did not list its files counts as having written what
// `folder` writes. This program's own leftovers are not counted.
std::vector<std::string> ForeignFiles(const std::string& dir, const GameFolder& folder);

// Writes the game folder to `dir` after CheckExportTarget, replacing an
// earlier export in one step where the system can swap two folders. A
// folder on a file system of its own (an empty mount point) is filled from
// inside.
Status WriteGameFolder(const std::string& dir, const GameFolder& folder,
                       const std::string& project);

// The steps of an export into a folder filled from inside (a mount point)
// at which a test may stop the process (see CrashPoint in text/files.h).
inline constexpr std::string_view kExportInsideCrashSteps[] = {
    "export-inside-filled", "export-inside-moving-aside", "export-inside-moved-aside",
    "export-inside-moving-up", "export-inside-marked"};

// Mends what an export into `dir` that was killed left: once the new game
// was assembled whole and the earlier one had begun to move out of its way,
// the new game is finished; an earlier game moved aside whole (where two
// folders cannot be swapped) comes back when the new one is not complete;
// before that nothing was moved. Then the leftovers go. WriteGameFolder does
// this first; the editor does it at start for an export it had under way.
void FinishInterruptedExport(const std::string& dir);

// Whether the game may be written as the ZIP file `zip`: a new file inside
// an existing folder, or an existing ZIP file (which is replaced).
Status CheckZipTarget(const std::string& zip);

// Writes the same folder, without its marker, as one ZIP file, replacing
// `zip` atomically. Names are UTF-8 (flagged as such); pictures and sounds
// are stored, the rest deflated.
Status WriteGameZip(const std::string& zip, const GameFolder& folder);

}  // namespace kestrel
