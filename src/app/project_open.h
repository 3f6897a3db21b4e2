// Reading a project file without a window: a .kps save file or a legacy
// .kpw file, parsed whole into a working copy before any project is
// replaced, with the data a project takes on opening (a legacy file's
// option defaults, single-space cells emptied). The editor installs what
// was read into its document; the command-line tool reports from it.
#pragma once

#include <string>

#include "core/materials/material_lists.h"
#include "core/scenario/columns.h"
#include "core/scenario/grid.h"
#include "core/text/result.h"

namespace kestrel {

struct ReadProject {
  Grid pages{col::kPageColumns, 2};
  MaterialLists materials;
  bool legacy = false;
  std::string fileName;  // the name the project is known by once open
};

// By the extension: ".kps" is a save file, anything else a legacy file.
// The failure's code says why, its detail names the file and the reason.
Result<ReadProject> ReadProjectFile(const std::string& path);
Result<ReadProject> ReadSaveFile(const std::string& path);
Result<ReadProject> ReadLegacyFile(const std::string& path);

// The data a project takes when it is opened: a legacy file has no options
// of its own, so every row takes the defaults and row 1 and the header row
// what a fresh start holds; cells of a single space are empty.
void SettleReadProject(ReadProject& read);

}  // namespace kestrel
