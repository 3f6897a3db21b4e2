// The material report: for every registered material the section rows and
// pages that use it, whether any page uses it at all, and whether its file
// is in its kind's folder; and every name a page uses that no list holds.
#pragma once

#include <string>
#include <vector>

#include "core/materials/material_lists.h"
#include "core/scenario/grid.h"
#include "core/text/files.h"

namespace kestrel {

struct MaterialUse {
  MaterialKind kind = MaterialKind::Bgp;
  int listRow = 0;  // the material's row in its list; -1 when not registered
  std::string name;
  std::string face;     // characters only: the pattern
  std::string file;
  int rows = 0;            // section rows that name it
  std::vector<int> pages;  // pages that use it, ascending, each once
  // What its file is (looked for only with a program folder); `missing`
  // is set when it is not there at all.
  FileInFolder fileState = FileInFolder::Regular;
  bool missing = false;
  bool registered = true;  // false: pages name it, but its list does not hold it
  bool Unused() const { return rows == 0; }
};

// Every material of the four lists, kinds in their order (backgrounds,
// characters, music, sound effects), each in list order. A row uses a
// background, music or sound effect whose name its cell holds, and a
// character shown in any of its three slots (name and pattern).
// `programFolder` ends with a separator; empty: no file is looked for.
// After them come the names that pages use and no list holds (a page pasted
// from another project, a list edited by hand), in the order of their first
// use, with `registered` false and no file. A character slot counts as
// unregistered when its name and pattern are not a registered pair, unless
// only its pattern is still empty.
std::vector<MaterialUse> BuildMaterialReport(const Grid& page, const MaterialLists& lists,
                                             const std::string& programFolder);

// What is wrong with a material's file, as the reports say it; empty for
// a regular file inside its kind's folder.
std::string_view FileProblemText(FileInFolder state);

// The unregistered part of the report alone.
std::vector<MaterialUse> UnregisteredMaterials(const Grid& page, const MaterialLists& lists);

// "背景画「森」（ページ 2, 3）", "立ち絵「花子 笑顔」（ページ 1）".
std::string UnregisteredMaterialText(const MaterialUse& use);

// The failure that lists them (kUnregisteredMaterials), each as
// UnregisteredMaterialText.
Status UnregisteredMaterialsFailure(const std::vector<MaterialUse>& unregistered);

// Whether a character slot showing `name` with `pattern` names no
// registered picture (see above).
bool CharaSlotUnregistered(std::string_view name, std::string_view pattern, const Grid& charaList);

// The kind's key as the report and the folders name it: "bgp", "cha", "bgm", "se".
std::string_view MaterialKindKey(MaterialKind kind);

}  // namespace kestrel
