// A table of text cells.
#include "scenario/grid.h"

#include <algorithm>

namespace kestrel {
namespace {
const std::string kEmpty;
const std::vector<std::string> kEmptyRow;
}  // namespace

Grid::Grid(int columns, int rows) : columns_(columns) { SetRowCount(rows); }

Grid& Grid::operator=(const Grid& other) {
  if (this == &other) return *this;
  if (!observer_) {
    columns_ = other.columns_;
    rows_ = other.rows_;
    return *this;
  }
  if (other.columns_ != columns_) return *this;
  EraseRows(0, RowCount());
  InsertRowsAt(0, other.RowCount());
  for (int r = 0; r < other.RowCount(); ++r) SetRow(r, other.rows_[r]);
  return *this;
}

const std::string& Grid::Cell(int column, int row) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return kEmpty;
  return rows_[row][column];
}

void Grid::SetCell(int column, int row, std::string text) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return;
  std::string& cell = rows_[row][column];
  if (cell == text) return;
  if (observer_) observer_->CellChanging(*this, column, row, text);
  cell = std::move(text);
}

const std::vector<std::string>& Grid::Row(int row) const {
  if (row < 0 || row >= RowCount()) return kEmptyRow;
  return rows_[row];
}

void Grid::SetRow(int row, std::vector<std::string> cells) {
  if (row < 0 || row >= RowCount()) return;
  cells.resize(columns_);
  if (rows_[row] == cells) return;
  if (observer_) observer_->RowChanging(*this, row, cells);
  rows_[row] = std::move(cells);
}

void Grid::SetRow(int row, std::span<const std::string_view> cells) {
  if (row < 0 || row >= RowCount()) return;
  if (observer_) {
    SetRow(row, std::vector<std::string>(cells.begin(), cells.end()));
    return;
  }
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
  if (to < 0 || to >= RowCount() || from == to) return;
  SetRow(to, from < 0 || from >= RowCount() ? std::vector<std::string>() : rows_[from]);
}

void Grid::ClearRow(int row) { SetRow(row, std::vector<std::string>()); }

void Grid::SetRowCount(int rows) {
  rows = std::max(rows, 0);
  if (rows > RowCount()) {
    InsertRowsAt(RowCount(), rows - RowCount());
  } else if (rows < RowCount()) {
    EraseRows(rows, RowCount() - rows);
  }
}

void Grid::InsertRowsAt(int at, int count) {
  if (count <= 0 || at < 0) return;
  at = std::min(at, RowCount());
  rows_.insert(rows_.begin() + at, count, std::vector<std::string>(columns_));
  if (observer_) observer_->RowsInserted(*this, at, count);
}

void Grid::EraseRows(int first, int count) {
  if (first < 0 || first >= RowCount() || count <= 0) return;
  count = std::min(count, RowCount() - first);
  if (observer_) observer_->RowsErasing(*this, first, count);
  rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
}

void Grid::EraseRowsAt(const std::vector<int>& rows) {
  if (rows.empty()) return;
  if (observer_) observer_->RowsErasingAt(*this, rows);
  size_t next = 0;
  int kept = 0;
  for (int r = 0; r < RowCount(); ++r) {
    if (next < rows.size() && rows[next] == r) {
      ++next;
      continue;
    }
    if (kept != r) rows_[kept] = std::move(rows_[r]);
    ++kept;
  }
  rows_.resize(kept);
}

void Grid::InsertEmptyRowsAt(const std::vector<int>& rows) {
  if (rows.empty()) return;
  const int total = RowCount() + static_cast<int>(rows.size());
  std::vector<std::vector<std::string>> merged;
  merged.reserve(total);
  size_t next = 0;
  int old = 0;
  for (int r = 0; r < total; ++r) {
    if (next < rows.size() && rows[next] == r) {
      merged.emplace_back(columns_);
      ++next;
    } else if (old < RowCount()) {
      merged.push_back(std::move(rows_[old++]));
    } else {
      merged.emplace_back(columns_);
    }
  }
  rows_ = std::move(merged);
  if (observer_) observer_->RowsInsertedAt(*this, rows);
}

void Grid::EraseRowsIf(int first,
                       const std::function<bool(const std::vector<std::string>&)>& drop) {
  std::vector<int> rows;
  for (int r = std::max(first, 0); r < RowCount(); ++r) {
    if (drop(rows_[r])) rows.push_back(r);
  }
  EraseRowsAt(rows);
}

}  // namespace kestrel
