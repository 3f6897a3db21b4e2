// Sections and pages: the section and page lines, the jump bar, the section
// markers and the commands that move the editor between rows.
#include "ui/views/navigation_view.h"

#include <array>
#include <initializer_list>

#include "ui/main_model.h"
#include "core/scenario/row_helpers.h"
#include "core/scenario/sections.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

// A number cell of the editor's row (0 when it is not a number): what the
// labels show, read from the document rather than from the labels.
int RowNumber(const MainForm& f, int column) { return NumberIn(f.mainDataGrid, column, f.currentRow); }

}  // namespace

Navigation::Navigation(MainForm& form) : f(form) {
  for (auto& line : Lines) {
    line.SetVisible(false);
    line.SetColor(kNormalMarkerColor);
  }
  FinalLine.SetColor(kSectionEndColor);
  jumpBar.SetPageStep(1);
  nextPageButton.onClick = [this] { PushRightPage(); };
  previousPageButton.onClick = [this] { PushLeftPage(); };
  nextSectionButton.onClick = [this] { PushRightSection(); };
  previousSectionButton.onClick = [this] { PushLeftSection(); };
  jumpButton.onClick = [this] { jumpButtonClick(); };
  jumpBar.onChange = [this] { jumpBarChange(); };
  SetButton.onClick = [this] { f.editor.SetButtonClick(); };
}

// ---- Display ----

void Navigation::SetMainDataToSectionAndPage() {
  const Grid& t = f.mainDataGrid;
  currentSectionLabel.SetCaption(t.Cell(col::kSection, f.currentRow));
  maxSectionLabel.SetCaption(t.Cell(col::kSectionCount, f.currentRow));
  currentPageLabel.SetCaption(t.Cell(col::kPage, f.currentRow));
  ShowPageCount();
}

void Navigation::ShowPageCount() {
  maxPageLabel.SetCaption(f.mainDataGrid.Cell(col::kPageCount, 1));
  jumpBar.SetMax(PageCount(f));
  // The status bar says what the labels say, also when only the total changed.
  const Grid& t = f.mainDataGrid;
  f.platform.ShowPosition("ページ " + t.Cell(col::kPage, f.currentRow) + " / " +
                          t.Cell(col::kPageCount, 1) + "　セクション " +
                          t.Cell(col::kSection, f.currentRow) + " / " +
                          t.Cell(col::kSectionCount, f.currentRow));
}

void Navigation::ShowSectionControls(bool shown) {
  for (Control* control : std::initializer_list<Control*>{
           &SectionSlashLabel, &SectionWordLabel, &currentSectionLabel, &maxSectionLabel,
           &nextSectionButton, &previousSectionButton}) {
    control->SetVisible(shown);
  }
}

void Navigation::SectionReset() {
  for (auto& line : Lines) line.SetVisible(false);
}

void Navigation::SetMainDataToSectionPoint() {
  // Each line is set once: hiding a shown line and showing it again would
  // redraw it and the window around it at every page move.
  std::array<bool, 9> shown{};
  for (char d : f.mainDataGrid.Cell(col::kSectionPoints, f.currentRow)) {
    if (d >= '1' && d <= '9') shown[d - '1'] = true;
  }
  for (int i = 0; i < 9; ++i) Lines[i].SetVisible(shown[i]);
}

void Navigation::ShowSectionEndMarker() {
  const int d = SectionEndDigit(f.mainDataGrid.Cell(col::kSectionPoints, f.currentRow),
                                RowNumber(f, col::kSection));
  for (int i = 0; i < 9; ++i) Lines[i].SetColor(i == d - 1 ? kSectionEndColor : kNormalMarkerColor);
  // The end line belongs to the text window: hidden with it.
  FinalLine.SetVisible(d <= 0 && f.editor.MainTxt.Visible());
}

// ---- Table actions ----

void Navigation::SetNextPageRow() {
  const int next = NextChangeRow(col::kPage, f.currentRow, f.mainDataGrid);
  if (next >= f.mainDataGrid.RowCount()) return;
  f.currentRow = next;
  f.pageTopRow = next;
}

void Navigation::SetPreviousPageRow() {
  const PageSpan previous = PreviousPage(f.mainDataGrid, f.currentRow);
  f.currentRow = previous.last;
  f.pageTopRow = previous.top;
}

void Navigation::CreateNewDataRow() {
  const int row = AppendPage(f.mainDataGrid);
  f.currentRow = row;
  f.pageTopRow = row;
  f.editor.SetMainDataToEdit();
}

void Navigation::GetSectionPointToMainData() {
  std::array<bool, 9> shown{};
  for (int i = 0; i < 9; ++i) shown[i] = Lines[i].Visible();
  f.mainDataGrid.SetCell(col::kSectionPoints, f.pageTopRow, SectionPointsOf(shown));
}

void Navigation::CreateNewSection() {
  const int sections = ApplySectionPoints(f.mainDataGrid, f.pageTopRow);
  maxSectionLabel.SetCaption(IntToText(sections));
}

void Navigation::JumpToPageRow(int page) {
  if (const auto row = FindPageRow(f.mainDataGrid, page)) {
    f.currentRow = *row;
    f.pageTopRow = *row;
  }
}

// ---- Commands ----

void Navigation::CarryStageColor(int fromRow) {
  if (!stageColorCheckBox.Checked()) return;
  Grid& t = f.mainDataGrid;
  t.SetCell(col::kStageColor, f.currentRow, IntToText(NumberIn(t, col::kStageColor, fromRow)));
}

void Navigation::PushRightPage() {
  f.editor.SetTmpImages();
  f.editor.ChangeNextCombos();
  if (f.mainDataGrid.Cell(col::kPage, f.currentRow) == f.mainDataGrid.Cell(col::kPageCount, 1)) {
    CreateNewDataRow();
    return;
  }
  const int left = f.currentRow;
  SetNextPageRow();
  CarryStageColor(left);
  f.editor.SetMainDataToEdit();
}

void Navigation::PushLeftPage() {
  f.editor.SetTmpImages();
  if (f.mainDataGrid.Cell(col::kPage, f.currentRow) == "1") return;
  const int left = f.currentRow;
  SetPreviousPageRow();
  CarryStageColor(left);
  f.editor.SetMainDataToEdit();
}

void Navigation::PushRightSection() {
  f.editor.SetTmpImages();
  if (RowNumber(f, col::kSection) >= RowNumber(f, col::kSectionCount)) return;
  f.editor.ChangeNextCombos();
  ++f.currentRow;
  CarryStageColor(f.currentRow - 1);
  f.editor.SetMainDataToEdit();
}

void Navigation::PushLeftSection() {
  f.editor.SetTmpImages();
  if (RowNumber(f, col::kSection) <= 1) return;
  --f.currentRow;
  CarryStageColor(f.currentRow + 1);
  f.editor.SetMainDataToEdit();
}

void Navigation::jumpButtonClick() {
  f.editor.SetTmpImages();
  f.editor.ChangeNextCombos();
  JumpToPageRow(TextToInt(jumpButton.Caption()).value_or(0));
  f.editor.SetMainDataToEdit();
}

void Navigation::jumpBarChange() { jumpButton.SetCaption(IntToText(jumpBar.Position())); }

void Navigation::SetSectionLineShortCut() {
  if (!f.editor.MainTxt.Focused() || !f.options.TenLineText()) return;
  const int line = f.editor.MainTxt.CaretLine();
  if (line < 0 || line > 8) return;
  Lines[line].SetVisible(!Lines[line].Visible());
}

void Navigation::SetSectionPointShortCut() {
  if (!f.editor.MainTxt.Focused() || !f.options.TenLineText()) return;
  f.editor.SetButtonClick();
}

}  // namespace kestrel
