// Reading and writing the project save file through the form.
#include <algorithm>

#include "ui/main_model.h"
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
  if (const size_t at = reason.rfind(": " + path);
      at != std::string::npos && at + 2 + path.size() == reason.size()) {
    reason.erase(at);
  }
  f.platform.ShowMessage(fixed + "\r\n" + path + (reason.empty() ? "" : "\r\n" + reason),
                         MessageIcon::Error, MessageButtons::Ok);
}

Result<ProjectFiles::ReadProject> ProjectFiles::ReadKPSFile(const std::string& path) const {
  // The box and the failure (which the command-line tool prints) carry the
  // reason.
  auto read = ReadSaveFile(path);
  if (!read) ShowOpenRefusal(path, read.error);
  return read;
}

}  // namespace kestrel
