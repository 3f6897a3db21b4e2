// Material edits that keep the page table consistent with the lists.
#include "core/materials/material_edits.h"

#include <algorithm>
#include <array>
#include <span>
#include <system_error>

#include "core/scenario/columns.h"
#include "core/scenario/row_helpers.h"
#include "core/scenario/vocabulary.h"
#include "core/text/files.h"
#include "core/text/sjis.h"
#include "core/text/system_calls.h"

namespace kestrel {

namespace {

struct SlotCells {
  int name, pattern, action;
};
constexpr std::array<SlotCells, 3> kSlots{{
    {col::kLeftName, col::kLeftPattern, col::kLeftAct},
    {col::kCenterName, col::kCenterPattern, col::kCenterAct},
    {col::kRightName, col::kRightPattern, col::kRightAct},
}};

// name + pattern == keyName + keyPattern, without building either string.
bool SameKey(const std::string& name, const std::string& pattern, std::string_view keyName,
             std::string_view keyPattern) {
  if (name.size() + pattern.size() != keyName.size() + keyPattern.size()) return false;
  const std::string_view joined[2] = {name, pattern};
  const std::string_view key[2] = {keyName, keyPattern};
  size_t a = 0, ai = 0, b = 0, bi = 0;
  while (a < 2 && b < 2) {
    if (ai == joined[a].size()) {
      ++a, ai = 0;
      continue;
    }
    if (bi == key[b].size()) {
      ++b, bi = 0;
      continue;
    }
    if (joined[a][ai++] != key[b][bi++]) return false;
  }
  return true;
}

bool IsMaterialRow(const Grid& list, int row) { return row >= 0 && row < MaterialCount(list); }

bool HasExtension(const std::string& file, std::string_view extension) {
  if (file.size() <= extension.size()) return false;
  const std::string_view tail = std::string_view(file).substr(file.size() - extension.size());
  return std::equal(tail.begin(), tail.end(), extension.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

// Every slot of a page row whose name + pattern is keyName + keyPattern gets
// `text` in its `cell` (the name or the pattern cell).
void RewriteCharaSlots(Grid& page, std::string_view keyName, std::string_view keyPattern,
                       int SlotCells::*cell, const std::string& text) {
  for (int row = 1; row < page.RowCount(); ++row) {
    for (const SlotCells& slot : kSlots) {
      if (SameKey(page.Cell(slot.name, row), page.Cell(slot.pattern, row), keyName, keyPattern)) {
        page.SetCell(slot.*cell, row, text);
      }
    }
  }
}

}  // namespace

int PageColumnOf(MaterialKind kind) {
  switch (kind) {
    case MaterialKind::Bgp:
      return col::kBgp;
    case MaterialKind::Bgm:
      return col::kBgm;
    case MaterialKind::Se:
      return col::kSe;
    case MaterialKind::Cha:
      break;
  }
  return -1;
}

void RenameCharaNameInPages(std::string_view oldName, std::string_view pattern,
                            const std::string& newName, Grid& page) {
  RewriteCharaSlots(page, oldName, pattern, &SlotCells::name, newName);
}

void RenameCharaPatternInPages(std::string_view name, std::string_view oldPattern,
                               const std::string& newPattern, Grid& page) {
  RewriteCharaSlots(page, name, oldPattern, &SlotCells::pattern, newPattern);
}

RenameOutcome RenameListedMaterial(const std::string& newName, Grid& list, int column, int row,
                                   Grid& page, int pageColumn) {
  // The trailing empty row makes the empty name count as taken.
  if (MaterialNameExists(newName, list)) return RenameOutcome::NameTaken;
  if (column != col::kMaterialName || list.Cell(column, row).empty()) {
    return RenameOutcome::NotRenamable;
  }
  const std::string oldName = list.Cell(column, row);
  ReplaceInPageColumn(oldName, newName, page, pageColumn);
  list.SetCell(column, row, newName);
  return RenameOutcome::Done;
}

RenameOutcome RenameCharaCell(const std::string& newText, Grid& charaList, int column, int row,
                              Grid& page) {
  if (charaList.Cell(column, row).empty() || !IsMaterialRow(charaList, row)) {
    return RenameOutcome::NotRenamable;
  }
  const std::string name = charaList.Cell(col::kCharaName, row);
  const std::string pattern = charaList.Cell(col::kCharaPattern, row);
  if (column == col::kCharaName) {
    // An empty name would leave a row that no choice list can offer.
    if (newText.empty() || CharaKeyExists(newText + pattern, charaList)) {
      return RenameOutcome::NameTaken;
    }
    RenameCharaNameInPages(name, pattern, newText, page);
  } else if (column == col::kCharaPattern) {
    if (newText.empty() || CharaKeyExists(name + newText, charaList)) {
      return RenameOutcome::NameTaken;
    }
    RenameCharaPatternInPages(name, pattern, newText, page);
  } else {
    return RenameOutcome::NotRenamable;
  }
  charaList.SetCell(column, row, newText);
  return RenameOutcome::Done;
}

bool DeleteMaterial(MaterialKind kind, Grid& list, int row, Grid& page) {
  if (!IsMaterialRow(list, row)) return false;
  if (kind == MaterialKind::Cha) {
    const std::string name = list.Cell(col::kCharaName, row);
    const std::string pattern = list.Cell(col::kCharaPattern, row);
    for (int r = 1; r < page.RowCount(); ++r) {
      for (const SlotCells& slot : kSlots) {
        if (SameKey(page.Cell(slot.name, r), page.Cell(slot.pattern, r), name, pattern)) {
          page.SetCell(slot.pattern, r, {});
          page.SetCell(slot.action, r, {});
          page.SetCell(slot.name, r, {});
        }
      }
    }
  } else {
    const std::string name = list.Cell(col::kMaterialName, row);
    const int column = PageColumnOf(kind);
    // A sound effect has no action cell; background and music lose theirs.
    const bool withAction = kind != MaterialKind::Se;
    for (int r = 1; r < page.RowCount(); ++r) {
      if (page.Cell(column, r) != name) continue;
      if (withAction) page.SetCell(column + 1, r, {});
      page.SetCell(column, r, {});
    }
  }
  DeleteRows(list, row, row);
  return true;
}

bool MoveMaterial(Grid& list, int row, int delta) {
  const int other = row + delta;
  if (!IsMaterialRow(list, row) || !IsMaterialRow(list, other) || other == row) return false;
  std::vector<std::string> cells = list.Row(row);
  list.CopyRow(other, row);
  list.SetRow(other, std::move(cells));
  return true;
}

bool StorableFileName(std::string_view file) {
  if (!IsBareFileName(file)) return false;
  const auto stored = NormalizeCp932(file);
  return stored && *stored == file;
}

std::string_view ScannedTypesText(MaterialKind kind) {
  switch (kind) {
    case MaterialKind::Bgp:
      return "JPG と PNG";
    case MaterialKind::Cha:
      return "PNG";
    case MaterialKind::Bgm:
    case MaterialKind::Se:
      return "MP3";
  }
  return {};
}

std::vector<std::string> ScanMaterialFolder(const std::string& programFolder, MaterialKind kind,
                                            FolderScanLeftOut* leftOut) {
  static constexpr std::string_view kJpgPng[] = {".jpg", ".png"};
  static constexpr std::string_view kPng[] = {".png"};
  static constexpr std::string_view kMp3[] = {".mp3"};
  std::span<const std::string_view> extensions;
  switch (kind) {
    case MaterialKind::Bgp:
      extensions = kJpgPng;
      break;
    case MaterialKind::Cha:
      extensions = kPng;
      break;
    case MaterialKind::Bgm:
    case MaterialKind::Se:
      extensions = kMp3;
      break;
  }
  std::vector<std::string> names;
  const std::string folder = JoinPath(programFolder, std::string(KindInfo(kind).key));
  for (std::string& name : NamesInFolder(folder)) {
    if (KindBehindLinks(JoinPath(folder, name)) != FileKind::Regular) continue;
    if (StorableFileName(name)) {
      names.push_back(std::move(name));
    } else if (leftOut) {
      leftOut->unstorable.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> found;
  for (std::string_view extension : extensions) {
    for (const std::string& name : names) {
      if (HasExtension(name, extension)) found.push_back(name);
    }
  }
  if (leftOut) {
    std::sort(leftOut->unstorable.begin(), leftOut->unstorable.end());
    for (const std::string& name : names) {
      const bool taken = std::any_of(extensions.begin(), extensions.end(),
                                     [&](std::string_view e) { return HasExtension(name, e); });
      if (!taken) leftOut->otherType.push_back(name);
    }
  }
  return found;
}

std::optional<std::pair<std::string, std::string>> CharaNameAndPatternOf(std::string_view file) {
  const size_t dot = file.rfind('.');
  const std::string_view stem = file.substr(0, dot == std::string_view::npos ? file.size() : dot);
  const size_t bar = stem.rfind('_');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == stem.size()) return std::nullopt;
  return std::pair{std::string(stem.substr(0, bar)), std::string(stem.substr(bar + 1))};
}

int RegisterMaterialFiles(Grid& list, MaterialKind kind, const std::vector<std::string>& files,
                          bool alsoRegistered, bool charaNamesFromFiles) {
  int added = 0;
  for (const std::string& file : files) {
    if (MaterialCount(list) > 0 && !alsoRegistered && MaterialFileRegistered(file, list)) continue;
    std::string name = file;
    std::string pattern = file;
    const auto parts = kind == MaterialKind::Cha && charaNamesFromFiles
                           ? CharaNameAndPatternOf(file)
                           : std::nullopt;
    if (parts) {
      name = parts->first;
      pattern = parts->second;
      while (CharaKeyExists(name + pattern, list)) pattern += "’";
    } else if (MaterialCount(list) > 0) {
      // Characters must keep their keys unique too, not only their names.
      while (MaterialNameExists(name, list) ||
             (kind == MaterialKind::Cha && CharaKeyExists(name + file, list))) {
        name += "’";
      }
    }
    const int row = list.RowCount() - 1;
    list.SetCell(col::kMaterialName, row, name);
    list.SetCell(1, row, kind == MaterialKind::Cha ? pattern : file);
    if (kind == MaterialKind::Cha) list.SetCell(col::kCharaFile, row, file);
    list.SetRowCount(row + 2);
    list.ClearRow(row + 1);
    ++added;
  }
  return added;
}

CopyOutcome CopyIntoMaterialFolder(const std::string& programFolder, MaterialKind kind,
                                   const std::string& source, Status* error) {
  const std::string file = NamePartOf(source);
  const std::string target = MaterialPath(programFolder, kind, file);
  const auto fail = [&](Status why) {
    if (error) *error = std::move(why);
    return CopyOutcome::Failed;
  };
  if (target.empty()) return fail(Status::Fail(ErrorCode::kBadMaterialFileName, {.path = file}));
  const auto bytes = ReadFileBytes(source, kMaxMaterialFileBytes);
  if (!bytes) return fail(bytes.AsStatus());
  // Created only under a free name, so a file of that name that appears
  // meanwhile is never overwritten.
  const auto created = CreateFileAtomic(target, *bytes);
  if (!created) return fail(created.AsStatus());
  if (*created) return CopyOutcome::Copied;
  const auto there = ReadFileBytes(target, kMaxMaterialFileBytes);
  return there && *there == *bytes ? CopyOutcome::AlreadyThere : CopyOutcome::NameTaken;
}

}  // namespace kestrel
