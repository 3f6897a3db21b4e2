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
Status ProjectFiles::DropData() { return Status::Fail("not available"); }
void ProjectFiles::SaveData() {}
void ProjectFiles::ClobberData() {}
void ProjectFiles::CloseExe() {}

}  // namespace kestrel
