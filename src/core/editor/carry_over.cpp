// The carry-over walks: how a material, character or action set on one row
// spreads into the rows after it, and where each walk stops.
#include "core/editor/carry_over.h"

#include <string>

#include "core/scenario/vocabulary.h"

namespace kestrel {
namespace {

// The walks run over long scenarios; a cell that already holds the value is
// left alone so that only real changes reach the table's mutation point.
void Put(Grid& table, int column, int row, std::string_view value) {
  if (table.Cell(column, row) != value) table.SetCell(column, row, std::string(value));
}

// How far ahead a character rename may reach.
constexpr int kCharaWalkLimit = 999;

}  // namespace

bool IsUnsetAction(std::string_view action) { return IsBlankCell(action); }

void PropagateMaterialForward(Grid& table, int row, std::string_view newName,
                              std::string_view oldName, int materialColumn) {
  const int actionColumn = materialColumn + 1;
  for (int r = row + 1; r < table.RowCount(); ++r) {
    const std::string_view material = table.Cell(materialColumn, r);
    if (material != oldName || material.empty() || IsEntering(table.Cell(actionColumn, r))) {
      break;
    }
    Put(table, materialColumn, r, newName);
  }
}

void PropagateCharaForward(Grid& table, int row, std::string_view name, std::string_view pattern,
                           int nameColumn) {
  const int patternColumn = nameColumn + 1;
  const int actionColumn = nameColumn + 2;
  for (int r = row + 1; r <= row + kCharaWalkLimit && r < table.RowCount(); ++r) {
    if (table.Cell(nameColumn, r).empty() || IsEntering(table.Cell(actionColumn, r))) break;
    Put(table, nameColumn, r, name);
    Put(table, patternColumn, r, pattern);
  }
}

void ClearAfterLeaving(Grid& table, int row, std::string_view action, int actionColumn) {
  if (!IsLeaving(action)) return;
  for (int r = row + 1; r < table.RowCount(); ++r) {
    if (IsEntering(table.Cell(actionColumn, r))) break;
    Put(table, actionColumn, r, "");
    Put(table, actionColumn - 1, r, "");
  }
}

void ClearCharaAfterLeaving(Grid& table, int row, std::string_view action, int actionColumn) {
  if (!IsLeaving(action)) return;
  for (int r = row + 1; r < table.RowCount(); ++r) {
    if (IsEntering(table.Cell(actionColumn, r))) break;
    Put(table, actionColumn, r, "");
    Put(table, actionColumn - 1, r, "");
    Put(table, actionColumn - 2, r, "");
  }
}

void CarryOverToNextRow(Grid& table, int row, std::string_view action, int materialColumn,
                        int actionColumn) {
  const int next = row + 1;
  if (next >= table.RowCount() || !IsUnsetAction(table.Cell(actionColumn, next))) return;
  if (!IsEntering(action) && action != kKeep) return;
  Put(table, actionColumn, next, kKeep);
  Put(table, materialColumn, next, table.Cell(materialColumn, row));
}

void CarryOverCharaToNextRow(Grid& table, int row, std::string_view action, int nameColumn,
                             int patternColumn, int actionColumn) {
  const int next = row + 1;
  if (next >= table.RowCount() || !IsUnsetAction(table.Cell(actionColumn, next))) return;
  if (!IsEntering(action) && action != kKeep) return;
  Put(table, actionColumn, next, kKeep);
  Put(table, patternColumn, next, table.Cell(patternColumn, row));
  Put(table, nameColumn, next, table.Cell(nameColumn, row));
}

}  // namespace kestrel
