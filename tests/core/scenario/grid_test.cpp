// The table of text cells: what is read back after every kind of write,
// whatever the rows are packed into.
#include "core/scenario/grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace kestrel {
namespace {

std::vector<std::string> Cells(const Grid& g, int row) {
  std::vector<std::string> cells;
  for (int c = 0; c < g.ColumnCount(); ++c) cells.emplace_back(g.Cell(c, row));
  return cells;
}

TEST(Grid, CellsReadBackAfterEveryWrite) {
  Grid g(4, 3);
  const struct {
    int column, row;
    std::string text;
    std::vector<std::string> expected;  // row `row` afterwards
  } writes[] = {
      {0, 1, "a", {"a", "", "", ""}},
      {3, 1, "末尾", {"a", "", "", "末尾"}},
      {1, 1, "長いテキスト, \"引用\"", {"a", "長いテキスト, \"引用\"", "", "末尾"}},
      {1, 1, "", {"a", "", "", "末尾"}},
      {0, 1, "", {"", "", "", "末尾"}},
      {3, 1, "", {"", "", "", ""}},
      {2, 2, std::string("nul\0inside", 10), {"", "", std::string("nul\0inside", 10), ""}},
  };
  for (const auto& w : writes) {
    g.SetCell(w.column, w.row, w.text);
    EXPECT_EQ(Cells(g, w.row), w.expected) << w.column << "," << w.row << " := " << w.text;
    EXPECT_EQ(g.Row(w.row), w.expected);
  }
  // Row 0 was never written.
  EXPECT_EQ(Cells(g, 0), std::vector<std::string>(4));
  // Outside the table: empty reads, writes that do nothing.
  g.SetCell(4, 0, "x");
  g.SetCell(0, 3, "x");
  g.SetCell(-1, 0, "x");
  EXPECT_EQ(g.Cell(4, 0), "");
  EXPECT_EQ(g.Cell(0, 3), "");
  EXPECT_EQ(g.Cell(0, -1), "");
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_TRUE(g.Row(3).empty());
}

TEST(Grid, RowsWrittenWholeAndFromTheirOwnCells) {
  Grid g(3, 2);
  g.SetRow(0, std::vector<std::string>{"x", "yy"});  // missing cells become empty
  EXPECT_EQ(Cells(g, 0), (std::vector<std::string>{"x", "yy", ""}));
  // Views into the row itself: the row is rebuilt from its own old cells.
  const std::array<std::string_view, 3> swapped = {g.Cell(2, 0), g.Cell(1, 0), g.Cell(0, 0)};
  g.SetRow(0, swapped);
  EXPECT_EQ(Cells(g, 0), (std::vector<std::string>{"", "yy", "x"}));
  g.CopyRow(0, 1);
  g.SetCell(1, 0, "z");
  EXPECT_EQ(Cells(g, 1), (std::vector<std::string>{"", "yy", "x"}));
  g.ClearRow(1);
  EXPECT_EQ(Cells(g, 1), std::vector<std::string>(3));
  g.CopyRow(5, 0);  // from outside the table: the row is emptied
  EXPECT_EQ(Cells(g, 0), std::vector<std::string>(3));
}

TEST(Grid, EqualCellsMakeEqualGridsHoweverTheyCameAbout) {
  Grid a(3, 2), b(3, 2);
  a.SetCell(1, 1, "text");
  a.SetCell(1, 1, "");
  EXPECT_EQ(a, b);  // a row emptied cell by cell equals one never written
  a.SetRow(0, std::vector<std::string>{"p", "q", "r"});
  b.SetCell(2, 0, "r");
  b.SetCell(0, 0, "p");
  b.SetCell(1, 0, "q");
  EXPECT_EQ(a, b);
  b.SetCell(1, 0, "Q");
  EXPECT_NE(a, b);
  EXPECT_NE(Grid(3, 2), Grid(2, 2));
}

TEST(Grid, RowsMoveWithTheirCells) {
  Grid g(2, 3);
  for (int r = 0; r < 3; ++r) g.SetCell(0, r, "row" + std::to_string(r));
  g.InsertRowsAt(1, 2);
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.Cell(0, 0), "row0");
  EXPECT_EQ(g.Cell(0, 1), "");
  EXPECT_EQ(g.Cell(0, 3), "row1");
  g.EraseRowsAt({0, 2});
  EXPECT_EQ(g.Cell(0, 0), "");
  EXPECT_EQ(g.Cell(0, 1), "row1");
  g.InsertEmptyRowsAt({0, 3});
  EXPECT_EQ(Cells(g, 2), (std::vector<std::string>{"row1", ""}));
  EXPECT_EQ(g.Cell(0, 4), "row2");
  g.EraseRowsIf(0, [](const auto& row) { return row[0].empty(); });
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Cell(0, 1), "row2");
  g.SetRowCount(1);
  g.SetRowCount(2);
  EXPECT_EQ(g.Cell(0, 1), "");  // shrinking leaves nothing for a later reader
}

TEST(Grid, CellTextJoinsAndCopiesAsText) {
  Grid g(2, 1);
  g.SetCell(0, 0, "名前");
  g.SetCell(1, 0, "表情");
  const std::string key = g.Cell(0, 0) + g.Cell(1, 0);
  EXPECT_EQ(key, "名前表情");
  EXPECT_EQ("[" + g.Cell(0, 0) + "]", "[名前]");
  const std::string kept = g.Cell(0, 0);  // a copy outlives the next change
  g.SetCell(0, 0, "別の名前");
  EXPECT_EQ(kept, "名前");
  EXPECT_EQ(g.Cell(0, 0), std::string("別の名前"));
}


// Short texts are kept once per grid and long ones in their rows; neither
// shows through the cells, whatever the row's width or the words' number.
TEST(Grid, SharedWordsAndLongTextsReadBackAsWritten) {
  const std::string word = "フェードイン";
  const std::string huge(70000, 'x');  // past what a narrow slot can reach
  struct Case {
    const char* name;
    int columns;
    std::vector<std::pair<int, std::string>> cells;
  } cases[] = {
      {"words and own texts", 5, {{0, word}, {1, "12345"}, {2, "ab"}, {4, word}}},
      {"a wide row", 3, {{0, word}, {1, huge}, {2, word + "!"}}},
      {"more than 64 columns", 130, {{0, word}, {63, "x"}, {64, word}, {129, "末尾の列"}}},
  };
  for (const Case& c : cases) {
    Grid g(c.columns, 3);
    for (const auto& [column, text] : c.cells) {
      g.SetCell(column, 1, text);
      g.SetCell(column, 2, text);
    }
    std::vector<std::string> expected(c.columns);
    for (const auto& [column, text] : c.cells) expected[column] = text;
    EXPECT_EQ(Cells(g, 1), expected) << c.name;
    EXPECT_EQ(g.Row(2), expected) << c.name;
    // A copy, a moved grid and a row rebuilt from its own cells hold the
    // same cells; the copy is independent of the original.
    Grid copy = g;
    g.CopyRow(1, 0);
    std::vector<std::string_view> views(c.columns);
    g.RowCells(0, views);
    std::reverse(views.begin(), views.end());
    g.SetRow(0, std::span<const std::string_view>(views));
    std::reverse(views.begin(), views.end());
    g.RowCells(0, views);
    std::vector<std::string> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(Cells(g, 0), reversed) << c.name;
    g.SetCell(c.cells.front().first, 1, "");
    EXPECT_EQ(Cells(copy, 1), expected) << c.name;
    const Grid moved = std::move(copy);
    EXPECT_EQ(Cells(moved, 2), expected) << c.name;
  }
}

TEST(Grid, EqualityComparesCellsNotHowTheyAreStored) {
  // The same words come into the two grids in another order, so their
  // indices differ.
  Grid a(2, 2), b(2, 2);
  a.SetCell(0, 0, "キャラ001");
  a.SetCell(1, 1, "背景001");
  b.SetCell(1, 1, "背景001");
  b.SetCell(0, 0, "キャラ001");
  EXPECT_EQ(a, b);
  b.SetCell(0, 0, "キャラ002");
  EXPECT_NE(a, b);
}

TEST(Grid, WordsBeyondTheLimitAreKeptInTheirRows) {
  const int rows = 70000;  // more distinct words than the grid shares
  Grid g(2, rows);
  for (int r = 0; r < rows; ++r) {
    g.SetCell(0, r, "w" + std::to_string(r));
    g.SetCell(1, r, "common");
  }
  for (int r = 0; r < rows; r += 997) {
    EXPECT_EQ(g.Cell(0, r), "w" + std::to_string(r));
    EXPECT_EQ(g.Cell(1, r), "common");
  }
  // Emptied, the grid starts its words afresh.
  g.SetRowCount(0);
  g.SetRowCount(1);
  g.SetCell(0, 0, "new word");
  EXPECT_EQ(g.Cell(0, 0), "new word");
}

// Every kind of write in a long random sequence, against a plain table of
// strings: cells emptied, words for words, texts that grow and shrink, rows
// that pass the width of a narrow slot and come back.
// What an index made from a grid relies on: every change gives a new
// stamp, and only a copy shares one.
TEST(Grid, EveryChangeGivesANewStampAndACopyKeepsIt) {
  struct Change {
    const char* name;
    void (*apply)(Grid&);
  };
  const Change changes[] = {
      {"a cell", [](Grid& g) { g.SetCell(1, 2, "new"); }},
      {"a cell in place", [](Grid& g) { g.SetCell(0, 0, "a"); }},
      {"a cell emptied", [](Grid& g) { g.SetCell(0, 1, ""); }},
      {"a row", [](Grid& g) { g.SetRow(1, std::vector<std::string>{"x", "y"}); }},
      {"a row copied", [](Grid& g) { g.CopyRow(0, 3); }},
      {"rows inserted", [](Grid& g) { g.InsertRowsAt(1, 2); }},
      {"empty rows inserted", [](Grid& g) { g.InsertEmptyRowsAt({0, 2}); }},
      {"rows erased", [](Grid& g) { g.EraseRows(0, 1); }},
      {"rows erased here and there", [](Grid& g) { g.EraseRowsAt({0, 2}); }},
      {"rows dropped", [](Grid& g) { g.EraseRowsIf(0, [](auto) { return true; }); }},
      {"the row count", [](Grid& g) { g.SetRowCount(9); }},
      {"another grid taken", [](Grid& g) { g = Grid(2, 4); }},
      {"moved from", [](Grid& g) { Grid taken = std::move(g); }},
  };
  for (const Change& change : changes) {
    Grid g(2, 4);
    g.SetCell(0, 0, "abcdef");
    g.SetCell(0, 1, "text");
    const Grid copy = g;
    EXPECT_EQ(copy.Stamp(), g.Stamp()) << change.name;
    change.apply(g);
    EXPECT_NE(g.Stamp(), copy.Stamp()) << change.name;
    Grid again(2, 1);
    again = copy;
    EXPECT_EQ(again.Stamp(), copy.Stamp()) << change.name;
  }
  EXPECT_NE(Grid(2, 1).Stamp(), Grid(2, 1).Stamp()) << "grids made apart";
}

TEST(Grid, RandomWritesReadBackAsAPlainTableHoldsThem) {
  const std::string huge(40000, 'h');
  const std::vector<std::string> texts = {
      "", " ", "0", "12", "フェードイン", "キャラ001", "背景001", "ab", "a longer text, not a word at all",
      "16777215", huge, huge + "!", std::string("nul\0in", 7)};
  for (const int columns : {6, 70}) {
    const int rows = 5;
    Grid g(columns, rows);
    std::vector<std::vector<std::string>> plain(rows, std::vector<std::string>(columns));
    std::mt19937 random(columns);
    const auto any = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 4000; ++step) {
      const int row = any(rows);
      switch (any(8)) {
        case 0: {  // a whole row, from views into the grid itself
          std::vector<std::string_view> views(columns);
          const int from = any(rows);
          g.RowCells(from, views);
          std::rotate(views.begin(), views.begin() + 1, views.end());
          std::vector<std::string> expected = plain[from];
          std::rotate(expected.begin(), expected.begin() + 1, expected.end());
          g.SetRow(row, std::span<const std::string_view>(views));
          plain[row] = expected;
          break;
        }
        case 1: {
          const int from = any(rows);
          g.CopyRow(from, row);
          plain[row] = plain[from];
          break;
        }
        default: {
          const int column = any(columns);
          const std::string& text = texts[any(static_cast<int>(texts.size()))];
          g.SetCell(column, row, text);
          plain[row][column] = text;
        }
      }
      for (int r = 0; r < rows; ++r) {
        ASSERT_EQ(g.Row(r), plain[r]) << "step " << step << " row " << r;
        // The same cells read all at once (more views than columns: the
        // rest read empty; fewer: the first ones), and a few by column.
        std::vector<std::string_view> all(columns + 2, "x"), first(3, "x");
        g.RowCells(r, all);
        g.RowCells(r, first);
        const std::array<int, 6> wanted = {columns - 1, -1, 0, columns, columns / 2, 1};
        std::array<std::string_view, wanted.size()> some;
        g.CellsOf(r, wanted, some);
        for (int c = 0; c < columns + 2; ++c) {
          const std::string_view expected = c < columns ? std::string_view(plain[r][c]) : "";
          ASSERT_EQ(all[c], expected) << "step " << step << " row " << r << " column " << c;
          if (c < 3) ASSERT_EQ(first[c], expected) << "step " << step << " row " << r;
        }
        for (size_t i = 0; i < wanted.size(); ++i) {
          const bool inside = wanted[i] >= 0 && wanted[i] < columns;
          ASSERT_EQ(some[i], inside ? std::string_view(plain[r][wanted[i]]) : "")
              << "step " << step << " row " << r << " column " << wanted[i];
        }
      }
    }
    const Grid copy = g;
    EXPECT_EQ(copy, g);
  }
}

}  // namespace
}  // namespace kestrel
