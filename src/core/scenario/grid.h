// A table of text cells: the page table and the four material lists.
//
// Every change goes through the mutation points SetCell, SetRow, InsertRowsAt,
// EraseRows, EraseRowsAt, InsertEmptyRowsAt and SetRowCount; the helpers
// CopyRow, ClearRow and EraseRowsIf are built on them. A grid that a project
// owns has an observer which is told of every change at these points (the
// project's history); a copy of a grid is a plain grid without one.
//
// Storage is compact: each row is one allocation holding where its cells
// that are not empty end, followed by their texts, so a table of a million
// cells is tens of thousands of allocations, not a million. A short text
// that many cells hold (a word of the vocabulary, a material's name) is kept
// once per grid. A row whose cells are all empty holds nothing at all.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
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
  Grid(const Grid& other);
  Grid(Grid&& other) noexcept;
  ~Grid();
  // A watched grid takes the other's rows through its mutation points and
  // keeps its column count (a grid of another width is not taken).
  Grid& operator=(const Grid& other);
  Grid& operator=(Grid&& other);

  int ColumnCount() const { return columns_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Names what the grid holds: it changes with every change of a cell or
  // of the rows, and two grids with the same stamp hold the same cells (one
  // is a copy of the other). An index made from a grid stays good while
  // the stamp does.
  std::uint64_t Stamp() const { return stamp_; }

  // Reading outside the table gives the empty text.
  CellView Cell(int column, int row) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return {};
    const char* packed = rows_[row].Data();
    if (!packed) return {};
    const Layout at = LayoutOf(packed);
    const int bit = column & 63;
    const uint64_t mask = MaskWord(at.mask, column >> 6);
    if ((mask >> bit & 1) == 0) return {};
    int k = PopCount(mask & ((uint64_t{1} << bit) - 1));
    for (int w = 0; w < (column >> 6); ++w) k += PopCount(MaskWord(at.mask, w));
    return CellOf(at, k);
  }
  // Writing outside the table does nothing.
  void SetCell(int column, int row, std::string text);

  // The row's cells at once, as many as `cells` holds (the rest empty):
  // views valid until the grid changes.
  void RowCells(int row, std::span<std::string_view> cells) const;
  // The cells of the given columns of a row, `cells[i]` for `columns[i]`:
  // a pass that needs only a few of a row's cells reads only those.
  void CellsOf(int row, std::span<const int> columns, std::span<std::string_view> cells) const;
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

  // Equal when the cells are, however they are stored.
  bool operator==(const Grid& other) const;

  void SetObserver(GridObserver* observer) { observer_ = observer; }
  GridObserver* Observer() const { return observer_; }

  // The bytes the rows and the shared words take, for measuring.
  size_t StoredBytes() const;

 private:
  // One row in one allocation: where its texts start (uint32), the width of
  // its slots (one byte: 2 or 4), a bit per column for the cells that are
  // not empty (uint64 words), then one slot per such cell and the texts. A
  // slot is the end of its cell's bytes in the texts; its top bit says the
  // bytes are a uint16 index into the grid's words (a short text that many
  // cells share is kept once) instead of the text itself. A row of empty
  // cells holds nothing at all.
  static constexpr size_t kTextStartBytes = 4;
  static constexpr size_t kMaskAt = kTextStartBytes + 1;
  static constexpr uint32_t kWordIndexBytes = 2;
  static uint32_t SharedFlag(unsigned width) { return width == 2 ? 0x8000u : 0x80000000u; }
  static uint32_t Slot(const char* slots, unsigned width, int k) {
    if (width == 2) {
      uint16_t slot;
      std::memcpy(&slot, slots + 2 * k, 2);
      return slot;
    }
    uint32_t slot;
    std::memcpy(&slot, slots + 4 * k, 4);
    return slot;
  }
  static uint64_t MaskWord(const char* mask, int w) {
    uint64_t word;
    std::memcpy(&word, mask + 8 * w, 8);
    return word;
  }
  // Counted by hand: std::popcount is a library call on the baseline
  // x86-64 the program is built for, and this is on every cell's way.
  static int PopCount(uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
  }

  class PackedRow {
   public:
    PackedRow() = default;
    explicit PackedRow(size_t size) : bytes_(std::make_unique_for_overwrite<char[]>(size)) {}
    PackedRow(const PackedRow& other) { *this = other; }
    PackedRow(PackedRow&&) noexcept = default;
    PackedRow& operator=(const PackedRow& other);
    PackedRow& operator=(PackedRow&&) noexcept = default;
    const char* Data() const { return bytes_.get(); }
    char* Data() { return bytes_.get(); }
    // The texts end where the last slot says.
    size_t Size() const {
      if (!bytes_) return 0;
      uint32_t textStart;
      std::memcpy(&textStart, bytes_.get(), kTextStartBytes);
      const unsigned width = static_cast<unsigned char>(bytes_[kTextStartBytes]);
      const uint32_t last = Slot(bytes_.get() + textStart - width, width, 0);
      return textStart + (last & ~SharedFlag(width));
    }
    bool operator==(const PackedRow& other) const {
      const size_t size = Size();
      return size == other.Size() && (size == 0 || std::memcmp(Data(), other.Data(), size) == 0);
    }

   private:
    std::unique_ptr<char[]> bytes_;
  };
  struct Layout {
    const char* mask;
    const char* slots;
    const char* text;
    unsigned width;  // bytes per slot
  };
  int MaskWords() const { return (columns_ + 63) >> 6; }
  Layout LayoutOf(const char* packed) const {
    Layout at;
    uint32_t textStart;
    std::memcpy(&textStart, packed, kTextStartBytes);
    at.width = static_cast<unsigned char>(packed[kTextStartBytes]);
    at.mask = packed + kMaskAt;
    at.slots = at.mask + 8 * MaskWords();
    at.text = packed + textStart;
    return at;
  }
  // The text of the k-th cell that is not empty.
  CellView CellOf(const Layout& at, int k) const {
    const uint32_t flag = SharedFlag(at.width);
    const uint32_t begin = k == 0 ? 0 : Slot(at.slots, at.width, k - 1) & ~flag;
    const uint32_t slot = Slot(at.slots, at.width, k);
    if (slot & flag) {
      uint16_t word;
      std::memcpy(&word, at.text + begin, kWordIndexBytes);
      return words_[word];
    }
    return std::string_view(at.text + begin, slot - begin);
  }

  PackedRow Pack(std::span<const std::string_view> cells);
  void ReplaceRow(int row, std::span<const std::string_view> cells);
  // The index of the shared word for `text`, added when there is room, or
  // kOwnText for a text that is kept in its row.
  static constexpr int kOwnText = -1;
  int WordFor(std::string_view text);
  void CopyWordsFrom(const Grid& other);
  void ForgetWordsWhenEmpty();

  struct WordStore;
  int columns_;
  std::vector<PackedRow> rows_;
  // The shared words: views into `store_`, which keeps them in place.
  std::vector<std::string_view> words_;
  std::unique_ptr<WordStore> store_;
  GridObserver* observer_ = nullptr;
  void Touch() { stamp_ = NextStamp(); }
  static std::uint64_t NextStamp();
  std::uint64_t stamp_ = NextStamp();
};

}  // namespace kestrel
