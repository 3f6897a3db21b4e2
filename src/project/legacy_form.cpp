// Opening a legacy project through the form.
#include "form/main_form.h"

namespace kestrel {

Status ProjectFiles::LoadKPWData() { return Status::Fail("not available"); }

}  // namespace kestrel
