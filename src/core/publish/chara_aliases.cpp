// Character aliases for publishing.
#include "core/publish/chara_aliases.h"

#include <array>
#include <string_view>
#include <unordered_map>

#include "core/materials/material_lists.h"
#include "core/scenario/columns.h"
#include "core/scenario/row_helpers.h"

namespace kestrel {

namespace {

// A character's key, its name followed by its pattern, without joining them.
struct JoinedKey {
  std::string_view name, pattern;
  std::string Text() const { return std::string(name) + std::string(pattern); }
  bool operator==(const JoinedKey& other) const {
    if (name.size() + pattern.size() != other.name.size() + other.pattern.size()) return false;
    // Compared piece by piece where the two splits fall.
    const JoinedKey* shorter = name.size() <= other.name.size() ? this : &other;
    const JoinedKey* longer = shorter == this ? &other : this;
    const size_t cut = shorter->name.size();
    return longer->name.substr(0, cut) == shorter->name &&
           longer->name.substr(cut) == shorter->pattern.substr(0, longer->name.size() - cut) &&
           longer->pattern == shorter->pattern.substr(longer->name.size() - cut);
  }
};

}  // namespace

std::vector<std::string> CollectSameCharaKeys(const Grid& page) {
  std::vector<std::string> keys;
  constexpr std::array<int, 6> kSlots = {col::kLeftName,   col::kLeftPattern,  col::kCenterName,
                                         col::kCenterPattern, col::kRightName, col::kRightPattern};
  std::array<std::string_view, kSlots.size()> cells;
  for (int row = 0; row < page.RowCount(); ++row) {
    page.CellsOf(row, kSlots, cells);
    const JoinedKey left{cells[0], cells[1]};
    const JoinedKey center{cells[2], cells[3]};
    const JoinedKey right{cells[4], cells[5]};
    if (!left.name.empty() && left == right) keys.push_back(left.Text());
    if (!center.name.empty() && center == right) keys.push_back(center.Text());
    if (!left.name.empty() && center == left) keys.push_back(center.Text());
  }
  RemoveDuplicateItems(keys);
  return keys;
}

int AddCharaAliasRows(Grid& charaList, const std::vector<std::string>& keys) {
  // The first row of every key among the rows that were there before; an
  // alias row added for one key is never taken as another key's material.
  std::unordered_map<std::string, int> firstRow;
  const int materials = MaterialCount(charaList);
  for (int row = 0; row < materials; ++row) {
    firstRow.try_emplace(
        charaList.Cell(col::kCharaName, row) + charaList.Cell(col::kCharaPattern, row), row);
  }
  int added = 0;
  for (const std::string& key : keys) {
    const auto found = firstRow.find(key);
    if (found == firstRow.end()) continue;
    const int source = found->second + added;
    InsertRows(charaList, 0, 2);
    charaList.CopyRow(source + 2, 0);
    charaList.CopyRow(source + 2, 1);
    const std::string& name = charaList.Cell(col::kCharaName, 0);
    charaList.SetCell(col::kCharaName, 1, std::string(kRightAliasPrefix) + name);
    charaList.SetCell(col::kCharaName, 0, std::string(kLeftAliasPrefix) + name);
    added += 2;
  }
  return added;
}

void RemoveCharaAliasRows(Grid& charaList, int rows) {
  if (rows > 0) DeleteRows(charaList, 0, rows - 1);
}

}  // namespace kestrel
