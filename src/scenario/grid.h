// A table of text cells: the page table and the four material lists.
//
// Every change goes through the mutation points SetCell, SetRow, InsertRowsAt,
// EraseRows, EraseRowsAt, InsertEmptyRowsAt and SetRowCount; the helpers
// CopyRow, ClearRow and EraseRowsIf are built on them. A grid that a project
// owns has an observer which is told of every change at these points (the
// project's history); a copy of a grid is a plain grid without one.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// A loaded project file stores an empty item as one space, so a cell that
// holds exactly one space counts as empty wherever emptiness matters.
inline bool IsBlankCell(std::string_view cell) { return cell.empty() || cell == " "; }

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
  // A watched grid takes the other's rows through its mutation points and
  // keeps its column count (a grid of another width is not taken).
  Grid& operator=(const Grid& other);

  int ColumnCount() const { return columns_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }

  // Reading outside the table gives the empty text.
  const std::string& Cell(int column, int row) const;
  // Writing outside the table does nothing.
  void SetCell(int column, int row, std::string text);

  const std::vector<std::string>& Row(int row) const;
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
  // Deletes every row from `first` on for which `drop` is true, in one pass.
  void EraseRowsIf(int first, const std::function<bool(const std::vector<std::string>&)>& drop);

  bool operator==(const Grid& other) const {
    return columns_ == other.columns_ && rows_ == other.rows_;
  }

  void SetObserver(GridObserver* observer) { observer_ = observer; }
  GridObserver* Observer() const { return observer_; }

 private:
  int columns_;
  std::vector<std::vector<std::string>> rows_;
  GridObserver* observer_ = nullptr;
};

}  // namespace kestrel
