// Opening a legacy project through the form, and installing a project that
// was read.
#include "ui/main_model.h"

namespace kestrel {

// The file is parsed completely before the project is touched.
Result<ProjectFiles::ReadProject> ProjectFiles::ReadKPWFile(const std::string& path) const {
  auto read = ReadLegacyFile(path);
  if (!read) ShowOpenRefusal(path, read.AsStatus());
  return read;
}

void ProjectFiles::Install(ReadProject read) {
  SettleReadProject(read);
  // Inside a ProjectReading of the caller the tables are not watched, so
  // the read ones move in whole; nothing here is journaled.
  f.ResetData();
  f.project.EditPage() = std::move(read.pages);
  for (MaterialKind kind : kMaterialKinds) {
    f.project.EditMaterials().Of(kind) = std::move(read.materials.Of(kind));
  }
  f.materialTab.RefillAllChoices();
  f.materialTab.RefreshViews();
  f.project.SetCursor({});
  f.currentFileName = std::move(read.fileName);
}

}  // namespace kestrel
