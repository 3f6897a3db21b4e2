// Decoded pictures for the image boxes: JPEG through libjpeg, PNG through
// libpng, both straight to 8-bit RGBA, or to the words a raster painter
// draws as they are. Files are outside input: a header
// that promises more pixels than the file can hold is refused before the
// picture is allocated, and PNG's ancillary chunks (texts, colour profiles,
// gamma) are skipped unread, so the samples are shown as stored. Beyond
// that every decode runs within a budget of memory and time, so a hostile
// file costs at most the budget. The functions keep no state between calls
// and may run on several threads at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text/result.h"

namespace kestrel {

// How a picture's pixels are laid out, four bytes each, rows top to bottom.
enum class PixelLayout : std::uint8_t {
  kRgba,  // bytes red, green, blue, alpha; colours not multiplied by alpha
  // One 32-bit word in the machine's own byte order, 0xAARRGGBB, colours
  // multiplied by alpha (rounded as Qt's qPremultiply does): what the
  // window paints, so a picture decoded so is shown without a copy.
  kPremultipliedArgb,
};

struct Picture {
  int width = 0;
  int height = 0;
  PixelLayout layout = PixelLayout::kRgba;
  bool opaque = false;  // every alpha is 255 (as decoded; false when unknown)
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

// Whether every alpha of the picture, in either layout, is 255, looked at
// pixel by pixel (a decoded picture says so in `opaque`).
bool EveryPixelOpaque(const Picture& picture);

// What decoding one picture may cost; a picture that needs more is
// refused and its memory given back.
struct PictureBudget {
  // The decoded picture together with the decoder's own working memory (a
  // progressive JPEG keeps every coefficient of the picture).
  std::size_t maxBytes = std::size_t{384} << 20;
  // Time spent decoding, measured from the start of the call.
  std::chrono::milliseconds maxTime{5000};
  // Scans of a progressive JPEG: encoders write about ten, and each scan
  // costs a pass over the whole picture however few bytes it has.
  int maxScans = 100;
};

// The largest picture file that is read at all.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{128} << 20;

// Decodes a JPEG or PNG file, chosen by its first bytes, not its name.
Result<Picture> DecodePictureFile(const std::string& path, const PictureBudget& budget = {},
                                  PixelLayout layout = PixelLayout::kRgba);
Result<Picture> DecodePicture(const std::string& bytes, const PictureBudget& budget = {},
                              PixelLayout layout = PixelLayout::kRgba);

}  // namespace kestrel
