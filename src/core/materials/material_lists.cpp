// The four material lists and their queries.
#include "core/materials/material_lists.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "core/scenario/columns.h"
#include "core/scenario/row_helpers.h"
#include "core/text/files.h"
#include "core/text/sjis.h"

namespace kestrel {

const MaterialKindInfo& KindInfo(MaterialKind kind) {
  static const MaterialKindInfo kInfo[] = {
      {"bgp", "背景画", "背景画", "’", "bgpフォルダ内の画像を選択して下さい",
       "画像ファイル (*.png;*.jpg;*.jpeg)|*.png;*.jpg;*.jpeg", 2, 1},
      {"cha", "立ち絵", "立ち絵", "^", "chaフォルダ内の画像を選択して下さい",
       "画像ファイル (*.png;*.jpg;*.jpeg)|*.png;*.jpg;*.jpeg", 3, 2},
      {"bgm", "ＢＧＭ", "BGM", "’", "bgmフォルダ内のファイルを選択して下さい",
       "mp3ファイル (*.mp3)|*.mp3", 2, 1},
      {"se", " ＳＥ", "効果音", "’", "seフォルダ内のファイルを選択して下さい",
       "mp3ファイル (*.mp3)|*.mp3", 2, 1},
  };
  return kInfo[static_cast<int>(kind)];
}

Grid& MaterialLists::Of(MaterialKind kind) {
  switch (kind) {
    case MaterialKind::Bgp:
      return BGPMaterialGrid;
    case MaterialKind::Cha:
      return charaMaterialGrid;
    case MaterialKind::Bgm:
      return BGMMaterialGrid;
    case MaterialKind::Se:
      return SEMaterialGrid;
  }
  return BGPMaterialGrid;
}

const Grid& MaterialLists::Of(MaterialKind kind) const {
  return const_cast<MaterialLists*>(this)->Of(kind);
}

namespace {
bool KeyMatches(const Grid& list, int row, std::string_view key) {
  const std::string& name = list.Cell(col::kCharaName, row);
  const std::string& pattern = list.Cell(col::kCharaPattern, row);
  return key.size() == name.size() + pattern.size() && key.substr(0, name.size()) == name &&
         key.substr(name.size()) == pattern;
}

// The first row of each name in a list (or of each character name and
// pattern), or every row of each character name, for the lists too long to
// search row by row at every page shown or published.
enum class IndexKind { kName, kCharaKey, kCharaName };
struct NameIndex {
  std::uint64_t stamp = 0;
  IndexKind kind = IndexKind::kName;
  std::unordered_map<std::string, std::vector<int>> rows;
};
constexpr int kIndexedRows = 32;

// The index of `list` as it is now. A few are kept, made again when their
// list changed: a page looks in the lists one after another. Each thread
// keeps its own.
const NameIndex& IndexOf(const Grid& list, IndexKind kind) {
  thread_local std::array<NameIndex, 6> kept;
  thread_local size_t next = 0;
  for (const NameIndex& index : kept) {
    if (index.stamp == list.Stamp() && index.kind == kind) return index;
  }
  NameIndex& index = kept[next++ % kept.size()];
  index.stamp = list.Stamp();
  index.kind = kind;
  index.rows.clear();
  for (int row = 0; row < list.RowCount(); ++row) {
    std::string key = list.Cell(kind == IndexKind::kName ? col::kMaterialName : col::kCharaName, row);
    if (kind == IndexKind::kCharaKey) key += list.Cell(col::kCharaPattern, row);
    std::vector<int>& rows = index.rows[std::move(key)];
    // A name's first row answers; a character's patterns are all its rows.
    if (rows.empty() || kind == IndexKind::kCharaName) rows.push_back(row);
  }
  return index;
}

// The first row holding `key`, or -1.
int RowOf(std::string_view key, const Grid& list, bool chara) {
  if (list.RowCount() >= kIndexedRows) {
    const NameIndex& index = IndexOf(list, chara ? IndexKind::kCharaKey : IndexKind::kName);
    const auto it = index.rows.find(std::string(key));
    return it == index.rows.end() ? -1 : it->second.front();
  }
  for (int row = 0; row < list.RowCount(); ++row) {
    if (chara ? KeyMatches(list, row, key) : list.Cell(col::kMaterialName, row) == key) return row;
  }
  return -1;
}
}  // namespace

bool MaterialNameExists(std::string_view name, const Grid& list) {
  return RowOf(name, list, false) >= 0;
}

bool CharaKeyExists(std::string_view key, const Grid& charaList) {
  return RowOf(key, charaList, true) >= 0;
}

bool MaterialFileRegistered(std::string_view file, const Grid& list) {
  const int fileColumn = list.ColumnCount() - 1;
  for (int row = 0; row < list.RowCount(); ++row) {
    if (list.Cell(fileColumn, row) == file) return true;
  }
  return false;
}

std::string MaterialFileOf(std::string_view name, const Grid& list) {
  const int row = RowOf(name, list, false);
  return row < 0 ? std::string() : list.Cell(col::kMaterialFile, row);
}

std::string CharaFileOf(std::string_view key, const Grid& charaList) {
  const int row = RowOf(key, charaList, true);
  return row < 0 ? std::string() : charaList.Cell(col::kCharaFile, row);
}

std::vector<std::string> CharaPatternsOf(std::string_view name, const Grid& charaList) {
  std::vector<std::string> patterns;
  if (charaList.RowCount() >= kIndexedRows) {
    const NameIndex& index = IndexOf(charaList, IndexKind::kCharaName);
    const auto it = index.rows.find(std::string(name));
    if (it != index.rows.end()) {
      for (const int row : it->second) patterns.push_back(charaList.Cell(col::kCharaPattern, row));
    }
    return patterns;
  }
  for (int row = 0; row < charaList.RowCount(); ++row) {
    if (charaList.Cell(col::kCharaName, row) == name) {
      patterns.push_back(charaList.Cell(col::kCharaPattern, row));
    }
  }
  return patterns;
}

void RemoveDuplicateItems(std::vector<std::string>& items) {
  std::unordered_set<std::string_view> seen;
  std::vector<std::string> kept;
  kept.reserve(items.size());
  for (auto& item : items) {
    if (seen.insert(item).second) kept.push_back(item);
  }
  items = std::move(kept);
}

std::vector<std::string> DropDoubleByteFiles(Grid& list) {
  const int fileColumn = list.ColumnCount() - 1;
  std::vector<std::string> dropped;
  int row = 0;
  while (row < list.RowCount() - 1) {
    if (HasDoubleByteChar(list.Cell(fileColumn, row))) {
      dropped.push_back(list.Cell(fileColumn, row));
      DeleteRows(list, row, row);
    } else {
      ++row;
    }
  }
  return dropped;
}

std::string NewMaterialName(MaterialKind kind, std::string_view file, const Grid& list) {
  std::string name(file);
  if (list.RowCount() > 1) {
    // A character's key must stay unique as well as its name.
    while (MaterialNameExists(name, list) ||
           (kind == MaterialKind::Cha && CharaKeyExists(name + std::string(file), list))) {
      name += KindInfo(kind).duplicateMark;
    }
  }
  return name;
}

void AppendMaterial(MaterialKind kind, Grid& list, std::string_view file) {
  const int row = list.RowCount() - 1;
  const std::string name = NewMaterialName(kind, file, list);
  list.SetCell(col::kMaterialName, row, name);
  list.SetCell(1, row, std::string(file));
  if (kind == MaterialKind::Cha) list.SetCell(col::kCharaFile, row, std::string(file));
  list.SetRowCount(row + 2);
  list.ClearRow(row + 1);
}

bool IsBareFileName(std::string_view file) {
  // Without separators, "." and ".." are the only names that leave the folder.
  return !file.empty() && file != "." && file != ".." && file.find('/') == std::string_view::npos &&
         file.find('\\') == std::string_view::npos;
}

std::string MaterialPath(const std::string& programFolder, MaterialKind kind,
                         std::string_view file) {
  if (!IsBareFileName(file)) return {};
  return programFolder + std::string(KindInfo(kind).key) + kPathSeparator + std::string(file);
}

FileInFolder MaterialFileState(const std::string& programFolder, MaterialKind kind,
                               std::string_view file) {
  if (!IsBareFileName(file)) return FileInFolder::Missing;
  return CheckFileInFolder(programFolder + std::string(KindInfo(kind).key), std::string(file));
}

}  // namespace kestrel
