// Decoding pictures with libjpeg and libpng.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "imaging/picture.h"
#include "support/temp_folder.h"

namespace kestrel {
namespace {

std::string EncodePng(int w, int h, const std::vector<unsigned char>& rgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
  out.resize(size);
  return out;
}

std::string EncodeJpeg(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = w;
  info.image_height = h;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(w * 3);
  for (int x = 0; x < w; ++x) {
    row[x * 3] = r;
    row[x * 3 + 1] = g;
    row[x * 3 + 2] = b;
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

TEST(Picture, DecodesPngWithAlpha) {
  const std::vector<unsigned char> rgba = {255, 0, 0,   255, 0,  255, 0,  128,
                                           0,   0, 255, 0,   10, 20,  30, 40};
  const auto picture = DecodePicture(EncodePng(2, 2, rgba));
  ASSERT_TRUE(picture) << picture.error;
  EXPECT_EQ(picture->width, 2);
  EXPECT_EQ(picture->height, 2);
  EXPECT_EQ(picture->rgba, rgba);
}

TEST(Picture, DecodesJpegToRgba) {
  const auto picture = DecodePicture(EncodeJpeg(16, 8, 200, 40, 10));
  ASSERT_TRUE(picture) << picture.error;
  EXPECT_EQ(picture->width, 16);
  EXPECT_EQ(picture->height, 8);
  ASSERT_EQ(picture->rgba.size(), 16u * 8 * 4);
  EXPECT_NEAR(picture->rgba[0], 200, 4);
  EXPECT_NEAR(picture->rgba[1], 40, 4);
  EXPECT_NEAR(picture->rgba[2], 10, 4);
  EXPECT_EQ(picture->rgba[3], 255);
}

TEST(Picture, RefusesBrokenAndMissingFilesCleanly) {
  const std::string png = EncodePng(4, 4, std::vector<unsigned char>(64, 7));
  const std::string jpeg = EncodeJpeg(8, 8, 1, 2, 3);
  for (const std::string& bad :
       {std::string(), std::string("not a picture"), png.substr(0, png.size() / 2),
        jpeg.substr(0, 40), std::string("\xFF\xD8\xFF\xE0garbage", 12)}) {
    EXPECT_FALSE(DecodePicture(bad));
  }
  testing::TempFolder folder;
  EXPECT_FALSE(DecodePictureFile(folder / "missing.png"));
  folder.Write("bad.jpg", "\xFF\xD8 not really");
  const auto result = DecodePictureFile(folder / "bad.jpg");
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("bad.jpg"), std::string::npos);
}

// A PNG whose header claims the given size, with a tiny image stream.
std::string PngClaiming(unsigned width, unsigned height) {
  const auto be32 = [](unsigned v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  const auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
    return be32(static_cast<unsigned>(data.size())) + body + be32(static_cast<unsigned>(crc));
  };
  const std::string ihdr = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
         chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
}

// A JPEG whose frame header claims the given size.
std::string JpegClaiming(unsigned width, unsigned height) {
  std::string jpeg = EncodeJpeg(8, 8, 1, 2, 3);
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    const auto c = static_cast<unsigned char>(jpeg[i + 1]);
    if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (c == 0xC0 || c == 0xC2)) {
      jpeg[i + 5] = static_cast<char>(height >> 8);
      jpeg[i + 6] = static_cast<char>(height);
      jpeg[i + 7] = static_cast<char>(width >> 8);
      jpeg[i + 8] = static_cast<char>(width);
      break;
    }
  }
  return jpeg;
}

// A header may claim any size; a picture too large to hold is refused
// before any memory is taken for it.
TEST(Picture, RefusesPicturesTooLargeToHold) {
  for (const std::string& huge :
       {PngClaiming(1000000, 1000000), PngClaiming(60000, 60000), JpegClaiming(65500, 65500)}) {
    const auto result = DecodePicture(huge);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
  }
  EXPECT_TRUE(DecodePicture(JpegClaiming(8, 8)));
}

}  // namespace
}  // namespace kestrel
