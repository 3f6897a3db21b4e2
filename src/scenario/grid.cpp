// A table of text cells.
#include "scenario/grid.h"

#include <algorithm>

namespace kestrel {
namespace {
const std::string kEmpty;
const std::vector<std::string> kEmptyRow;
}  // namespace

Grid::Grid(int columns, int rows) : columns_(columns) { SetRowCount(rows); }

const std::string& Grid::Cell(int column, int row) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return kEmpty;
  return rows_[row][column];
}

void Grid::SetCell(int column, int row, std::string text) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return;
  rows_[row][column] = std::move(text);
}

const std::vector<std::string>& Grid::Row(int row) const {
  if (row < 0 || row >= RowCount()) return kEmptyRow;
  return rows_[row];
}

void Grid::SetRow(int row, std::vector<std::string> cells) {
  if (row < 0 || row >= RowCount()) return;
  cells.resize(columns_);
  rows_[row] = std::move(cells);
}

void Grid::SetRow(int row, std::span<const std::string_view> cells) {
  if (row < 0 || row >= RowCount()) return;
  std::vector<std::string>& target = rows_[row];
  for (int c = 0; c < columns_; ++c) {
    if (static_cast<size_t>(c) < cells.size()) {
      target[c].assign(cells[c]);
    } else {
      target[c].clear();
    }
  }
}

void Grid::CopyRow(int from, int to) {
  if (to < 0 || to >= RowCount()) return;
  if (from < 0 || from >= RowCount()) {
    ClearRow(to);
    return;
  }
  if (from != to) rows_[to] = rows_[from];
}

void Grid::ClearRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  for (auto& cell : rows_[row]) cell.clear();
}

void Grid::SetRowCount(int rows) {
  rows = std::max(rows, 0);
  rows_.resize(rows, std::vector<std::string>(columns_));
}

void Grid::InsertRowsAt(int at, int count) {
  if (count <= 0 || at < 0) return;
  at = std::min(at, RowCount());
  rows_.insert(rows_.begin() + at, count, std::vector<std::string>(columns_));
}

void Grid::EraseRows(int first, int count) {
  if (first < 0 || first >= RowCount() || count <= 0) return;
  count = std::min(count, RowCount() - first);
  rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
}

void Grid::EraseRowsIf(int first,
                       const std::function<bool(const std::vector<std::string>&)>& drop) {
  if (first < 0 || first >= RowCount()) return;
  rows_.erase(std::remove_if(rows_.begin() + first, rows_.end(), drop), rows_.end());
}

}  // namespace kestrel
