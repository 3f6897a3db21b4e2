// Opening a legacy project through the form.
#include <filesystem>

#include "form/main_form.h"
#include "project/legacy_reader.h"

namespace kestrel {
namespace {

// Replaces the store's rows through its mutation points.
void Install(Grid& store, const Grid& rows) {
  store.SetRowCount(rows.RowCount());
  for (int r = 0; r < rows.RowCount(); ++r) store.SetRow(r, rows.Row(r));
}

}  // namespace

// The file is parsed completely before the project is touched: a refused
// file leaves the project exactly as it was.
Status ProjectFiles::LoadKPWData() {
  const std::string path = OpenKPWDataDialogFileName;
  Result<LegacyProject> parsed = ReadLegacyProjectFile(path);
  if (!parsed) {
    f.platform.ShowMessage(parsed.error, MessageIcon::Error, MessageButtons::Ok);
    return Status::Fail(parsed.error);
  }

  // Read inside a ProjectReading of the caller: nothing here is journaled.
  f.ResetData();

  Install(f.mainDataGrid, parsed->pages);
  for (MaterialKind kind : kMaterialKinds) {
    Install(f.materials.Of(kind), parsed->materials.Of(kind));
  }
  f.materialTab.RefillAllChoices();
  f.materialTab.RefreshViews();

  for (int r = 1; r < f.mainDataGrid.RowCount(); ++r) {
    f.currentRow = r;
    f.options.SetDefaultOption();
  }
  f.currentRow = 1;
  f.pageTopRow = 1;
  // Row 1 and the header row take what a fresh start's controls hold.
  f.options.WriteStartOptions();

  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  f.currentFileName = ec ? path : full.lexically_normal().string();
  return Status::Ok();
}

}  // namespace kestrel
