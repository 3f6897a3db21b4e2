// JPEG and PNG decoding.
#include "imaging/picture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "text/files.h"

namespace kestrel {
namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// A header may claim any size. Far beyond any stage picture, and the RGBA
// copy must fit in memory: such a file is refused, not allocated.
constexpr unsigned long long kMaxPixels = 64ull * 1024 * 1024;
constexpr const char* kTooLarge = "画像が大きすぎて読み込めません";

bool TooLarge(unsigned long long width, unsigned long long height) {
  return width == 0 || height == 0 || width * height > kMaxPixels;
}

void IgnoreJpegMessage(j_common_ptr) {}

void OnJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(err->jump, 1);
}

// libjpeg reports errors by longjmp back into this function, so it keeps
// no C++ object of its own that changes after setjmp: the picture lives in
// the caller. Returns the message, or nothing when `picture` was filled.
const char* DecodeJpegInto(const std::string& bytes, Picture* picture) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = IgnoreJpegMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return "JPEG 画像を読み込めません";
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (TooLarge(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return kTooLarge;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  picture->width = static_cast<int>(info.output_width);
  picture->height = static_cast<int>(info.output_height);
  picture->rgba.resize(static_cast<size_t>(picture->width) * picture->height * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row =
        picture->rgba.data() + static_cast<size_t>(info.output_scanline) * picture->width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return nullptr;
}

Result<Picture> DecodeJpeg(const std::string& bytes) {
  Picture picture;
  if (const char* error = DecodeJpegInto(bytes, &picture)) return Result<Picture>::Fail(error);
  return Result<Picture>::Ok(std::move(picture));
}

Result<Picture> DecodePng(const std::string& bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return Result<Picture>::Fail("PNG 画像を読み込めません");
  }
  if (TooLarge(image.width, image.height)) {
    png_image_free(&image);
    return Result<Picture>::Fail(kTooLarge);
  }
  image.format = PNG_FORMAT_RGBA;
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return Result<Picture>::Fail("PNG 画像を読み込めません");
  }
  return Result<Picture>::Ok(std::move(picture));
}

}  // namespace

Result<Picture> DecodePicture(const std::string& bytes) {
  static const unsigned char kPng[] = {0x89, 'P', 'N', 'G'};
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPng, 4) == 0) return DecodePng(bytes);
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8) {
    return DecodeJpeg(bytes);
  }
  return Result<Picture>::Fail("JPEG でも PNG でもない画像です");
}

Result<Picture> DecodePictureFile(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return Result<Picture>::Fail(bytes.error);
  auto picture = DecodePicture(*bytes);
  if (!picture) return Result<Picture>::Fail(picture.error + ": " + path);
  return picture;
}

}  // namespace kestrel
