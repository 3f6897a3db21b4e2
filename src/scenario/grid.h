// A table of text cells: the page table and the four material lists.
//
// Every change goes through the mutation points SetCell, SetRow, InsertRowsAt,
// EraseRows, EraseRowsAt, InsertEmptyRowsAt and SetRowCount; the helpers
// CopyRow, ClearRow and EraseRowsIf are built on them. A grid that a project
// owns has an observer which is told of every change at these points (the
// project's history); a copy of a grid is a plain grid without one.
//
// Storage is compact: each row is one string holding the end offsets of its
// cells followed by their texts, so a table of a million cells is tens of
// thousands of allocations, not a million. A row whose cells are all empty
// holds nothing at all.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// A loaded project file stores an empty item as one space, so a cell that
// holds exactly one space counts as empty wherever emptiness matters.
inline bool IsBlankCell(std::string_view cell) { return cell.empty() || cell == " "; }

// The text of one cell: a view into its grid, valid until the grid changes.
// It converts to std::string where a copy is wanted (so it can be kept
// beyond the next change).
class CellView : public std::string_view {
 public:
  constexpr CellView() = default;
  constexpr CellView(std::string_view text) : std::string_view(text) {}
  operator std::string() const { return std::string(data(), size()); }
  std::string str() const { return std::string(data(), size()); }
};

// Joining a cell with other text gives a string.
inline std::string operator+(CellView a, std::string_view b) {
  std::string s;
  s.reserve(a.size() + b.size());
  s.append(a).append(b);
  return s;
}
inline std::string operator+(std::string_view a, CellView b) {
  std::string s;
  s.reserve(a.size() + b.size());
  s.append(a).append(b);
  return s;
}
inline std::string operator+(CellView a, CellView b) {
  return a + static_cast<std::string_view>(b);
}
inline std::string operator+(CellView a, const std::string& b) {
  return a + std::string_view(b);
}
inline std::string operator+(const std::string& a, CellView b) {
  return std::string_view(a) + b;
}
inline std::string operator+(CellView a, const char* b) { return a + std::string_view(b); }
inline std::string operator+(const char* a, CellView b) { return std::string_view(a) + b; }
inline std::string operator+(CellView a, char b) {
  std::string s(a);
  s += b;
  return s;
}
inline std::string operator+(char a, CellView b) {
  std::string s(1, a);
  s.append(b);
  return s;
}

class Grid;

// Told of each change of a watched grid: before the change for what is
// overwritten or removed (the old cells can still be read from the grid),
// after it for rows that were added (they are empty). Writes that leave a
// cell as it was are not reported.
class GridObserver {
 public:
  virtual void CellChanging(const Grid& grid, int column, int row, const std::string& text) = 0;
  virtual void RowChanging(const Grid& grid, int row, const std::vector<std::string>& cells) = 0;
  virtual void RowsInserted(const Grid& grid, int at, int count) = 0;
  virtual void RowsErasing(const Grid& grid, int first, int count) = 0;
  // `rows` ascending: the indices the new rows have after the insertion.
  virtual void RowsInsertedAt(const Grid& grid, const std::vector<int>& rows) = 0;
  // `rows` ascending: the indices of the rows to go, before the erasure.
  virtual void RowsErasingAt(const Grid& grid, const std::vector<int>& rows) = 0;

 protected:
  ~GridObserver() = default;
};

class Grid {
 public:
  explicit Grid(int columns, int rows = 1);
  // A copy holds the cells only; it is never watched.
  Grid(const Grid& other) : columns_(other.columns_), rows_(other.rows_) {}
  Grid(Grid&& other) noexcept : columns_(other.columns_), rows_(std::move(other.rows_)) {}
  // A watched grid takes the other's rows through its mutation points and
  // keeps its column count (a grid of another width is not taken).
  Grid& operator=(const Grid& other);
  Grid& operator=(Grid&& other);

  int ColumnCount() const { return columns_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }

  // Reading outside the table gives the empty text.
  CellView Cell(int column, int row) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return {};
    const Packed& packed = rows_[row];
    if (packed.empty()) return {};
    const uint32_t begin = column == 0 ? 0 : EndOf(packed, column - 1);
    return std::string_view(packed.data() + kCellEndBytes * columns_ + begin,
                            EndOf(packed, column) - begin);
  }
  // Writing outside the table does nothing.
  void SetCell(int column, int row, std::string text);

  // The row's cells at once, as many as `cells` holds (the rest empty):
  // views valid until the grid changes.
  void RowCells(int row, std::span<std::string_view> cells) const;
  // A copy of the row's cells.
  std::vector<std::string> Row(int row) const;
  // Replaces every cell of the row; missing cells become empty.
  void SetRow(int row, std::vector<std::string> cells);
  void SetRow(int row, std::span<const std::string_view> cells);
  void CopyRow(int from, int to);
  void ClearRow(int row);

  // Growing appends empty rows; shrinking drops the last rows, so nothing of
  // them is left for a later reader.
  void SetRowCount(int rows);
  void InsertRowsAt(int at, int count);
  void EraseRows(int first, int count);
  // Deletes the rows at the given indices (ascending, in range), in one pass.
  void EraseRowsAt(const std::vector<int>& rows);
  // Inserts empty rows so that they stand at the given indices afterwards
  // (ascending; each at most the row count reached so far), in one pass.
  void InsertEmptyRowsAt(const std::vector<int>& rows);
  // Deletes every row from `first` on for which `drop` is true, in one pass;
  // `drop` sees the row's cells.
  void EraseRowsIf(int first, const std::function<bool(std::span<const std::string_view>)>& drop);

  bool operator==(const Grid& other) const {
    return columns_ == other.columns_ && rows_ == other.rows_;
  }

  void SetObserver(GridObserver* observer) { observer_ = observer; }
  GridObserver* Observer() const { return observer_; }

 private:
  // One row: `columns_` end offsets (uint32, relative to the texts), then the
  // texts; the empty string for a row of empty cells.
  using Packed = std::string;
  static constexpr size_t kCellEndBytes = sizeof(uint32_t);
  static uint32_t EndOf(const Packed& packed, int column) {
    uint32_t end;
    std::memcpy(&end, packed.data() + kCellEndBytes * column, kCellEndBytes);
    return end;
  }
  Packed Pack(std::span<const std::string_view> cells) const;
  void ReplaceRow(int row, std::span<const std::string_view> cells);

  int columns_;
  std::vector<Packed> rows_;
  GridObserver* observer_ = nullptr;
};

}  // namespace kestrel
