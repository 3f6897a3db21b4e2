// The file commands.
#include "project/project_files_form.h"

#include <filesystem>

#include "form/main_form.h"

namespace kestrel {
namespace {

bool HasExtension(const std::string& path, const char* extension) {
  return std::filesystem::path(path).extension().string() == extension;
}

// Loaders store empty items as one space; the page table keeps them empty.
void EmptySingleSpaceCells(Grid& table) {
  for (int row = 0; row < table.RowCount(); ++row) {
    for (int column = 0; column < table.ColumnCount(); ++column) {
      if (table.Cell(column, row) == " ") table.SetCell(column, row, "");
    }
  }
}

constexpr const char* kProjectFilter = "KestrelPageWorkファイル|*.kpw;*.kps";

}  // namespace

ProjectFiles::ProjectFiles(MainForm& form) : f(form) {}

void ProjectFiles::SaveClick() {}
void ProjectFiles::SaveAsClick() {}
void ProjectFiles::ExitClick() {
  CloseExe();
  f.exitRequested = true;
}
void ProjectFiles::LoadData() {
  const auto chosen =
      f.platform.ShowOpenDialog({kProjectFilter, OpenKPWDataDialogFileName, f.programFolder});
  if (!chosen) return;
  OpenKPWDataDialogFileName = *chosen;
  f.materialTab.StopPreviewPlayer();
  HasExtension(OpenKPWDataDialogFileName, ".kps") ? LoadKPSData() : LoadKPWData();
  EmptySingleSpaceCells(f.mainDataGrid);
  f.SetMainSheet();
  f.editor.SetMainDataToEdit();
}

Status ProjectFiles::DropData() {
  const Status status =
      HasExtension(OpenKPWDataDialogFileName, ".kps") ? LoadKPSData() : LoadKPWData();
  EmptySingleSpaceCells(f.mainDataGrid);
  f.editor.SetMainDataToEdit();
  return status;
}
void ProjectFiles::SaveData() {}
void ProjectFiles::ClobberData() {}
void ProjectFiles::CloseExe() {}

}  // namespace kestrel
