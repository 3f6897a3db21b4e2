// Reading and writing the project save file through the form.
#include <algorithm>

#include "form/main_form.h"
#include "project/save_file.h"
#include "text/files.h"
#include "text/numbers.h"
#include "text/sjis.h"

namespace kestrel {

// The file is composed straight from the tables, the header items (magic
// and row count) included; saving is not an edit, so the tables are left as
// they are.
std::vector<std::string> ProjectFiles::ComposeProjectLines() const {
  return ComposeProjectFileLines(f.mainDataGrid, f.materials);
}

Result<std::string> ProjectFiles::ComposeProjectFile() const {
  return ComposeProjectFileBytes(f.mainDataGrid, f.materials);
}

Status ProjectFiles::LoadKPSData() {
  f.ResetData();
  // Reading is not editing: the history starts afresh once the project is in.
  f.project.Journal().Suspend();
  // The box shows the one fixed text; the failure also carries the reason
  // (the command-line tool prints it).
  const auto refuse = [this](const std::string& failure, bool tellWhy = false) {
    f.platform.ShowMessage(tellWhy ? failure : std::string(kUnreadableProjectMessage),
                           MessageIcon::Error, MessageButtons::Ok);
    return Status::Fail(failure);
  };
  const auto because = [](const std::string& reason) {
    return std::string(kUnreadableProjectMessage) + "\r\n" + reason;
  };
  const std::string& path = OpenKPWDataDialogFileName;
  Result<ProjectHeader> header = Result<ProjectHeader>::Fail({});
  {
    // Decoded line by line as it is read; the bytes go once it is in.
    const auto bytes = ReadFileBytes(path, kMaxProjectFileBytes);
    // A file that could not be read at all (missing, a FIFO, a device, too
    // large) is named with the reason, so the author can tell it from a
    // broken project.
    if (!bytes) return refuse(because(bytes.error), true);
    header = ReadProjectFileBytes(*bytes, f.mainDataGrid, f.materials);
  }
  if (!header) {
    if (header.error == because(std::string(kNotShiftJisReason))) {
      return refuse(header.error + ": " + path);
    }
    return refuse(header.error);
  }
  // The magic and the row count are items of the file, not of the project:
  // a saved project and the same project loaded again are equal.
  f.mainDataGrid.SetCell(col::kMagic, 0, "");
  f.mainDataGrid.SetCell(col::kSavedRowCount, 0, "");

  f.currentFileName = path;
  FillMaterialChoices(f.editor.BGPCombo, f.BGPMaterialGrid, col::kMaterialName);
  FillMaterialChoices(f.editor.BGMCombo, f.BGMMaterialGrid, col::kMaterialName);
  FillMaterialChoices(f.editor.SECombo, f.SEMaterialGrid, col::kMaterialName);
  f.materialTab.RefreshViews();
  f.currentRow = 1;
  f.pageTopRow = 1;
  return Status::Ok();
}

}  // namespace kestrel
