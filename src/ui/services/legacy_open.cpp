// Opening a legacy project through the form.
#include <filesystem>

#include "core/project/legacy_reader.h"
#include "core/scenario/row_helpers.h"
#include "core/text/system_calls.h"
#include "ui/main_form.h"

namespace kestrel {

// The file is parsed completely before the project is touched.
Result<ProjectFiles::ReadProject> ProjectFiles::ReadKPWFile(const std::string& path) const {
  Result<LegacyProject> parsed = ReadLegacyProjectFile(path);
  if (!parsed) {
    ShowOpenRefusal(path, parsed.error);
    return Result<ReadProject>::Fail(parsed.code, parsed.error);
  }
  ReadProject read;
  read.pages = std::move(parsed->pages);
  read.materials = std::move(parsed->materials);
  read.legacy = true;
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(PathFromUtf8(path), ec);
  read.fileName = ec ? path : Utf8FromPath(full.lexically_normal());
  return Result<ReadProject>::Ok(std::move(read));
}

void ProjectFiles::Install(ReadProject read) {
  // Inside a ProjectReading of the caller the tables are not watched, so
  // the read ones move in whole; nothing here is journaled.
  f.ResetData();
  f.mainDataGrid = std::move(read.pages);
  for (MaterialKind kind : kMaterialKinds) {
    f.materials.Of(kind) = std::move(read.materials.Of(kind));
  }
  f.materialTab.RefillAllChoices();
  f.materialTab.RefreshViews();
  if (read.legacy) {
    // A legacy file has no options of its own: every row takes the defaults.
    for (int r = 1; r < f.mainDataGrid.RowCount(); ++r) {
      f.currentRow = r;
      f.options.SetDefaultOption();
    }
    f.currentRow = 1;
    // Row 1 and the header row take what a fresh start's controls hold.
    f.options.WriteStartOptions();
  }
  f.currentRow = 1;
  f.pageTopRow = 1;
  f.currentFileName = std::move(read.fileName);
  EmptySingleSpaceCells(f.mainDataGrid);
}

}  // namespace kestrel
