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
  // Read inside a ProjectReading of the caller: nothing here is journaled.
  f.ResetData();
  // The box shows the one fixed text; the failure also carries the reason
  // (the command-line tool prints it).
  const auto refuse = [this](ErrorCode code, const std::string& failure, bool tellWhy = false) {
    f.platform.ShowMessage(tellWhy ? failure : std::string(kUnreadableProjectMessage),
                           MessageIcon::Error, MessageButtons::Ok);
    return Status::Fail(code, failure);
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
    if (!bytes) return refuse(ErrorCode::kUnreadable, because(bytes.error), true);
    header = ReadProjectFileBytes(*bytes, f.mainDataGrid, f.materials);
  }
  if (!header) {
    if (header.code == ErrorCode::kNotShiftJis) {
      return refuse(header.code, header.error + ": " + path);
    }
    return refuse(header.code, header.error);
  }
  // The magic and the row count are items of the file, not of the project:
  // a saved project and the same project loaded again are equal.
  f.mainDataGrid.SetCell(col::kMagic, 0, "");
  f.mainDataGrid.SetCell(col::kSavedRowCount, 0, "");

  f.currentFileName = path;
  for (MaterialKind kind : {MaterialKind::Bgp, MaterialKind::Bgm, MaterialKind::Se}) {
    f.editor.RefillChoices(kind);
  }
  f.materialTab.RefreshViews();
  f.currentRow = 1;
  f.pageTopRow = 1;
  return Status::Ok();
}

}  // namespace kestrel
