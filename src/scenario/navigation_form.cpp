// Sections and pages.
#include "scenario/navigation_form.h"

#include "form/main_form.h"
#include "scenario/row_helpers.h"

namespace kestrel {

Navigation::Navigation(MainForm& form) : f(form) {
  for (auto& line : Lines) line.SetVisible(false);
  jumpBar.SetPageStep(1);
}

void Navigation::SetMainDataToSectionAndPage() {}
void Navigation::SectionReset() {
  for (auto& line : Lines) line.SetVisible(false);
}
void Navigation::SetMainDataToSectionPoint() {}
void Navigation::GetFinalLine() {}
void Navigation::SetNextPageRow() {}
void Navigation::SetPreviousPageRow() {}
void Navigation::CreateNewDataRow() {}
void Navigation::GetSectionPointToMainData() {}
void Navigation::CreateNewSection() {}
void Navigation::JumpToPageRow(int page) {
  if (const auto row = FindPageRow(f.mainDataGrid, page)) {
    f.currentRow = *row;
    f.pageTopRow = *row;
  }
}
void Navigation::PushRightPage() {}
void Navigation::PushLeftPage() {}
void Navigation::PushRightSection() {}
void Navigation::PushLeftSection() {}
void Navigation::jumpButtonClick() {}
void Navigation::jumpBarChange() {}
void Navigation::SetSectionLineShortCut() {}
void Navigation::SetSectionPointShortCut() {}

}  // namespace kestrel
