// Reading and writing the project save file through the form.
#include "form/main_form.h"

namespace kestrel {

std::vector<std::string> ProjectFiles::ComposeProjectLines() { return {}; }
void ProjectFiles::RestoreAfterCompose() {}
Status ProjectFiles::LoadKPSData() { return Status::Fail("not available"); }

}  // namespace kestrel
