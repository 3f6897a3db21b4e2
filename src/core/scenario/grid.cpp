// A table of text cells, each row packed into one allocation (the packing
// and the shared words are in grid_rows.cpp).
#include "core/scenario/grid.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>

namespace kestrel {
namespace {

std::vector<std::string_view> Views(const std::vector<std::string>& cells) {
  return std::vector<std::string_view>(cells.begin(), cells.end());
}

}  // namespace

std::uint64_t Grid::NextStamp() {
  // Shared by every grid in the process, so that no two contents ever get
  // the same stamp; grids are made on several threads.
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Grid::ReplaceRow(int row, std::span<const std::string_view> cells) {
  // Equal cells pack to equal bytes (a shared word always has the same
  // index), so one comparison tells whether the row changes.
  PackedRow packed = Pack(cells);
  if (packed == rows_[row]) return;
  if (observer_) {
    std::vector<std::string> copy(cells.begin(), cells.end());
    copy.resize(columns_);
    observer_->RowChanging(*this, row, copy);
  }
  rows_[row] = std::move(packed);
  Touch();
}

bool Grid::operator==(const Grid& other) const {
  if (columns_ != other.columns_ || RowCount() != other.RowCount()) return false;
  for (int r = 0; r < RowCount(); ++r) {
    if (rows_[r].Data() == nullptr || other.rows_[r].Data() == nullptr) {
      if (rows_[r].Data() != other.rows_[r].Data()) return false;
      continue;
    }
    for (int c = 0; c < columns_; ++c) {
      if (Cell(c, r) != other.Cell(c, r)) return false;
    }
  }
  return true;
}

void Grid::RowCells(int row, std::span<std::string_view> cells) const {
  for (std::string_view& cell : cells) cell = {};
  if (row < 0 || row >= RowCount()) return;
  const char* packed = rows_[row].Data();
  if (!packed) return;
  const Layout at = LayoutOf(packed);
  const int n = std::min(columns_, static_cast<int>(cells.size()));
  // Only the cells that are not empty, in order: each begins where the one
  // before it ended.
  const uint32_t flag = SharedFlag(at.width);
  const char* slot = at.slots;
  uint32_t begin = 0;
  for (int w = 0; w < MaskWords() && w * 64 < n; ++w) {
    for (uint64_t bits = MaskWord(at.mask, w); bits != 0; bits &= bits - 1) {
      const int c = w * 64 + std::countr_zero(bits);
      const uint32_t end = Slot(slot, at.width, 0);
      slot += at.width;
      if (c >= n) return;
      if (end & flag) {
        uint16_t word;
        std::memcpy(&word, at.text + begin, kWordIndexBytes);
        cells[c] = words_[word];
      } else {
        cells[c] = std::string_view(at.text + begin, end - begin);
      }
      begin = end & ~flag;
    }
  }
}

void Grid::CellsOf(int row, std::span<const int> columns,
                   std::span<std::string_view> cells) const {
  const size_t n = std::min(columns.size(), cells.size());
  for (size_t i = 0; i < n; ++i) cells[i] = Cell(columns[i], row);
}

std::vector<std::string> Grid::Row(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  std::vector<std::string> cells(columns_);
  const char* packed = rows_[row].Data();
  if (!packed) return cells;
  const Layout at = LayoutOf(packed);
  int k = 0;
  for (int c = 0; c < columns_; ++c) {
    if ((MaskWord(at.mask, c >> 6) >> (c & 63) & 1) != 0) cells[c] = CellOf(at, k++);
  }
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
  Touch();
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
  rows_.insert(rows_.begin() + at, static_cast<size_t>(count), PackedRow());
  Touch();
  if (observer_) observer_->RowsInserted(*this, at, count);
}

void Grid::EraseRows(int first, int count) {
  if (first < 0 || first >= RowCount() || count <= 0) return;
  count = std::min(count, RowCount() - first);
  if (observer_) observer_->RowsErasing(*this, first, count);
  rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
  Touch();
  ForgetWordsWhenEmpty();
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
  Touch();
  ForgetWordsWhenEmpty();
}

void Grid::InsertEmptyRowsAt(const std::vector<int>& rows) {
  if (rows.empty()) return;
  const int total = RowCount() + static_cast<int>(rows.size());
  std::vector<PackedRow> merged;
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
  Touch();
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
