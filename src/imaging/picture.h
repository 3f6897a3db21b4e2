// Decoded pictures for the image boxes: JPEG through libjpeg, PNG through
// libpng, both straight to 8-bit RGBA.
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
