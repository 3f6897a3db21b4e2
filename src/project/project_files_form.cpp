// The file commands.
#include "project/project_files_form.h"

#include "form/main_form.h"

namespace kestrel {

ProjectFiles::ProjectFiles(MainForm& form) : f(form) {}

void ProjectFiles::SaveClick() {}
void ProjectFiles::SaveAsClick() {}
void ProjectFiles::ExitClick() {
  CloseExe();
  f.exitRequested = true;
}
void ProjectFiles::LoadData() {}
void ProjectFiles::DropData() {}
void ProjectFiles::SaveData() {}
void ProjectFiles::ClobberData() {}
void ProjectFiles::CloseExe() {}
Status ProjectFiles::LoadKPSData() { return Status::Fail("not available"); }
Status ProjectFiles::LoadKPWData() { return Status::Fail("not available"); }

}  // namespace kestrel
