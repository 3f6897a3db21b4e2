// Answers kept by the places of the cells of a grid.
#include "core/scenario/cell_memo.h"

#include <gtest/gtest.h>

#include <string>

#include "core/scenario/grid.h"

namespace kestrel {
namespace {

// A shared word is one place in every row that holds it, so it is looked up
// once; the same text in places of its own (too long to share), or in
// another slot or with another second cell, is looked up for each.
TEST(CellMemo, AnswersAreKeptByPlaceAndSlot) {
  const std::string longText(60, 'x');
  Grid g(3, 4);
  for (int row = 0; row < 4; ++row) g.SetRow(row, {"キャラ001", longText, "表情001"});
  CellMemo<int> memo;
  int lookUps = 0;
  const auto find = [&](int slot, std::string_view a, std::string_view b) {
    return memo.Find(slot, a, b, [&] {
      ++lookUps;
      return static_cast<int>(a.size() + b.size()) + slot;
    });
  };
  for (int row = 0; row < 4; ++row) EXPECT_EQ(find(0, g.Cell(0, row), {}), 12);
  EXPECT_EQ(lookUps, 1);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(find(0, g.Cell(1, row), {}), 60);
  EXPECT_EQ(lookUps, 5);
  EXPECT_EQ(find(1, g.Cell(0, 0), {}), 13);
  EXPECT_EQ(find(0, g.Cell(0, 0), g.Cell(2, 0)), 21);
  EXPECT_EQ(find(0, g.Cell(0, 1), g.Cell(2, 1)), 21);
  EXPECT_EQ(lookUps, 7);
  // A text just as long at the same place is the same cell: a shorter one
  // there (a prefix) is not.
  EXPECT_EQ(find(0, g.Cell(0, 0).substr(0, 3), {}), 3);
  EXPECT_EQ(lookUps, 8);
}

}  // namespace
}  // namespace kestrel
