// A game folder to hand to readers: the player page, the published files
// (also as a script, for browsers that refuse to read local files), the
// loading pictures and exactly the material files the scenario uses. It is
// assembled in a fresh folder beside the target and moved into place whole,
// so a failed export leaves nothing half-written.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "materials/material_lists.h"
#include "scenario/grid.h"
#include "text/result.h"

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
std::string PublishedFilesScript(const std::vector<PublishedFile>& files);

// The file an export leaves in its folder to recognise it later.
inline constexpr std::string_view kExportMarkerName = ".kestrel-export";

struct GameFolder {
  // Path inside the folder ('/' between names) and the bytes to write.
  std::vector<std::pair<std::string, std::string>> files;
  // Path inside the folder and the file or folder copied there.
  std::vector<std::pair<std::string, std::string>> copies;
};

// Whether an export of the project saved as `project` (empty when it has
// never been saved) may be written to `dir`: a folder that does not exist
// yet (inside one that does), an empty folder, or an earlier export of the
// same saved project.
Status CheckExportTarget(const std::string& dir, const std::string& project);

// True when `dir` holds an earlier export of the project saved as `project`
// (never for a project that has not been saved), which an export replaces.
bool IsEarlierExport(const std::string& dir, const std::string& project);

// Writes the game folder to `dir` after CheckExportTarget, replacing an
// earlier export in one step where the system can swap two folders.
Status WriteGameFolder(const std::string& dir, const GameFolder& folder,
                       const std::string& project);

}  // namespace kestrel
