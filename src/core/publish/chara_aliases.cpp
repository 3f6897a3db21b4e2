// Character aliases for publishing.
#include "core/publish/chara_aliases.h"

#include <unordered_map>

#include "core/materials/material_lists.h"
#include "core/scenario/columns.h"
#include "core/scenario/row_helpers.h"

namespace kestrel {

std::vector<std::string> CollectSameCharaKeys(const Grid& page) {
  std::vector<std::string> keys;
  for (int row = 0; row < page.RowCount(); ++row) {
    const std::string_view leftName = page.Cell(col::kLeftName, row);
    const std::string_view centerName = page.Cell(col::kCenterName, row);
    const std::string left = leftName + page.Cell(col::kLeftPattern, row);
    const std::string center = centerName + page.Cell(col::kCenterPattern, row);
    const std::string right = page.Cell(col::kRightName, row) + page.Cell(col::kRightPattern, row);
    if (!leftName.empty() && left == right) keys.push_back(left);
    if (!centerName.empty() && center == right) keys.push_back(center);
    if (!leftName.empty() && center == left) keys.push_back(center);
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
