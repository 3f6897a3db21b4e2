// Which pages use which materials, and which material files are missing.
#include "core/materials/material_report.h"

#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "core/scenario/columns.h"
#include "core/scenario/vocabulary.h"
#include "core/text/numbers.h"
#include "core/text/system_calls.h"

namespace kestrel {
namespace {

void CountUse(MaterialUse& use, int page) {
  ++use.rows;
  if (use.pages.empty() || use.pages.back() != page) use.pages.push_back(page);
}

bool FileMissing(const std::string& programFolder, MaterialKind kind, std::string_view file) {
  const std::string path = MaterialPath(programFolder, kind, file);
  std::error_code error;
  return path.empty() || !std::filesystem::is_regular_file(PathFromUtf8(path), error);
}

}  // namespace

std::string_view MaterialKindKey(MaterialKind kind) { return KindInfo(kind).key; }

std::vector<MaterialUse> BuildMaterialReport(const Grid& page, const MaterialLists& lists,
                                             const std::string& programFolder) {
  std::vector<MaterialUse> report;
  // Names (for characters name + pattern, in a string of its own) to the
  // report entry, per kind; the first of a repeated name wins, as the
  // lookups of the lists do.
  std::unordered_map<std::string, size_t> byName[4];
  for (MaterialKind kind : kMaterialKinds) {
    const Grid& list = lists.Of(kind);
    const bool chara = kind == MaterialKind::Cha;
    for (int row = 0; row < MaterialCount(list); ++row) {
      MaterialUse use;
      use.kind = kind;
      use.listRow = row;
      use.name = list.Cell(col::kMaterialName, row);
      if (chara) use.face = list.Cell(col::kCharaPattern, row);
      use.file = list.Cell(KindInfo(kind).fileColumn, row);
      if (!programFolder.empty()) use.missing = FileMissing(programFolder, kind, use.file);
      std::string key = chara ? use.name + '\0' + use.face : use.name;
      byName[static_cast<int>(kind)].try_emplace(std::move(key), report.size());
      report.push_back(std::move(use));
    }
  }
  struct Slot {
    MaterialKind kind;
    int column;
    int patternColumn;
  };
  const Slot slots[] = {{MaterialKind::Bgp, col::kBgp, -1},
                        {MaterialKind::Bgm, col::kBgm, -1},
                        {MaterialKind::Se, col::kSe, -1},
                        {MaterialKind::Cha, col::kLeftName, col::kLeftPattern},
                        {MaterialKind::Cha, col::kCenterName, col::kCenterPattern},
                        {MaterialKind::Cha, col::kRightName, col::kRightPattern}};
  std::string key;
  for (int r = 1; r < page.RowCount(); ++r) {
    const int pageNumber = TextToInt(page.Cell(col::kPage, r)).value_or(0);
    // A material in two slots of one row is one use of that row.
    size_t countedForRow[6];
    int counted = 0;
    for (const Slot& slot : slots) {
      const std::string_view name = page.Cell(slot.column, r);
      if (IsBlankCell(name)) continue;
      key.assign(name);
      if (slot.patternColumn >= 0) {
        key += '\0';
        key += page.Cell(slot.patternColumn, r);
      }
      const auto& names = byName[static_cast<int>(slot.kind)];
      const auto it = names.find(key);
      if (it == names.end()) continue;
      bool again = false;
      for (int i = 0; i < counted; ++i) again = again || countedForRow[i] == it->second;
      if (again) continue;
      countedForRow[counted++] = it->second;
      CountUse(report[it->second], pageNumber);
    }
  }
  return report;
}

}  // namespace kestrel
