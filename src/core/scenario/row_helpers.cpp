// Row helpers and the new-row rule.
#include "core/scenario/row_helpers.h"

#include <algorithm>

#include "core/scenario/vocabulary.h"
#include "core/scenario/columns.h"
#include "core/text/numbers.h"

namespace kestrel {

void InsertRows(Grid& table, int at, int count) {
  if (count < 1 || at < 0) return;
  table.InsertRowsAt(std::min(at, table.RowCount()), count);
}

void DeleteRows(Grid& table, int first, int last) {
  if (first > last) std::swap(first, last);
  const int lastRow = table.RowCount() - 1;
  if (first > lastRow) return;
  first = std::max(first, 0);
  last = std::min(last, lastRow);
  int count = last - first + 1;
  if (count >= table.RowCount()) {
    table.ClearRow(0);
    table.EraseRows(1, table.RowCount() - 1);
    return;
  }
  table.EraseRows(first, count);
}

void ClearAllRows(Grid& table) {
  table.SetRowCount(1);
  table.ClearRow(0);
}

int NextChangeRow(int column, int row, const Grid& table) {
  const std::string_view value = table.Cell(column, row);
  int r = row + 1;
  while (r < table.RowCount() && table.Cell(column, r) == value) ++r;
  return r;
}

void EmptySingleSpaceCells(Grid& table) {
  std::vector<std::string_view> cells(table.ColumnCount());
  for (int row = 0; row < table.RowCount(); ++row) {
    table.RowCells(row, cells);
    bool found = false;
    for (std::string_view& cell : cells) {
      if (cell.size() == 1 && cell[0] == ' ') {
        cell = {};
        found = true;
      }
    }
    // A row is written once, however many of its cells change.
    if (found) table.SetRow(row, cells);
  }
}

int NumberIn(const Grid& table, int column, int row) {
  return TextToInt(table.Cell(column, row)).value_or(0);
}

std::optional<int> FindPageRow(const Grid& table, int page) {
  const std::string text = IntToText(page);
  for (int row = 1; row < table.RowCount(); ++row) {
    if (table.Cell(col::kPage, row) == text) return row;
  }
  return std::nullopt;
}

int CountRowsToBlank(int column, const Grid& table) {
  for (int row = 0; row < table.RowCount(); ++row) {
    if (table.Cell(column, row) == " ") return row + 1;
  }
  return table.RowCount();
}

void CarryTracks(Grid& table, int from, int to) {
  for (const Track& track : kTracks) {
    const std::string& action = table.Cell(track.actionColumn, from);
    if (IsEntering(action)) {
      table.SetCell(track.actionColumn, to, std::string(kKeep));
    } else if (IsLeaving(action)) {
      table.SetCell(track.nameColumn, to, "");
      if (track.IsCharacter()) table.SetCell(track.patternColumn, to, "");
      table.SetCell(track.actionColumn, to, "");
    }
  }
}

void ClearEffectAndSound(Grid& table, int row) {
  table.SetCell(col::kSe, row, "");
  table.SetCell(col::kEffectKind, row, "");
  table.SetCell(col::kEffectPattern, row, "");
  table.SetCell(col::kEffectType, row, "");
  table.SetCell(col::kEffectBar, row, "0");
}

void DeriveSectionRow(Grid& table, int from, int to) {
  table.CopyRow(from, to);
  ClearEffectAndSound(table, to);
  CarryTracks(table, from, to);
}

}  // namespace kestrel
