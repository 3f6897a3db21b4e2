// JPEG decoding.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrel::fuzz::FuzzPicture(kestrel::fuzz::Bytes(data, size), "\xFF\xD8");
  return 0;
}
