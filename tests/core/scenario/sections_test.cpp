// Pages and sections as rows: appending a page, applying section points,
// finding the previous page, and the page-length limit.
#include <gtest/gtest.h>

#include "core/scenario/vocabulary.h"
#include "core/scenario/columns.h"
#include "core/scenario/sections.h"

namespace kestrel {
namespace {

const std::string FI(kFadeIn), FO(kFadeOut), K(kKeep);

// One page of `sections` rows, numbered as the program numbers them.
void SetPage(Grid& t, int top, int page, int sections, const std::string& points) {
  for (int s = 0; s < sections; ++s) {
    const int r = top + s;
    t.SetCell(col::kPage, r, std::to_string(page));
    t.SetCell(col::kSection, r, std::to_string(s + 1));
    t.SetCell(col::kSectionCount, r, std::to_string(sections));
    t.SetCell(col::kSectionPoints, r, points);
    t.SetCell(col::kEffectBar, r, "0");
  }
}

TEST(AppendPage, DerivesTheNewPageFromTheLastRow) {
  Grid t(col::kPageColumns, 4);
  SetPage(t, 1, 1, 1, "0");
  SetPage(t, 2, 2, 2, "30");
  t.SetCell(col::kPageCount, 1, "2");
  const int last = 3;
  t.SetCell(col::kBgp, last, "sky");
  t.SetCell(col::kBgpAct, last, FI);
  t.SetCell(col::kBgm, last, "tune");
  t.SetCell(col::kBgmAct, last, FO);
  t.SetCell(col::kLeftName, last, "X");
  t.SetCell(col::kLeftPattern, last, "p");
  t.SetCell(col::kLeftAct, last, K);
  t.SetCell(col::kSe, last, "bang");
  t.SetCell(col::kEffectKind, last, "フェード");
  t.SetCell(col::kEffectPattern, last, "イン");
  t.SetCell(col::kEffectType, last, " ↑ ");
  t.SetCell(col::kEffectBar, last, "25");
  t.SetCell(col::kStageColor, last, "255");
  t.SetCell(col::kTxtSpeed, last, "44");
  t.SetCell(col::kOwnOptions, last, "1");

  const int row = AppendPage(t);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(t.RowCount(), 5);
  const std::vector<std::pair<int, std::string>> expected = {
      {col::kBgp, "sky"},
      {col::kBgpAct, K},
      {col::kBgm, ""},
      {col::kBgmAct, ""},
      {col::kLeftName, "X"},
      {col::kLeftPattern, "p"},
      {col::kLeftAct, K},
      {col::kSe, ""},
      {col::kEffectKind, ""},
      {col::kEffectPattern, ""},
      {col::kEffectType, ""},
      {col::kEffectBar, "0"},
      {col::kStageColor, "255"},
      {col::kSection, "1"},
      {col::kSectionCount, "1"},
      {col::kPage, "3"},
      {col::kSectionPoints, "0"},
      {col::kText, ""},
      {col::kTxtSpeed, "44"},
      {col::kOwnOptions, "0"},
  };
  for (const auto& [column, value] : expected) {
    EXPECT_EQ(t.Cell(column, row), value) << "column " << column;
  }
  EXPECT_EQ(t.Cell(col::kPageCount, 1), "3");
}

TEST(SectionPointsOf, DigitsOfShownMarkersThenZero) {
  std::array<bool, 9> shown{};
  EXPECT_EQ(SectionPointsOf(shown), "0");
  shown[5] = shown[2] = true;
  EXPECT_EQ(SectionPointsOf(shown), "360");
  shown.fill(true);
  EXPECT_EQ(SectionPointsOf(shown), "1234567890");
}

TEST(ApplySectionPoints, AddsDerivedSectionsAndRemovesSurplusOnes) {
  // Page 1 of one section between two other pages.
  Grid t(col::kPageColumns, 4);
  SetPage(t, 1, 1, 1, "0");
  SetPage(t, 2, 2, 1, "0");
  SetPage(t, 3, 3, 1, "0");
  t.SetCell(col::kText, 2, "text of page 2");
  t.SetCell(col::kBgp, 2, "sky");
  t.SetCell(col::kBgpAct, 2, FI);
  t.SetCell(col::kSe, 2, "bang");
  t.SetCell(col::kEffectKind, 2, "シェイク");
  t.SetCell(col::kEffectBar, 2, "10");
  t.SetCell(col::kText, 3, "text of page 3");

  t.SetCell(col::kSectionPoints, 2, "360");
  EXPECT_EQ(ApplySectionPoints(t, 2), 3);
  ASSERT_EQ(t.RowCount(), 6);
  for (int r = 2; r <= 4; ++r) {
    EXPECT_EQ(t.Cell(col::kPage, r), "2");
    EXPECT_EQ(t.Cell(col::kSection, r), std::to_string(r - 1));
    EXPECT_EQ(t.Cell(col::kSectionCount, r), "3");
    EXPECT_EQ(t.Cell(col::kSectionPoints, r), "360");
  }
  EXPECT_EQ(t.Cell(col::kText, 2), "text of page 2");
  for (int r = 3; r <= 4; ++r) {
    EXPECT_EQ(t.Cell(col::kText, r), "");
    EXPECT_EQ(t.Cell(col::kBgp, r), "sky");
    EXPECT_EQ(t.Cell(col::kBgpAct, r), K);
    EXPECT_EQ(t.Cell(col::kSe, r), "");
    EXPECT_EQ(t.Cell(col::kEffectKind, r), "");
    EXPECT_EQ(t.Cell(col::kEffectBar, r), "0");
  }
  EXPECT_EQ(t.Cell(col::kBgpAct, 2), FI);
  EXPECT_EQ(t.Cell(col::kText, 5), "text of page 3");
  EXPECT_EQ(t.Cell(col::kPage, 5), "3");

  // A section kept keeps what was written into it.
  t.SetCell(col::kBgp, 3, "night");
  t.SetCell(col::kSectionPoints, 2, "20");
  EXPECT_EQ(ApplySectionPoints(t, 2), 2);
  ASSERT_EQ(t.RowCount(), 5);
  EXPECT_EQ(t.Cell(col::kBgp, 3), "night");
  EXPECT_EQ(t.Cell(col::kSectionCount, 3), "2");
  EXPECT_EQ(t.Cell(col::kSectionPoints, 3), "20");
  EXPECT_EQ(t.Cell(col::kPage, 4), "3");

  t.SetCell(col::kSectionPoints, 2, "0");
  EXPECT_EQ(ApplySectionPoints(t, 2), 1);
  ASSERT_EQ(t.RowCount(), 4);
  EXPECT_EQ(t.Cell(col::kPage, 3), "3");
  EXPECT_EQ(t.Cell(col::kSectionCount, 2), "1");
}

TEST(ApplySectionPoints, GrowsTheLastPageOfTheTable) {
  Grid t(col::kPageColumns, 3);
  SetPage(t, 1, 1, 2, "50");
  t.SetCell(col::kSectionPoints, 1, "1230");
  EXPECT_EQ(ApplySectionPoints(t, 1), 4);
  ASSERT_EQ(t.RowCount(), 5);
  EXPECT_EQ(t.Cell(col::kSection, 3), "3");
  EXPECT_EQ(t.Cell(col::kSection, 4), "4");
  EXPECT_EQ(t.Cell(col::kSectionPoints, 4), "1230");
}

TEST(PreviousPage, IsTheRunOfRowsBeforeThisPage) {
  Grid t(col::kPageColumns, 7);
  SetPage(t, 1, 1, 3, "120");
  SetPage(t, 4, 2, 1, "0");
  SetPage(t, 5, 3, 2, "40");
  EXPECT_EQ(PreviousPage(t, 6).top, 4);
  EXPECT_EQ(PreviousPage(t, 6).last, 4);
  EXPECT_EQ(PreviousPage(t, 4).top, 1);
  EXPECT_EQ(PreviousPage(t, 4).last, 3);
  EXPECT_EQ(PreviousPage(t, 2).top, 1);  // the first page has none before it
  EXPECT_EQ(PageTopOf(t, 3), 1);
  EXPECT_EQ(PageTopOf(t, 6), 5);
}

TEST(SectionEndDigit, ReadsTheSectionsDigit) {
  EXPECT_EQ(SectionEndDigit("360", 1), 3);
  EXPECT_EQ(SectionEndDigit("360", 2), 6);
  EXPECT_EQ(SectionEndDigit("360", 3), 0);
  EXPECT_EQ(SectionEndDigit("360", 4), 0);
  EXPECT_EQ(SectionEndDigit("", 1), 0);
}

TEST(FirstOverlongPageRow, CountsShiftJisBytesAsStored) {
  Grid t(col::kPageColumns, 4);
  const std::string kana = "あ";  // 2 bytes in Shift-JIS, 3 in UTF-8
  std::string exactly1000;
  for (int i = 0; i < 499; ++i) exactly1000 += kana;
  exactly1000 += "\\n";  // a stored line break counts its two characters
  t.SetCell(col::kText, 1, exactly1000);
  t.SetCell(col::kText, 2, std::string(1000, 'a'));
  EXPECT_EQ(FirstOverlongPageRow(t), -1);
  t.SetCell(col::kText, 3, exactly1000 + "a");
  t.SetCell(col::kText, 2, std::string(1001, 'a'));
  EXPECT_EQ(FirstOverlongPageRow(t), 2);
}

}  // namespace
}  // namespace kestrel
