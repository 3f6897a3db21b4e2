// Reading and writing the project save file through the form.
#include <algorithm>

#include "form/main_form.h"
#include "project/save_file.h"
#include "text/files.h"
#include "text/numbers.h"
#include "text/sjis.h"

namespace kestrel {

// The lines are composed straight from the tables; only the header cells
// (magic and row count) are written into the page table, where they stay
// until the next save or load.
std::vector<std::string> ProjectFiles::ComposeProjectLines() {
  Grid& t = f.mainDataGrid;
  savedRowCount_ = t.RowCount();
  t.SetCell(col::kMagic, 0, std::string(kProjectMagic));
  t.SetCell(col::kSavedRowCount, 0, IntToText(savedRowCount_));
  return ComposeProjectFileLines(t, f.materials);
}

Result<std::string> ProjectFiles::ComposeProjectFile() {
  Grid& t = f.mainDataGrid;
  savedRowCount_ = t.RowCount();
  t.SetCell(col::kMagic, 0, std::string(kProjectMagic));
  t.SetCell(col::kSavedRowCount, 0, IntToText(savedRowCount_));
  return ComposeProjectFileBytes(t, f.materials);
}

void ProjectFiles::RestoreAfterCompose() {
  Grid& t = f.mainDataGrid;
  for (int row = 0; row < t.RowCount(); ++row) {
    for (int c = col::kSaveCharaName; c <= col::kSaveSeFile; ++c) {
      if (!t.Cell(c, row).empty()) t.SetCell(c, row, "");
    }
  }
  if (savedRowCount_ >= 2 && t.RowCount() != savedRowCount_) t.SetRowCount(savedRowCount_);
}

Status ProjectFiles::LoadKPSData() {
  f.ResetData();
  // The box shows the one fixed text; the failure also carries the reason
  // (the command-line tool prints it).
  const auto refuse = [this](const std::string& failure) {
    f.platform.ShowMessage(std::string(kUnreadableProjectMessage), MessageIcon::Error,
                           MessageButtons::Ok);
    return Status::Fail(failure);
  };
  const auto because = [](const std::string& reason) {
    return std::string(kUnreadableProjectMessage) + "\r\n" + reason;
  };
  const std::string& path = OpenKPWDataDialogFileName;
  std::string text;
  {
    // The file's bytes are dropped as soon as they are decoded.
    const auto bytes = ReadFileBytes(path);
    if (!bytes) return refuse(because(bytes.error));
    auto decoded = DecodeCp932(*bytes);
    if (!decoded) return refuse(because("Shift-JIS のテキストではありません: " + path));
    text = std::move(*decoded);
  }
  const auto header = ReadProjectFile(text, f.mainDataGrid, f.materials);
  if (!header) return refuse(header.error);

  f.currentFileName = path;
  FillMaterialChoices(f.editor.BGPCombo, f.BGPMaterialGrid, col::kMaterialName);
  FillMaterialChoices(f.editor.BGMCombo, f.BGMMaterialGrid, col::kMaterialName);
  FillMaterialChoices(f.editor.SECombo, f.SEMaterialGrid, col::kMaterialName);
  f.materialTab.RefreshViews();
  f.currentRow = 1;
  f.pageTopRow = 1;
  const int items = static_cast<int>(f.options.loadRadioGroup.Items().size());
  f.options.loadRadioGroup.SetItemIndex(std::clamp(header->loadCheck, 0, std::max(items - 1, 0)));
  return Status::Ok();
}

}  // namespace kestrel
