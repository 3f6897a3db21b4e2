// Which pages use which materials, and which material files are missing.
#include "core/materials/material_report.h"

#include <array>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "core/scenario/cell_memo.h"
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

// What the texts of one slot name.
struct SlotUse {
  enum What : unsigned char { kListed, kStray, kNothing } what = kNothing;
  size_t index = 0;  // in the report (kListed) or among the strays (kStray)
};

}  // namespace

std::string_view MaterialKindKey(MaterialKind kind) { return KindInfo(kind).key; }

std::string_view FileProblemText(FileInFolder state) {
  switch (state) {
    case FileInFolder::Missing:
      return "ファイルがありません";
    case FileInFolder::Outside:
      return "素材フォルダの外を指すリンクです";
    case FileInFolder::NotRegular:
      return "通常のファイルではありません (FIFO やデバイスなど)";
    case FileInFolder::Regular:
      break;
  }
  return {};
}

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
      if (!programFolder.empty()) {
        use.fileState = MaterialFileState(programFolder, kind, use.file);
        use.missing = use.fileState == FileInFolder::Missing;
      }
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
  // Names no list holds, per kind, to their entry.
  std::unordered_map<std::string, size_t> unregistered[4];
  std::vector<MaterialUse> strays;
  std::vector<int> lastRowOf;  // per stray, the last row counted
  const Grid& charaList = lists.charaMaterialGrid;
  std::string key;
  // What a slot's texts name, found once per text: a report entry, a stray,
  // or nothing to count.
  const auto lookUp = [&](const Slot& slot, std::string_view name,
                          std::string_view pattern) -> SlotUse {
    key.assign(name);
    if (slot.patternColumn >= 0) {
      key += '\0';
      key += pattern;
    }
    const auto& names = byName[static_cast<int>(slot.kind)];
    if (const auto it = names.find(key); it != names.end()) return {SlotUse::kListed, it->second};
    const bool stray = slot.patternColumn < 0
                           ? !MaterialNameExists(name, lists.Of(slot.kind))
                           : CharaSlotUnregistered(name, pattern, charaList);
    if (!stray) return {SlotUse::kNothing, 0};
    auto& seen = unregistered[static_cast<int>(slot.kind)];
    const auto [at, fresh] = seen.try_emplace(key, strays.size());
    if (fresh) {
      MaterialUse use;
      use.kind = slot.kind;
      use.listRow = -1;
      use.registered = false;
      use.name.assign(name);
      if (slot.patternColumn >= 0) use.face.assign(pattern);
      strays.push_back(std::move(use));
      lastRowOf.push_back(0);
    }
    return {SlotUse::kStray, at->second};
  };
  // What a slot's texts name, by the cells' places (see CellMemo).
  CellMemo<SlotUse> memo;
  // Only the cells the slots read, each at its slot's place among them.
  std::array<int, 1 + 2 * std::size(slots)> columns{col::kPage};
  for (size_t s = 0; s < std::size(slots); ++s) {
    columns[1 + 2 * s] = slots[s].column;
    columns[2 + 2 * s] = slots[s].patternColumn;
  }
  std::array<std::string_view, columns.size()> cells;
  for (int r = 1; r < page.RowCount(); ++r) {
    page.CellsOf(r, columns, cells);
    const int pageNumber = TextToInt(cells[0]).value_or(0);
    // A material in two slots of one row is one use of that row.
    size_t countedForRow[6];
    int counted = 0;
    for (size_t s = 0; s < std::size(slots); ++s) {
      const Slot& slot = slots[s];
      const std::string_view name = cells[1 + 2 * s];
      if (IsBlankCell(name)) continue;
      const std::string_view pattern =
          slot.patternColumn >= 0 ? cells[2 + 2 * s] : std::string_view();
      const SlotUse use = memo.Find(static_cast<int>(slot.kind), name, pattern, [&] {
        return lookUp(slot, name, pattern);
      });
      if (use.what == SlotUse::kNothing) continue;
      if (use.what == SlotUse::kStray) {
        // Two slots of one row showing the same stray are one use of it.
        if (lastRowOf[use.index] != r) {
          lastRowOf[use.index] = r;
          CountUse(strays[use.index], pageNumber);
        }
        continue;
      }
      bool again = false;
      for (int i = 0; i < counted; ++i) again = again || countedForRow[i] == use.index;
      if (again) continue;
      countedForRow[counted++] = use.index;
      CountUse(report[use.index], pageNumber);
    }
  }
  for (MaterialUse& use : strays) report.push_back(std::move(use));
  return report;
}

bool CharaSlotUnregistered(std::string_view name, std::string_view pattern, const Grid& charaList) {
  if (IsBlankCell(name)) return false;
  if (CharaKeyExists(std::string(name) + std::string(pattern), charaList)) return false;
  // A character chosen whose pattern is not chosen yet shows nothing, and
  // publishing leaves it out.
  if (IsBlankCell(pattern)) return !MaterialNameExists(name, charaList);
  return true;
}

std::vector<MaterialUse> UnregisteredMaterials(const Grid& page, const MaterialLists& lists) {
  std::vector<MaterialUse> report = BuildMaterialReport(page, lists, {});
  std::erase_if(report, [](const MaterialUse& use) { return use.registered; });
  return report;
}

std::string UnregisteredMaterialText(const MaterialUse& use) {
  std::string text(KindInfo(use.kind).word);
  text += "「" + use.name;
  if (use.kind == MaterialKind::Cha && !use.face.empty()) text += " " + use.face;
  text += "」（ページ ";
  for (size_t i = 0; i < use.pages.size() && i < 10; ++i) {
    if (i > 0) text += ", ";
    text += IntToText(use.pages[i]);
  }
  if (use.pages.size() > 10) text += " …";
  return text + "）";
}

}  // namespace kestrel

namespace kestrel {

Status UnregisteredMaterialsFailure(const std::vector<MaterialUse>& unregistered) {
  std::vector<std::string> uses;
  for (const MaterialUse& use : unregistered) uses.push_back(UnregisteredMaterialText(use));
  return Status::Fail(ErrorCode::kUnregisteredMaterials, {.items = std::move(uses)});
}

}  // namespace kestrel
