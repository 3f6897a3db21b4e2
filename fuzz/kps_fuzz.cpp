// The .kps project file, opened through the form.
#include "open_project.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrel::fuzz::FuzzOpenProject(kestrel::fuzz::Bytes(data, size), ".kps");
  return 0;
}
