// The material report: for every registered material the section rows and
// pages that use it, whether any page uses it at all, and whether its file
// is in its kind's folder.
#pragma once

#include <string>
#include <vector>

#include "core/materials/material_lists.h"
#include "core/scenario/grid.h"
#include "core/text/files.h"

namespace kestrel {

struct MaterialUse {
  MaterialKind kind = MaterialKind::Bgp;
  int listRow = 0;      // the material's row in its list
  std::string name;
  std::string face;     // characters only: the pattern
  std::string file;
  int rows = 0;            // section rows that name it
  std::vector<int> pages;  // pages that use it, ascending, each once
  // What its file is (looked for only with a program folder); `missing`
  // is set when it is not there at all.
  FileInFolder fileState = FileInFolder::Regular;
  bool missing = false;
  bool Unused() const { return rows == 0; }
};

// Every material of the four lists, kinds in their order (backgrounds,
// characters, music, sound effects), each in list order. A row uses a
// background, music or sound effect whose name its cell holds, and a
// character shown in any of its three slots (name and pattern).
// `programFolder` ends with a separator; empty: no file is looked for.
std::vector<MaterialUse> BuildMaterialReport(const Grid& page, const MaterialLists& lists,
                                             const std::string& programFolder);

// What is wrong with a material's file, as the reports say it; empty for
// a regular file inside its kind's folder.
std::string_view FileProblemText(FileInFolder state);

// The kind's key as the report and the folders name it: "bgp", "cha", "bgm", "se".
std::string_view MaterialKindKey(MaterialKind kind);

}  // namespace kestrel
