// Edits of the material lists that keep the page table in line with them:
// rename, delete and reorder, and the folder scan of bulk registration.
// Pages refer to materials by name, so every rename or delete rewrites the
// page cells that named the material, in one pass over the page table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/materials/material_lists.h"
#include "core/scenario/grid.h"

namespace kestrel {

// The page-table column that names a material of `kind`; -1 for characters,
// which stand in three slots.
int PageColumnOf(MaterialKind kind);

enum class RenameOutcome {
  Done,
  NameTaken,     // the new name (or character key) exists already
  NotRenamable,  // the selected cell is a file cell or empty
};

// For every page row and each of the three character slots whose name
// followed by its pattern equals oldName + pattern, the slot's name becomes
// newName.
void RenameCharaNameInPages(std::string_view oldName, std::string_view pattern,
                            const std::string& newName, Grid& page);
// The same for the pattern: slots showing name + oldPattern get newPattern.
void RenameCharaPatternInPages(std::string_view name, std::string_view oldPattern,
                               const std::string& newPattern, Grid& page);

// Renames the material of the selected cell of a background, music or
// sound-effect list and every page cell of `pageColumn` that named it.
RenameOutcome RenameListedMaterial(const std::string& newName, Grid& list, int column, int row,
                                   Grid& page, int pageColumn);

// Renames the character name (column 0) or the pattern (column 1) of one row
// of the character list, and the page slots that showed exactly that row.
// The character key of every row stays unique.
RenameOutcome RenameCharaCell(const std::string& newText, Grid& charaList, int column, int row,
                              Grid& page);

// Empties the page cells that use material `row` of the kind's list and
// removes the row. False (nothing changed) for the trailing empty row or a
// row outside the list.
bool DeleteMaterial(MaterialKind kind, Grid& list, int row, Grid& page);

// Swaps material `row` with its neighbour (`delta` -1 up, +1 down). False
// (nothing changed) when either row is not a material row.
bool MoveMaterial(Grid& list, int row, int delta);

// True for a bare file name that Shift-JIS holds unchanged. Some characters
// map one way only (U+00A5 is stored as a backslash, U+203E as a tilde), so
// such a name would come back from a saved project as another file's name.
bool StorableFileName(std::string_view file);

// The file names a bulk registration of the kind finds in programFolder +
// kind key: regular files whose extension matches the kind's patterns
// without regard to case (backgrounds: every .jpg, then every .png). Within
// one pattern the names are sorted by their bytes, so a run gives the same
// order on every system. Names that could never be opened as a bare file
// name, or that a save would change, are left out; a missing folder gives
// nothing.
// `leftOut`, when given, gets the regular files the scan passed over: those
// of another type and those whose names could not be stored.
struct FolderScanLeftOut {
  std::vector<std::string> otherType, unstorable;
};
std::vector<std::string> ScanMaterialFolder(const std::string& programFolder, MaterialKind kind,
                                            FolderScanLeftOut* leftOut = nullptr);

// The file types a bulk registration of the kind takes, as the author reads
// them: "JPG と PNG", "PNG", "MP3".
std::string_view ScannedTypesText(MaterialKind kind);

// Registers the files into the list as bulk registration does: the first
// file of an empty list as it is, a file already registered only when
// `alsoRegistered`, every other name made unique with "’" (for characters
// too). With `charaNamesFromFiles`, a character file named "name_pattern.png"
// becomes character "name" with pattern "pattern" (split at the last "_";
// a taken key gets "’" on the pattern); other names register as usual.
// Returns the number of rows added.
int RegisterMaterialFiles(Grid& list, MaterialKind kind, const std::vector<std::string>& files,
                          bool alsoRegistered, bool charaNamesFromFiles = false);

// "name_pattern.png" as its character name and pattern; nothing when the
// name (without its extension) has no "_" with text on both sides.
std::optional<std::pair<std::string, std::string>> CharaNameAndPatternOf(std::string_view file);

// The outcome of bringing a file into its kind's folder.
enum class CopyOutcome {
  Copied,        // a copy is in the folder now
  AlreadyThere,  // the same bytes under the same name were there already
  NameTaken,     // a different file of that name is there; nothing copied
  Failed,        // the file could not be read or written
};

// Copies `source` into programFolder + kind key under its own name, never
// over a different file of that name. `error` receives the failure.
CopyOutcome CopyIntoMaterialFolder(const std::string& programFolder, MaterialKind kind,
                                   const std::string& source, Status* error = nullptr);

}  // namespace kestrel
