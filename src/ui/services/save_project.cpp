// Reading and writing the project save file through the form.
#include <algorithm>

#include "ui/main_model.h"
#include "app/messages.h"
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

void ProjectFiles::ShowOpenRefusal(const std::string& path, const Status& failure) const {
  f.platform.ShowMessage(OpenRefusalMessage(failure, path), MessageIcon::Error,
                         MessageButtons::Ok);
}

Result<ProjectFiles::ReadProject> ProjectFiles::ReadKPSFile(const std::string& path) const {
  // The box and the failure (which the command-line tool prints) carry the
  // reason.
  auto read = ReadSaveFile(path);
  if (!read) ShowOpenRefusal(path, read.AsStatus());
  return read;
}

}  // namespace kestrel
