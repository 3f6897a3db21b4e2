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

void ProjectFiles::ShowOpenRefusal(const std::string& path, const std::string& failure) const {
  const std::string fixed(kUnreadableProjectMessage);
  std::string reason = failure;
  if (reason.rfind(fixed, 0) == 0) reason.erase(0, fixed.size());
  while (!reason.empty() && (reason.front() == '\r' || reason.front() == '\n')) reason.erase(0, 1);
  // The reader's reason may name the file already.
  if (const size_t at = reason.rfind(": " + path); at != std::string::npos && at + 2 + path.size() == reason.size()) {
    reason.erase(at);
  }
  f.platform.ShowMessage(fixed + "\r\n" + path + (reason.empty() ? "" : "\r\n" + reason),
                         MessageIcon::Error, MessageButtons::Ok);
}

Result<ProjectFiles::ReadProject> ProjectFiles::ReadKPSFile(const std::string& path) const {
  using Read = Result<ReadProject>;
  // The box and the failure (which the command-line tool prints) carry the
  // reason.
  const auto refuse = [this, &path](ErrorCode code, const std::string& failure) {
    ShowOpenRefusal(path, failure);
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
  if (fileError) return refuse(ErrorCode::kUnreadable, because(header.error));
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
