// A table of text cells: the page table and the four material lists.
//
// Every change goes through the mutation points SetCell, SetRow, InsertRowsAt,
// EraseRows and SetRowCount, so that change tracking or an undo history can
// be added in one place.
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

class Grid {
 public:
  explicit Grid(int columns, int rows = 1);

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
  // Deletes every row from `first` on for which `drop` is true, in one pass.
  void EraseRowsIf(int first, const std::function<bool(const std::vector<std::string>&)>& drop);

  bool operator==(const Grid& other) const = default;

 private:
  int columns_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace kestrel
