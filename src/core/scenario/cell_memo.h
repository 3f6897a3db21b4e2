// Answers kept by the places of the cells they were found for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrel {

// The answer for a pair of cells (a name and a pattern, or one cell and an
// empty view) of a slot `what`, kept by the cells' places in their grid. A
// name that many rows use is one of the grid's shared words, so all its
// cells are one view, and a pass finds its answer for the second and later
// rows with a comparison instead of building and hashing a key. While the
// grids a pass reads do not change, one place always holds the same text,
// so an answer kept by place is always right; a text in a place of its own
// (a long one) is simply looked up each time. Keep one only for a pass over
// grids that nothing changes meanwhile.
template <class Answer>
class CellMemo {
 public:
  template <class LookUp>
  Answer Find(int what, std::string_view a, std::string_view b, LookUp&& lookUp) {
    const auto place = [](std::string_view text) {
      return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text.data()));
    };
    std::uint64_t h = place(a) * 0x9E3779B97F4A7C15u ^ place(b) * 0xBF58476D1CE4E5B9u;
    h ^= static_cast<std::uint64_t>(what) * 0x94D049BB133111EBu;
    Entry& e = entries_[(h ^ (h >> 29)) & (kEntries - 1)];
    if (e.filled && e.what == what && e.a.data() == a.data() && e.a.size() == a.size() &&
        e.b.data() == b.data() && e.b.size() == b.size()) {
      return e.answer;
    }
    const Answer answer = lookUp();
    e = {true, what, a, b, answer};
    return answer;
  }

 private:
  struct Entry {
    bool filled = false;
    int what = 0;
    std::string_view a, b;
    Answer answer{};
  };
  static constexpr size_t kEntries = 4096;
  std::vector<Entry> entries_ = std::vector<Entry>(kEntries);
};

}  // namespace kestrel
