// Sections and pages: the section and page lines, the jump bar, the section
// markers and the commands that move the editor between rows.
#include "ui/views/navigation_view.h"

#include <array>
#include <initializer_list>

#include "ui/edit_scope.h"
#include "ui/main_model.h"
#include "core/scenario/row_helpers.h"
#include "core/scenario/sections.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

// A number cell of the editor's row (0 when it is not a number): what the
// labels show, read from the document rather than from the labels.
int RowNumber(const MainForm& f, int column) { return NumberIn(f.mainDataGrid, column, f.Row()); }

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
  currentSectionLabel.SetCaption(t.Cell(col::kSection, f.Row()));
  maxSectionLabel.SetCaption(t.Cell(col::kSectionCount, f.Row()));
  currentPageLabel.SetCaption(t.Cell(col::kPage, f.Row()));
  ShowPageCount();
}

void Navigation::ShowPageCount() {
  maxPageLabel.SetCaption(f.mainDataGrid.Cell(col::kPageCount, 1));
  jumpBar.SetMax(PageCount(f));
  // The status bar says what the labels say, also when only the total changed.
  const Grid& t = f.mainDataGrid;
  f.platform.ShowPosition("ページ " + t.Cell(col::kPage, f.Row()) + " / " +
                          t.Cell(col::kPageCount, 1) + "　セクション " +
                          t.Cell(col::kSection, f.Row()) + " / " +
                          t.Cell(col::kSectionCount, f.Row()));
}

void Navigation::ShowSectionControls(bool shown) {
  for (Control* control : std::initializer_list<Control*>{
           &SectionSlashLabel, &SectionWordLabel, &currentSectionLabel, &maxSectionLabel,
           &nextSectionButton, &previousSectionButton}) {
    control->SetVisible(shown);
  }
}

void Navigation::SectionReset() {
  marks_ = {};
  ShowMarks();
}

void Navigation::SetMark(int line, bool marked) {
  if (line < 1 || line > 9) return;
  marks_[line - 1] = marked;
  ShowMarks();
}

void Navigation::ShowMarks() {
  // The markers belong to the text window: hidden with it. Each line is set
  // once: hiding a shown line and showing it again would redraw it and the
  // window around it at every page move.
  for (int i = 0; i < 9; ++i) Lines[i].SetVisible(marks_[i] && TextWindowShown());
}

void Navigation::ShowWindowControls(bool shown) {
  windowControlsShown_ = shown;
  SetButton.SetVisible(shown);
  ShowMarks();
}

void Navigation::SetMainDataToSectionPoint() {
  marks_ = {};
  for (char d : f.mainDataGrid.Cell(col::kSectionPoints, f.Row())) {
    if (d >= '1' && d <= '9') marks_[d - '1'] = true;
  }
  ShowMarks();
}

void Navigation::ShowSectionEndMarker() {
  const int d = SectionEndDigit(f.mainDataGrid.Cell(col::kSectionPoints, f.Row()),
                                RowNumber(f, col::kSection));
  for (int i = 0; i < 9; ++i) Lines[i].SetColor(i == d - 1 ? kSectionEndColor : kNormalMarkerColor);
  // The end line belongs to the text window: hidden with it.
  FinalLine.SetVisible(d <= 0 && f.editor.TextBoxShown());
}

// ---- Table actions ----

Cursor Navigation::NextPageRow() const {
  const int next = NextChangeRow(col::kPage, f.Row(), f.mainDataGrid);
  if (next >= f.mainDataGrid.RowCount()) return f.project.Cursor();
  return AtPageTop(next);
}

Cursor Navigation::PreviousPageRow() const {
  const PageSpan previous = PreviousPage(f.mainDataGrid, f.Row());
  return {previous.last, previous.top};
}

void Navigation::CreateNewDataRow() {
  EditScope scope(f);
  const int row = AppendPage(f.project.EditPage());
  f.MoveTo(AtPageTop(row));
  scope.Commit();
}

void Navigation::GetSectionPointToMainData() {
  f.project.EditPage().SetCell(col::kSectionPoints, f.PageTop(), SectionPointsOf(marks_));
}

void Navigation::CreateNewSection() {
  const int sections = ApplySectionPoints(f.project.EditPage(), f.PageTop());
  maxSectionLabel.SetCaption(IntToText(sections));
}

void Navigation::JumpToPage(int page) {
  if (const auto row = FindPageRow(f.mainDataGrid, page)) {
    f.MoveTo(AtPageTop(*row), MoveCarry::Tracks);
  } else {
    f.MoveTo(f.project.Cursor(), MoveCarry::Tracks);
  }
}

// ---- Commands ----

void Navigation::CarryStageColor(int fromRow) {
  if (!stageColorCheckBox.Checked()) return;
  Grid& t = f.project.EditPage();
  t.SetCell(col::kStageColor, f.Row(), IntToText(NumberIn(t, col::kStageColor, fromRow)));
}

void Navigation::PushRightPage() {
  const Grid& t = f.mainDataGrid;
  if (t.Cell(col::kPage, f.Row()) == t.Cell(col::kPageCount, 1)) {
    // The tracks go on into the page made after the last one.
    EditScope scope(f);
    f.editor.ChangeNextCombos();
    CreateNewDataRow();
    scope.Commit();
    return;
  }
  f.MoveTo(NextPageRow(), MoveCarry::TracksAndStageColor);
}

void Navigation::PushLeftPage() {
  if (f.mainDataGrid.Cell(col::kPage, f.Row()) == "1") return;
  f.MoveTo(PreviousPageRow(), MoveCarry::StageColor);
}

void Navigation::PushRightSection() {
  if (RowNumber(f, col::kSection) >= RowNumber(f, col::kSectionCount)) return;
  f.MoveTo({f.Row() + 1, f.PageTop()}, MoveCarry::TracksAndStageColor);
}

void Navigation::PushLeftSection() {
  if (RowNumber(f, col::kSection) <= 1) return;
  f.MoveTo({f.Row() - 1, f.PageTop()}, MoveCarry::StageColor);
}

void Navigation::jumpButtonClick() { JumpToPage(jumpPage_); }

void Navigation::jumpBarChange() {
  jumpPage_ = jumpBar.Position();
  jumpButton.SetCaption(IntToText(jumpPage_));
}

void Navigation::SetSectionLineShortCut() {
  if (!f.editor.MainTxt.Focused() || !f.options.TenLineText()) return;
  const int line = f.editor.MainTxt.CaretLine();
  if (line < 0 || line > 8) return;
  ToggleMark(line + 1);
}

void Navigation::SetSectionPointShortCut() {
  if (!f.editor.MainTxt.Focused() || !f.options.TenLineText()) return;
  f.editor.SetButtonClick();
}

}  // namespace kestrel
