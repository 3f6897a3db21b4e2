// Page operations: the commands on the current page. The row work is in
// scenario/page_operations; this file moves the editor and shows the result.
#include "ui/services/page_operations.h"

#include "app/messages.h"
#include "ui/main_model.h"
#include "core/scenario/page_operations.h"

namespace kestrel {
namespace {

// A refused operation leaves no half step behind.
void ShowRefusal(MainForm& f, const Status& error) {
  f.project.Journal().RollBack();
  f.platform.ShowMessage(Message(error), MessageIcon::Error, MessageButtons::Ok);
}

}  // namespace

void PageOperations::DeletePage() {
  // The only page is never deleted.
  if (f.mainDataGrid.Cell(col::kPageCount, 1) == "1") return;
  auto place = DeletePageRows(f.project.EditPage(), f.PageTop());
  if (!place) {
    ShowRefusal(f, place.AsStatus());
    return;
  }
  f.MoveTo({place->currentRow, place->pageTopRow});
}

void PageOperations::InsertPage() { InsertEmptyPage(); }

int PageOperations::InsertEmptyPage() {
  auto row = InsertPageRow(f.project.EditPage(), f.PageTop(), f.Row());
  if (!row) {
    ShowRefusal(f, row.AsStatus());
    return 0;
  }
  // The editor stays on the current page; only the page total changes.
  return *row;
}

void PageOperations::InsertPageEX() {
  const int newRow = InsertEmptyPage();
  if (newRow == 0) return;
  TextBox& box = f.editor.MainTxt;
  // The split works on the stored page text, laid out by the same rule the
  // text box shows, and stores what stays on the page; the box shows it.
  std::string kept = MoveOverflowLines(f.project.EditPage(), f.PageTop(), newRow,
                                       f.options.TextLines(), box.WrapCells());
  box.SetText(std::move(kept));
}

}  // namespace kestrel
