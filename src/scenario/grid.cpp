// A table of text cells, each row packed into one string.
#include "scenario/grid.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kestrel {
namespace {

std::vector<std::string_view> Views(const std::vector<std::string>& cells) {
  return std::vector<std::string_view>(cells.begin(), cells.end());
}

}  // namespace

Grid::Grid(int columns, int rows) : columns_(std::max(columns, 0)) { SetRowCount(rows); }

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
  for (int r = 0; r < other.RowCount(); ++r) SetRow(r, other.Row(r));
  return *this;
}

Grid& Grid::operator=(Grid&& other) {
  if (this == &other) return *this;
  if (observer_) return *this = static_cast<const Grid&>(other);
  columns_ = other.columns_;
  rows_ = std::move(other.rows_);
  return *this;
}

Grid::Packed Grid::Pack(std::span<const std::string_view> cells) const {
  const int given = std::min(columns_, static_cast<int>(cells.size()));
  size_t text = 0;
  for (int c = 0; c < given; ++c) text += cells[c].size();
  if (text == 0) return {};
  Packed packed;
  packed.reserve(kCellEndBytes * columns_ + text);
  uint32_t end = 0;
  for (int c = 0; c < columns_; ++c) {
    if (c < given) end += static_cast<uint32_t>(cells[c].size());
    packed.append(reinterpret_cast<const char*>(&end), kCellEndBytes);
  }
  for (int c = 0; c < given; ++c) packed.append(cells[c]);
  return packed;
}

void Grid::ReplaceRow(int row, std::span<const std::string_view> cells) {
  // Equal cells pack to equal strings, so one comparison tells whether the
  // row changes.
  Packed packed = Pack(cells);
  if (packed == rows_[row]) return;
  if (observer_) {
    std::vector<std::string> copy(cells.begin(), cells.end());
    copy.resize(columns_);
    observer_->RowChanging(*this, row, copy);
  }
  rows_[row] = std::move(packed);
}

void Grid::SetCell(int column, int row, std::string text) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return;
  if (Cell(column, row) == text) return;
  if (observer_) observer_->CellChanging(*this, column, row, text);
  Packed& packed = rows_[row];
  if (packed.empty()) {
    std::array<std::string_view, 64> small{};
    std::vector<std::string_view> large;
    std::span<std::string_view> cells(small.data(), static_cast<size_t>(columns_));
    if (columns_ > static_cast<int>(small.size())) {
      large.resize(columns_);
      cells = large;
    }
    cells[column] = text;
    packed = Pack(cells);
    return;
  }
  // The text is spliced in where the old one stood; the cells after it
  // move by the difference.
  const size_t header = kCellEndBytes * columns_;
  const uint32_t begin = column == 0 ? 0 : EndOf(packed, column - 1);
  const uint32_t end = EndOf(packed, column);
  const size_t size = packed.size() + text.size() - (end - begin);
  if (size > packed.capacity()) {
    // Grown to the size it needs and a little more, not to twice its
    // capacity as a string would: a table of tens of thousands of rows
    // edited as a whole keeps its size.
    Packed grown;
    grown.reserve(size + 16);
    grown.append(packed, 0, header + begin).append(text).append(packed, header + end);
    packed = std::move(grown);
  } else {
    packed.replace(header + begin, end - begin, text);
  }
  const uint32_t grown = static_cast<uint32_t>(text.size()) - (end - begin);
  for (int c = column; c < columns_; ++c) {
    const uint32_t moved = EndOf(packed, c) + grown;
    std::memcpy(packed.data() + kCellEndBytes * c, &moved, kCellEndBytes);
  }
  // A row of empty cells holds nothing, so that equal rows stay equal.
  if (packed.size() == header) packed.clear();
}

void Grid::RowCells(int row, std::span<std::string_view> cells) const {
  const bool inside = row >= 0 && row < RowCount() && !rows_[row].empty();
  const int n = std::min(columns_, static_cast<int>(cells.size()));
  if (inside) {
    const Packed& packed = rows_[row];
    const char* text = packed.data() + kCellEndBytes * columns_;
    uint32_t begin = 0;
    for (int c = 0; c < n; ++c) {
      const uint32_t end = EndOf(packed, c);
      cells[c] = std::string_view(text + begin, end - begin);
      begin = end;
    }
  }
  for (size_t c = inside ? static_cast<size_t>(n) : 0; c < cells.size(); ++c) cells[c] = {};
}

std::vector<std::string> Grid::Row(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  std::vector<std::string> cells(columns_);
  for (int c = 0; c < columns_; ++c) cells[c] = Cell(c, row);
  return cells;
}

void Grid::SetRow(int row, std::vector<std::string> cells) {
  if (row < 0 || row >= RowCount()) return;
  cells.resize(columns_);
  ReplaceRow(row, Views(cells));
}

void Grid::SetRow(int row, std::span<const std::string_view> cells) {
  if (row < 0 || row >= RowCount()) return;
  // The views may point into this very row: it is packed anew before the
  // old one goes.
  ReplaceRow(row, cells);
}

void Grid::CopyRow(int from, int to) {
  if (to < 0 || to >= RowCount() || from == to) return;
  if (from < 0 || from >= RowCount()) {
    ClearRow(to);
    return;
  }
  if (rows_[to] == rows_[from]) return;
  if (observer_) observer_->RowChanging(*this, to, Row(from));
  rows_[to] = rows_[from];
}

void Grid::ClearRow(int row) { SetRow(row, std::span<const std::string_view>()); }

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
  rows_.insert(rows_.begin() + at, count, Packed());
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
  std::vector<Packed> merged;
  merged.reserve(total);
  size_t next = 0;
  int old = 0;
  for (int r = 0; r < total; ++r) {
    if (next < rows.size() && rows[next] == r) {
      merged.emplace_back();
      ++next;
    } else if (old < RowCount()) {
      merged.push_back(std::move(rows_[old++]));
    } else {
      merged.emplace_back();
    }
  }
  rows_ = std::move(merged);
  if (observer_) observer_->RowsInsertedAt(*this, rows);
}

void Grid::EraseRowsIf(int first,
                       const std::function<bool(std::span<const std::string_view>)>& drop) {
  std::vector<int> rows;
  std::vector<std::string_view> cells(columns_);
  for (int r = std::max(first, 0); r < RowCount(); ++r) {
    RowCells(r, cells);
    if (drop(cells)) rows.push_back(r);
  }
  EraseRowsAt(rows);
}

}  // namespace kestrel
