// Decoded pictures for the image boxes: JPEG through libjpeg, PNG through
// libpng, both straight to 8-bit RGBA. Files are outside input: a header
// that promises more pixels than the file can hold is refused before the
// picture is allocated, and PNG's ancillary chunks (texts, colour profiles,
// gamma) are skipped unread, so the samples are shown as stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/result.h"

namespace kestrel {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

// Decodes a JPEG or PNG file, chosen by its first bytes, not its name.
Result<Picture> DecodePictureFile(const std::string& path);
Result<Picture> DecodePicture(const std::string& bytes);

}  // namespace kestrel
