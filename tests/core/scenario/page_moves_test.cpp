// Moving, deleting and inserting whole pages, and the seams each change
// reports.
#include <gtest/gtest.h>

#include "app/messages.h"
#include "core/scenario/page_moves.h"
#include "core/scenario/page_operations_fixture.h"

namespace kestrel {
namespace {

using testing::PageTable;
using testing::SectionColumn;
using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

TEST(PageOrders, MoveByOneAndBeforeAPage) {
  struct Case {
    const char* name;
    Ints selected;
    int delta;   // 0: move before `before`
    int before;
    Ints order;
  };
  const Case cases[] = {
      {"one page up", {3}, -1, 0, {1, 3, 2, 4, 5}},
      {"one page down", {3}, 1, 0, {1, 2, 4, 3, 5}},
      {"first page up stays", {1}, -1, 0, {1, 2, 3, 4, 5}},
      {"run at the end down stays", {4, 5}, 1, 0, {1, 2, 3, 4, 5}},
      {"scattered pages up", {2, 4, 5}, -1, 0, {2, 1, 4, 5, 3}},
      {"scattered pages down", {1, 3}, 1, 0, {2, 1, 4, 3, 5}},
      {"run up", {3, 4}, -1, 0, {1, 3, 4, 2, 5}},
      {"unsorted and doubled selection", {4, 2, 4, 9}, -1, 0, {2, 1, 4, 3, 5}},
      {"drag before page 2", {4, 5}, 0, 2, {1, 4, 5, 2, 3}},
      {"drag to the end", {1, 3}, 0, 6, {2, 4, 5, 1, 3}},
      {"drag onto itself", {2, 3}, 0, 3, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ints order = c.delta != 0 ? OrderMovedBy(5, c.selected, c.delta)
                                    : OrderMovedBefore(5, c.selected, c.before);
    EXPECT_EQ(order, c.order);
  }
}

TEST(ReorderPages, RowsFollowTheirPagesAndNumbersFollowThePlaces) {
  // Pages of 2, 1 and 3 sections.
  Grid t = PageTable({2, 1, 3});
  t.SetCell(col::kPageCount, 1, "3");
  const auto change = ReorderPages(t, {3, 1, 2});
  ASSERT_TRUE(change) << Message(change);
  EXPECT_EQ(SectionColumn(t, col::kBgp), (Strings{"p3s1", "p3s2", "p3s3", "p1s1", "p1s2", "p2s1"}));
  EXPECT_EQ(SectionColumn(t, col::kPage), (Strings{"1", "1", "1", "2", "2", "3"}));
  EXPECT_EQ(SectionColumn(t, col::kSection), (Strings{"1", "2", "3", "1", "2", "1"}));
  EXPECT_EQ(t.Cell(col::kText, 1), "text 3");
  EXPECT_EQ(t.Cell(col::kText, 4), "text 1");
  // The page count stays on row 1.
  EXPECT_EQ(t.Cell(col::kPageCount, 1), "3");
  EXPECT_EQ(t.Cell(col::kPageCount, 4), "");
  EXPECT_EQ(change->newPageOf, (Ints{2, 3, 1}));
  EXPECT_EQ(change->placedPages, (Ints{1, 2, 3}));
  // The new first row and page 1 after page 3; page 2 still follows page 1.
  EXPECT_EQ(change->seamRows, (Ints{1, 4}));
}

TEST(ReorderPages, RefusesDamagedTablesAndWrongOrdersWithoutChangingAnything) {
  Grid t = PageTable({1, 2, 1});
  const Grid before = t;
  for (const Ints& order : {Ints{1, 2}, Ints{1, 1, 2}, Ints{0, 1, 2}, Ints{1, 2, 4}}) {
    EXPECT_FALSE(ReorderPages(t, order));
    EXPECT_EQ(t, before);
  }
  Grid damaged = PageTable({1, 1, 1});
  damaged.SetCell(col::kPage, 2, "5");
  const Grid damagedBefore = damaged;
  const auto result = ReorderPages(damaged, {2, 1, 3});
  EXPECT_FALSE(result);
  EXPECT_EQ(damaged, damagedBefore);
  damaged.SetCell(col::kPage, 2, "x");
  EXPECT_NE(Message(ReorderPages(damaged, {2, 1, 3})).find("'x'"), std::string::npos);
}

TEST(ReorderPages, AMoveByOneWritesOnlyTheRowsThatChange) {
  Grid t = PageTable({1, 1, 1, 1});
  const Grid before = t;
  ASSERT_TRUE(ReorderPages(t, OrderMovedBy(4, {3}, -1)));
  EXPECT_EQ(SectionColumn(t, col::kBgp), (Strings{"p1s1", "p3s1", "p2s1", "p4s1"}));
  EXPECT_EQ(t.Row(1), before.Row(1));
  EXPECT_EQ(t.Row(4), before.Row(4));
  // Moving back restores the table exactly.
  ASSERT_TRUE(ReorderPages(t, OrderMovedBy(4, {2}, 1)));
  EXPECT_EQ(t, before);
}

TEST(DeletePages, DeletesSeveralPagesAndRenumbers) {
  Grid t = PageTable({2, 1, 3, 1});
  const auto change = DeletePages(t, {1, 3});
  ASSERT_TRUE(change) << Message(change);
  EXPECT_EQ(SectionColumn(t, col::kBgp), (Strings{"p2s1", "p4s1"}));
  EXPECT_EQ(SectionColumn(t, col::kPage), (Strings{"1", "2"}));
  EXPECT_EQ(t.Cell(col::kPageCount, 1), "2");
  EXPECT_EQ(change->newPageOf, (Ints{0, 1, 0, 2}));
  EXPECT_EQ(change->seamRows, (Ints{1, 2}));

  Grid all = PageTable({1, 2});
  const Grid before = all;
  EXPECT_FALSE(DeletePages(all, {1, 2}));
  EXPECT_FALSE(DeletePages(all, {}));
  EXPECT_EQ(all, before);
}

TEST(InsertPages, InsertsCopiesWithSectionsAndNumbersSet) {
  Grid t = PageTable({1, 3, 1});
  const auto pages = PagesOf(t);
  ASSERT_TRUE(pages);
  auto copied = CopyPages(t, *pages, {2});
  // A copy keeps its cells, whatever its numbers said where it came from.
  copied[0][1][col::kPageCount] = "99";
  const auto change = InsertPages(t, 3, copied, false);
  ASSERT_TRUE(change) << Message(change);
  EXPECT_EQ(SectionColumn(t, col::kBgp),
            (Strings{"p1s1", "p2s1", "p2s2", "p2s3", "p3s1", "p2s1", "p2s2", "p2s3"}));
  EXPECT_EQ(SectionColumn(t, col::kPage), (Strings{"1", "2", "2", "2", "3", "4", "4", "4"}));
  EXPECT_EQ(SectionColumn(t, col::kSectionPoints).back(), "120");
  EXPECT_EQ(t.Cell(col::kPageCount, 1), "4");
  EXPECT_EQ(t.Cell(col::kPageCount, 7), "");
  EXPECT_EQ(change->placedPages, (Ints{4}));
  EXPECT_EQ(change->seamRows, (Ints{6}));

  // Before the first page, cut to one section for the 4-line display.
  Grid four = PageTable({1, 1});
  ASSERT_TRUE(InsertPages(four, 0, copied, true));
  EXPECT_EQ(SectionColumn(four, col::kBgp), (Strings{"p2s1", "p1s1", "p2s1"}));
  EXPECT_EQ(SectionColumn(four, col::kPage), (Strings{"1", "2", "3"}));
  EXPECT_EQ(SectionColumn(four, col::kSectionCount), (Strings{"1", "1", "1"}));
  EXPECT_EQ(four.Cell(col::kSectionPoints, 1), "0");
  EXPECT_EQ(four.Cell(col::kPageCount, 1), "3");
}

TEST(InsertPages, RefusesPagesWhoseSectionsDoNotAddUp) {
  Grid t = PageTable({1, 1});
  const Grid before = t;
  const auto pages = PagesOf(t);
  auto copied = CopyPages(t, *pages, {1});
  copied[0][0][col::kSectionPoints] = "30";  // two sections, one row
  EXPECT_FALSE(InsertPages(t, 1, copied, false));
  EXPECT_FALSE(InsertPages(t, 3, CopyPages(t, *pages, {1}), false));
  EXPECT_FALSE(InsertPages(t, 1, {{}}, false));
  EXPECT_EQ(t, before);
}

}  // namespace
}  // namespace kestrel
