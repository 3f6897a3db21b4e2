// The packed rows of a Grid: how a row's cells are laid out in its one
// allocation, the shared words that many cells keep once, and the writes
// that rewrite a packed row in place; a grid's making, copying and moving,
// which carry its words.
#include "core/scenario/grid.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace kestrel {
namespace {

// Short texts that are not numbers are the ones many cells share: words of
// the vocabulary, names of materials and characters. Numbers (page numbers,
// colours) mostly differ from row to row and would only fill the words.
constexpr size_t kShortestWord = 3;
constexpr size_t kLongestWord = 40;
constexpr size_t kMostWords = 0xFFFF;  // a uint16 index, and index + 1 in 16 bits

// Equality of two texts of kShortestWord to kLongestWord bytes, without a
// library call: eight bytes at a time, the last ones overlapping.
bool SameWord(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const auto load = [](const char* at, auto& value) {
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  uint64_t x, y;
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) {
      if (load(a.data() + i, x) != load(b.data() + i, y)) return false;
    }
    return load(a.data() + n - 8, x) == load(b.data() + n - 8, y);
  }
  uint32_t u, v;
  if (n >= 4) {
    return load(a.data(), u) == load(b.data(), v) &&
           load(a.data() + n - 4, u) == load(b.data() + n - 4, v);
  }
  uint16_t p, q;
  return load(a.data(), p) == load(b.data(), q) && a[n - 1] == b[n - 1];
}

bool MayShare(std::string_view text) {
  if (text.size() < kShortestWord || text.size() > kLongestWord) return false;
  return std::any_of(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; });
}

// Room for the cells of a row on the stack for the usual widths.
template <class T>
class CellBuffer {
 public:
  explicit CellBuffer(int columns) {
    if (columns > static_cast<int>(small_.size())) large_.resize(columns);
    span_ = large_.empty() ? std::span<T>(small_.data(), static_cast<size_t>(columns))
                           : std::span<T>(large_);
  }
  std::span<T> Span() { return span_; }

 private:
  std::array<T, 64> small_;  // filled by whoever uses it
  std::vector<T> large_;
  std::span<T> span_;
};

}  // namespace

// The shared words of a grid, side by side in chunks that never move, and
// an open-addressing table that finds a word's index from its text. A slot
// holds 16 bits of the word's hash above index + 1 (0 is free), so a search
// rarely reads a word that is not the one sought.
struct Grid::WordStore {
  // A small table's words take little room: the chunks grow from 1 KB.
  static constexpr size_t kFirstChunkBytes = 1024;
  static constexpr size_t kLargestChunkBytes = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> chunks;
  size_t chunkBytes = 0;  // the size of the last chunk
  size_t used = 0;        // in the last chunk
  size_t kept = 0;        // bytes of every chunk
  std::vector<uint32_t> table = std::vector<uint32_t>(64);

  // Each word is kept after its index, so that a cell read from this grid
  // (a view into a chunk) tells its word without a search.
  std::string_view Keep(std::string_view text, size_t index) {
    const size_t bytes = kWordIndexBytes + text.size();
    if (used + bytes > chunkBytes) {
      chunkBytes = chunks.empty() ? kFirstChunkBytes : std::min(2 * chunkBytes, kLargestChunkBytes);
      chunks.push_back(std::make_unique_for_overwrite<char[]>(chunkBytes));
      kept += chunkBytes;
      used = 0;
    }
    char* at = chunks.back().get() + used;
    const auto stored = static_cast<uint16_t>(index);
    std::memcpy(at, &stored, kWordIndexBytes);
    std::memcpy(at + kWordIndexBytes, text.data(), text.size());
    used += bytes;
    return std::string_view(at + kWordIndexBytes, text.size());
  }
  // The index of the word `text` is a view of, or -1 when it is not one.
  int WordAt(std::string_view text, const std::vector<std::string_view>& views) const {
    const std::less_equal<const char*> notAfter;
    size_t size = kFirstChunkBytes;
    for (const auto& chunk : chunks) {
      const char* first = chunk.get();
      if (notAfter(first + kWordIndexBytes, text.data()) &&
          notAfter(text.data() + text.size(), first + size)) {
        uint16_t index;
        std::memcpy(&index, text.data() - kWordIndexBytes, kWordIndexBytes);
        if (index < views.size() && views[index].data() == text.data() &&
            views[index].size() == text.size()) {
          return index;
        }
        return -1;
      }
      size = std::min(2 * size, kLargestChunkBytes);
    }
    return -1;
  }
  // A quick hash of a text of at most kLongestWord bytes, eight at a time,
  // mixed as splitmix64 mixes, so that every bit depends on every byte.
  static uint64_t Hash(std::string_view text) {
    uint64_t h = text.size() * 0x9E3779B97F4A7C15u;
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
      uint64_t chunk;
      std::memcpy(&chunk, text.data() + at, 8);
      h = (h ^ chunk) * 0xBF58476D1CE4E5B9u;
      h ^= h >> 32;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, text.data() + at, text.size() - at);
    h ^= tail;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9u;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBu;
    return h ^ (h >> 31);
  }
  static uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 48) << 16; }
  // The slot of `text`: its word's, or the free one where it would go.
  size_t SlotOf(std::string_view text, uint64_t hash,
                const std::vector<std::string_view>& views) const {
    const size_t mask = table.size() - 1;
    const uint32_t tag = Tag(hash);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const uint32_t slot = table[i];
      if (slot == 0) return i;
      if ((slot & 0xFFFF0000u) == tag && SameWord(views[(slot & 0xFFFFu) - 1], text)) return i;
    }
  }
  void Add(size_t slot, uint64_t hash, size_t index) {
    table[slot] = Tag(hash) | static_cast<uint32_t>(index + 1);
  }
  void Grow(const std::vector<std::string_view>& views) {
    table.assign(table.size() * 2, 0);
    for (size_t w = 0; w < views.size(); ++w) {
      const uint64_t hash = Hash(views[w]);
      Add(SlotOf(views[w], hash, views), hash, w);
    }
  }
};

Grid::PackedRow& Grid::PackedRow::operator=(const PackedRow& other) {
  if (this == &other) return *this;
  const size_t size = other.Size();
  if (size == 0) {
    bytes_.reset();
    return *this;
  }
  bytes_ = std::make_unique_for_overwrite<char[]>(size);
  std::memcpy(bytes_.get(), other.Data(), size);
  return *this;
}

Grid::Grid(int columns, int rows) : columns_(std::max(columns, 0)) { SetRowCount(rows); }

Grid::Grid(const Grid& other)
    : columns_(other.columns_), rows_(other.rows_), stamp_(other.stamp_) {
  CopyWordsFrom(other);
}

Grid::Grid(Grid&& other) noexcept
    : columns_(other.columns_),
      rows_(std::move(other.rows_)),
      words_(std::move(other.words_)),
      store_(std::move(other.store_)),
      stamp_(other.stamp_) {
  other.Touch();
}

Grid::~Grid() = default;

Grid& Grid::operator=(const Grid& other) {
  if (this == &other) return *this;
  if (!observer_) {
    columns_ = other.columns_;
    rows_ = other.rows_;
    CopyWordsFrom(other);
    stamp_ = other.stamp_;
    return *this;
  }
  if (other.columns_ != columns_) return *this;
  EraseRows(0, RowCount());
  InsertRowsAt(0, other.RowCount());
  std::vector<std::string_view> cells(columns_);
  for (int r = 0; r < other.RowCount(); ++r) {
    other.RowCells(r, cells);
    SetRow(r, std::span<const std::string_view>(cells));
  }
  return *this;
}

Grid& Grid::operator=(Grid&& other) {
  if (this == &other) return *this;
  if (observer_) return *this = static_cast<const Grid&>(other);
  columns_ = other.columns_;
  rows_ = std::move(other.rows_);
  words_ = std::move(other.words_);
  store_ = std::move(other.store_);
  stamp_ = other.stamp_;
  other.Touch();
  return *this;
}

void Grid::CopyWordsFrom(const Grid& other) {
  words_.clear();
  store_.reset();
  if (!other.store_) return;
  store_ = std::make_unique<WordStore>();
  store_->table = other.store_->table;  // the indices stay the same
  words_.reserve(other.words_.size());
  for (std::string_view word : other.words_) {
    words_.push_back(store_->Keep(word, words_.size()));
  }
}

// With no rows left nothing refers to the words, so they go too: a table
// loaded anew starts with the words of what it holds.
void Grid::ForgetWordsWhenEmpty() {
  if (!rows_.empty() || !store_) return;
  words_.clear();
  store_.reset();
}

int Grid::WordFor(std::string_view text) {
  if (!MayShare(text)) return kOwnText;
  if (!store_) store_ = std::make_unique<WordStore>();
  WordStore& store = *store_;
  // A cell of this very grid (a row copied, pages moved) is its word.
  if (const int index = store.WordAt(text, words_); index >= 0) return index;
  const uint64_t hash = WordStore::Hash(text);
  const size_t slot = store.SlotOf(text, hash, words_);
  if (store.table[slot] != 0) return static_cast<int>((store.table[slot] & 0xFFFFu) - 1);
  if (words_.size() >= kMostWords) return kOwnText;
  const int index = static_cast<int>(words_.size());
  words_.push_back(store.Keep(text, words_.size()));
  store.Add(slot, hash, words_.size() - 1);
  // At most half full, so a search ends soon.
  if (2 * words_.size() > store.table.size()) store.Grow(words_);
  return index;
}

size_t Grid::StoredBytes() const {
  size_t bytes = rows_.capacity() * sizeof(PackedRow) + words_.capacity() * sizeof(std::string_view);
  for (const PackedRow& row : rows_) bytes += row.Size();
  if (store_) {
    bytes += store_->kept;
    bytes += store_->table.size() * sizeof(uint32_t);
  }
  return bytes;
}

Grid::PackedRow Grid::Pack(std::span<const std::string_view> cells) {
  const int given = std::min(columns_, static_cast<int>(cells.size()));
  CellBuffer<int> indexBuffer(given);
  const std::span<int> index = indexBuffer.Span();
  size_t text = 0;
  int count = 0;
  for (int c = 0; c < given; ++c) {
    if (cells[c].empty()) continue;
    ++count;
    index[c] = WordFor(cells[c]);
    text += index[c] >= 0 ? kWordIndexBytes : cells[c].size();
  }
  if (count == 0) return {};
  const unsigned width = text < 0x8000 ? 2 : 4;
  const uint32_t flag = SharedFlag(width);
  const size_t maskBytes = 8 * static_cast<size_t>(MaskWords());
  const size_t header = kMaskAt + maskBytes + static_cast<size_t>(count) * width;
  PackedRow packed(header + text);
  char* out = packed.Data();
  const auto textStart = static_cast<uint32_t>(header);
  std::memcpy(out, &textStart, kTextStartBytes);
  out[kTextStartBytes] = static_cast<char>(width);
  char* mask = out + kMaskAt;
  std::memset(mask, 0, maskBytes);
  char* slots = mask + maskBytes;
  char* texts = out + header;
  uint32_t end = 0;
  for (int c = 0; c < given; ++c) {
    if (cells[c].empty()) continue;
    uint64_t word = MaskWord(mask, c >> 6) | uint64_t{1} << (c & 63);
    std::memcpy(mask + 8 * (c >> 6), &word, 8);
    uint32_t slot;
    if (index[c] >= 0) {
      const auto shared = static_cast<uint16_t>(index[c]);
      std::memcpy(texts + end, &shared, kWordIndexBytes);
      end += kWordIndexBytes;
      slot = end | flag;
    } else {
      std::memcpy(texts + end, cells[c].data(), cells[c].size());
      end += static_cast<uint32_t>(cells[c].size());
      slot = end;
    }
    if (width == 2) {
      const auto narrow = static_cast<uint16_t>(slot);
      std::memcpy(slots, &narrow, 2);
    } else {
      std::memcpy(slots, &slot, 4);
    }
    slots += width;
  }
  return packed;
}

void Grid::SetCell(int column, int row, std::string text) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return;
  if (Cell(column, row) == text) return;
  if (observer_) observer_->CellChanging(*this, column, row, text);
  Touch();
  const char* old = rows_[row].Data();
  if (!old) {
    CellBuffer<std::string_view> cellBuffer(columns_);
    const std::span<std::string_view> cells = cellBuffer.Span();
    for (std::string_view& cell : cells) cell = {};
    cells[column] = text;
    rows_[row] = Pack(cells);
    return;
  }
  // The new cell's bytes are spliced in where the old ones stood; the
  // other cells keep their bytes, and their slots move by the difference.
  const Layout at = LayoutOf(old);
  const uint32_t oldFlag = SharedFlag(at.width);
  const int count = static_cast<int>((at.text - at.slots) / at.width);
  const uint32_t oldTotal = Slot(at.slots, at.width, count - 1) & ~oldFlag;
  const int word = column >> 6;
  const uint64_t bit = uint64_t{1} << (column & 63);
  int k = PopCount(MaskWord(at.mask, word) & (bit - 1));
  for (int w = 0; w < word; ++w) k += PopCount(MaskWord(at.mask, w));
  const bool had = (MaskWord(at.mask, word) & bit) != 0;
  const uint32_t begin = k == 0 ? 0 : Slot(at.slots, at.width, k - 1) & ~oldFlag;
  const uint32_t end = had ? Slot(at.slots, at.width, k) & ~oldFlag : begin;
  const bool has = !text.empty();
  const int index = has ? WordFor(text) : kOwnText;
  const uint32_t length = !has ? 0 : index >= 0 ? kWordIndexBytes : static_cast<uint32_t>(text.size());
  const int newCount = count - had + has;
  if (newCount == 0) {
    rows_[row] = PackedRow();  // a row of empty cells holds nothing
    return;
  }
  const uint32_t total = oldTotal - (end - begin) + length;
  const unsigned width = total < 0x8000 ? 2 : 4;
  const uint32_t flag = SharedFlag(width);
  const size_t maskBytes = 8 * static_cast<size_t>(MaskWords());
  const size_t header = kMaskAt + maskBytes + static_cast<size_t>(newCount) * width;
  const uint32_t shift = length - (end - begin);  // modulo 2^32, as the slots are
  const auto encode = [&](char* at, uint32_t slot) {
    if (width == 2) {
      const auto narrow = static_cast<uint16_t>(slot);
      std::memcpy(at, &narrow, 2);
    } else {
      std::memcpy(at, &slot, 4);
    }
  };
  const uint64_t mask = (MaskWord(at.mask, word) & ~bit) | (has ? bit : 0);
  const auto putCell = [&](char* texts) {
    if (index >= 0) {
      const auto shared = static_cast<uint16_t>(index);
      std::memcpy(texts + begin, &shared, kWordIndexBytes);
    } else {
      std::memcpy(texts + begin, text.data(), length);
    }
  };
  const size_t oldSize = static_cast<size_t>(at.text - old) + oldTotal;
  if (width == at.width && newCount <= count && header + total <= oldSize) {
    // No larger than before: rebuilt in its own bytes, each part moving
    // towards the front (a cell emptied, a word for a word, a shorter text).
    char* out = rows_[row].Data();
    const auto textStart = static_cast<uint32_t>(header);
    std::memcpy(out, &textStart, kTextStartBytes);
    std::memcpy(out + kMaskAt + 8 * word, &mask, 8);
    char* slots = out + kMaskAt + maskBytes;
    if (has) encode(slots + static_cast<size_t>(k) * width, (begin + length) | (index >= 0 ? flag : 0));
    for (int j = k + had; j < count; ++j) {
      const uint32_t slot = Slot(slots, width, j);
      encode(slots + static_cast<size_t>(j - had + has) * width,
             ((slot & ~flag) + shift) | (slot & flag));
    }
    char* texts = out + header;
    char* oldTexts = out + (at.text - old);
    std::memmove(texts, oldTexts, begin);
    std::memmove(texts + begin + length, oldTexts + end, oldTotal - end);
    putCell(texts);
    return;
  }
  PackedRow packed(header + total);
  char* out = packed.Data();
  const auto textStart = static_cast<uint32_t>(header);
  std::memcpy(out, &textStart, kTextStartBytes);
  out[kTextStartBytes] = static_cast<char>(width);
  std::memcpy(out + kMaskAt, at.mask, maskBytes);
  std::memcpy(out + kMaskAt + 8 * word, &mask, 8);
  char* slots = out + kMaskAt + maskBytes;
  const auto put = [&](uint32_t slot) {
    encode(slots, slot);
    slots += width;
  };
  const auto carry = [&](int j, uint32_t by) {
    const uint32_t slot = Slot(at.slots, at.width, j);
    put(((slot & ~oldFlag) + by) | (slot & oldFlag ? flag : 0));
  };
  for (int j = 0; j < k; ++j) carry(j, 0);
  if (has) put((begin + length) | (index >= 0 ? flag : 0));
  for (int j = k + had; j < count; ++j) carry(j, shift);
  char* texts = out + header;
  std::memcpy(texts, at.text, begin);
  putCell(texts);
  std::memcpy(texts + begin + length, at.text + end, oldTotal - end);
  rows_[row] = std::move(packed);
}

}  // namespace kestrel
