// The four material lists, their kinds and the queries other subsystems run
// against them. Every list ends with one empty row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/scenario/grid.h"
#include "core/text/files.h"

namespace kestrel {

enum class MaterialKind { Bgp = 0, Cha = 1, Bgm = 2, Se = 3 };
inline constexpr MaterialKind kMaterialKinds[] = {MaterialKind::Bgp, MaterialKind::Cha,
                                                  MaterialKind::Bgm, MaterialKind::Se};

struct MaterialKindInfo {
  std::string_view key;  // also the folder name beside the program
  std::string_view tabCaption;
  std::string_view word;           // what messages and reports call the kind: "背景画", "BGM"
  std::string_view duplicateMark;  // appended to a name that is taken
  std::string_view wrongFolderMessage;
  std::string_view dialogFilter;
  int columns;
  int fileColumn;
};
const MaterialKindInfo& KindInfo(MaterialKind kind);

struct MaterialLists {
  Grid BGPMaterialGrid{2, 1};
  Grid charaMaterialGrid{3, 1};
  Grid BGMMaterialGrid{2, 1};
  Grid SEMaterialGrid{2, 1};

  Grid& Of(MaterialKind kind);
  const Grid& Of(MaterialKind kind) const;
  bool operator==(const MaterialLists&) const = default;
};

// Number of materials: the rows before the trailing empty row.
inline int MaterialCount(const Grid& list) { return list.RowCount() - 1; }

// Lookups include the trailing empty row, so the empty name always exists.
bool MaterialNameExists(std::string_view name, const Grid& list);
bool CharaKeyExists(std::string_view key, const Grid& charaList);
bool MaterialFileRegistered(std::string_view file, const Grid& list);
std::string MaterialFileOf(std::string_view name, const Grid& list);
std::string CharaFileOf(std::string_view key, const Grid& charaList);
// The patterns of a character name, in the list's order.
std::vector<std::string> CharaPatternsOf(std::string_view name, const Grid& charaList);

// Keeps the first occurrence of every text, in place.
void RemoveDuplicateItems(std::vector<std::string>& items);

// Removes every material row whose file name holds a double-byte character;
// returns the removed rows' file names in list order.
std::vector<std::string> DropDoubleByteFiles(Grid& list);

// The name a newly registered file gets: the file name, with the kind's
// duplicate mark appended while the name is taken.
std::string NewMaterialName(MaterialKind kind, std::string_view file, const Grid& list);

// Registers the file into the trailing empty row and appends a new one.
void AppendMaterial(MaterialKind kind, Grid& list, std::string_view file);

// True for a bare file name: no path separator, not "." or "..", not empty.
bool IsBareFileName(std::string_view file);

// programFolder + key + separator + file; empty when the file name is not bare.
std::string MaterialPath(const std::string& programFolder, MaterialKind kind,
                         std::string_view file);

// What a material's file is: read only when Regular, a regular file whose
// resolved path stays inside its kind's folder; a name that is not bare is
// Missing. `programFolder` ends with a separator.
FileInFolder MaterialFileState(const std::string& programFolder, MaterialKind kind,
                               std::string_view file);

}  // namespace kestrel
