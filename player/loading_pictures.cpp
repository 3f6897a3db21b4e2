// Makes the player's default loading pictures img/loading.jpg and
// img/load_complete.jpg in a program folder. A picture that is already there
// is the author's own and is left alone.
//
//   kestrel_loading_pictures IMG_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "app/messages.h"
#include "core/text/files.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Colour {
  double r, g, b;
};

// A calm vertical gradient with a soft lighter band, plus a row of dots
// that reads as "in progress" (loading) or a full bar (complete).
std::vector<std::uint8_t> Draw(Colour top, Colour bottom, bool complete) {
  std::vector<std::uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    const double t = static_cast<double>(y) / (kHeight - 1);
    const double band = std::exp(-std::pow((y - 300.0) / 60.0, 2)) * 0.25;
    for (int x = 0; x < kWidth; ++x) {
      double r = top.r + (bottom.r - top.r) * t + band * 255;
      double g = top.g + (bottom.g - top.g) * t + band * 255;
      double b = top.b + (bottom.b - top.b) * t + band * 255;
      // Eight dots centred on the band; all lit when complete.
      for (int k = 0; k < 8; ++k) {
        const double cx = 320 + (k - 3.5) * 28, cy = 300;
        const double d = std::hypot(x - cx, y - cy);
        if (d < 7) {
          const double lit = complete ? 1.0 : 0.25 + 0.75 * (k % 3 == 0);
          r = g = b = 90 + 165 * lit;
        }
      }
      std::uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      p[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
      p[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
      p[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0, 255.0));
    }
  }
  return rgb;
}

std::string EncodeJpeg(const std::vector<std::uint8_t>& rgb) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 88, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(info.next_scanline) * kWidth * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

bool MakeIfMissing(const std::filesystem::path& file, Colour top, Colour bottom, bool complete) {
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) return true;
  const kestrel::Status written = kestrel::WriteFileAtomic(file.string(), EncodeJpeg(Draw(top, bottom, complete)));
  if (!written.ok()) {
    std::fprintf(stderr, "kestrel_loading_pictures: %s: %s\n", file.string().c_str(),
                 kestrel::Message(written).c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kestrel_loading_pictures IMG_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  bool ok = MakeIfMissing(folder / "loading.jpg", {20, 24, 48}, {4, 4, 12}, false);
  ok = MakeIfMissing(folder / "load_complete.jpg", {16, 44, 52}, {4, 10, 12}, true) && ok;
  return ok ? 0 : 1;
}
