// Writing a project file, and why a save did not happen.
#include "app/project_save.h"

#include "core/text/files.h"

namespace kestrel {

Status WriteComposedProject(const std::string& path, const Result<std::string>& composed) {
  if (!composed) return Status::Fail(ErrorCode::kNotEncodable, {.path = path});
  return WriteFileAtomic(path, *composed);
}

Status OverlongPage(std::string_view page) {
  return Status::Fail(ErrorCode::kOverlongPage, {.name = std::string(page)});
}

Status NotSaved(Status cause) { return Status::Because(ErrorCode::kNotSaved, std::move(cause)); }

}  // namespace kestrel
