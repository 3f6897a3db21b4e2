// Reading and writing the project save file through the form.
#include <algorithm>

#include "ui/main_form.h"
#include "core/project/save_file.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/sjis.h"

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

Result<ProjectFiles::ReadProject> ProjectFiles::ReadKPSFile(const std::string& path) const {
  using Read = Result<ReadProject>;
  // The box shows the one fixed text; the failure also carries the reason
  // (the command-line tool prints it).
  const auto refuse = [this](ErrorCode code, const std::string& failure, bool tellWhy = false) {
    f.platform.ShowMessage(tellWhy ? failure : std::string(kUnreadableProjectMessage),
                           MessageIcon::Error, MessageButtons::Ok);
    return Read::Fail(code, failure);
  };
  const auto because = [](const std::string& reason) {
    return std::string(kUnreadableProjectMessage) + "\r\n" + reason;
  };
  ReadProject read;
  read.fileName = path;
  // Decoded line by line as the file is read a piece at a time; neither
  // its bytes nor its text are ever held whole.
  bool fileError = false;
  const Result<ProjectHeader> header =
      ReadProjectFileAt(path, read.pages, read.materials, &fileError);
  // A file that could not be read at all (missing, a FIFO, a device, too
  // large) is named with the reason, so the author can tell it from a
  // broken project.
  if (fileError) return refuse(ErrorCode::kUnreadable, because(header.error), true);
  if (!header) {
    if (header.code == ErrorCode::kNotShiftJis) {
      return refuse(header.code, header.error + ": " + path);
    }
    return refuse(header.code, header.error);
  }
  // The magic and the row count are items of the file, not of the project:
  // a saved project and the same project loaded again are equal.
  read.pages.SetCell(col::kMagic, 0, "");
  read.pages.SetCell(col::kSavedRowCount, 0, "");
  return Read::Ok(std::move(read));
}

}  // namespace kestrel
