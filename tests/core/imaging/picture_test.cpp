// Decoding pictures with libjpeg and libpng.
// Left out of the Windows build (tests/CMakeLists.txt): it decodes in a fork()ed child under a
// memory limit (setrlimit).
#include <gtest/gtest.h>

#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "app/messages.h"
#include "core/imaging/picture.h"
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

using JpegTuning = std::function<void(jpeg_compress_struct&)>;

// A JPEG written by libjpeg: `components` 1 (grey) or 3 (RGB), row y filled
// by `fill`, the coding chosen by `tune` after the defaults.
std::string EncodeJpegWith(int w, int h, int components,
                           const std::function<void(std::vector<unsigned char>&, int)>& fill,
                           const JpegTuning& tune) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = w;
  info.image_height = h;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  tune(info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * components);
  while (info.next_scanline < info.image_height) {
    fill(row, static_cast<int>(info.next_scanline));
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

std::string EncodeJpeg(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  return EncodeJpegWith(
      w, h, 3,
      [&](std::vector<unsigned char>& row, int) {
        for (size_t x = 0; x < row.size(); x += 3) {
          row[x] = r;
          row[x + 1] = g;
          row[x + 2] = b;
        }
      },
      [](jpeg_compress_struct& info) { jpeg_set_quality(&info, 95, TRUE); });
}

// A flat grey square JPEG; `tune` sets the coding (progression, tables,
// restart markers) after the defaults.
std::string EncodeGreyJpeg(int side, unsigned char value, const JpegTuning& tune) {
  return EncodeJpegWith(
      side, side, 1, [&](std::vector<unsigned char>& row, int) { row.assign(row.size(), value); },
      tune);
}

// A PNG of any colour type, depth and interlacing, written with libpng's
// classic API; `rows` are the packed rows at the file's own depth.
struct PngKind {
  const char* what;
  int colour;
  int depth;
  bool interlaced;
  std::vector<std::vector<unsigned char>> rows;
  std::vector<png_color> palette;
  std::vector<unsigned char> trns;      // palette alpha, or one gray / RGB value (16-bit items)
  std::vector<unsigned char> expected;  // RGBA, 2 pixels a row
};

void AppendPngBytes(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

std::string EncodePngKind(const PngKind& kind) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendPngBytes, nullptr);
  png_set_IHDR(png, info, 2, static_cast<png_uint_32>(kind.rows.size()), kind.depth, kind.colour,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!kind.palette.empty()) {
    png_set_PLTE(png, info, kind.palette.data(), static_cast<int>(kind.palette.size()));
  }
  png_color_16 value{};
  if (!kind.trns.empty()) {
    if (kind.colour == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, kind.trns.data(), static_cast<int>(kind.trns.size()), nullptr);
    } else {
      value.gray = kind.trns[0];
      value.red = kind.trns[0];
      value.green = kind.trns.size() > 1 ? kind.trns[1] : 0;
      value.blue = kind.trns.size() > 2 ? kind.trns[2] : 0;
      png_set_tRNS(png, info, nullptr, 0, &value);
    }
  }
  // A text chunk before the image data, as many tools write one.
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = const_cast<char*>("Comment");
  text.text = const_cast<char*>("made for a test");
  png_set_text(png, info, &text, 1);
  png_write_info(png, info);
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (const auto& row : kind.rows) png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The painted layout holds the same pixels as words 0xAARRGGBB in the
// machine's byte order, colours multiplied by alpha.
void ExpectPaintedLayoutOf(const std::string& bytes, const std::vector<unsigned char>& rgba,
                           const char* what) {
  const auto picture = DecodePicture(bytes, {}, PixelLayout::kPremultipliedArgb);
  ASSERT_TRUE(picture) << what << ": " << Message(picture);
  EXPECT_EQ(picture->layout, PixelLayout::kPremultipliedArgb) << what;
  ASSERT_EQ(picture->pixels.size(), rgba.size()) << what;
  bool opaque = true;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    std::uint32_t word;
    std::memcpy(&word, picture->pixels.data() + i, 4);
    const unsigned a = rgba[i + 3];
    opaque &= a == 255;
    EXPECT_EQ(word >> 24, a) << what << ", pixel " << i / 4;
    for (int c = 0; c < 3; ++c) {
      const unsigned got = (word >> (16 - 8 * c)) & 0xFF;
      const double exact = rgba[i + c] * a / 255.0;
      EXPECT_LE(got, a) << what << ", pixel " << i / 4;
      EXPECT_NEAR(got, exact, 1.0) << what << ", pixel " << i / 4 << ", channel " << c;
    }
  }
  EXPECT_EQ(picture->opaque, opaque) << what;
}

TEST(Picture, DecodesEveryPngKindToRgba) {
  const PngKind kinds[] = {
      {"gray 1 bit",
       PNG_COLOR_TYPE_GRAY,
       1,
       false,
       {{0x80}, {0x40}},
       {},
       {},
       {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
      {"gray 8 bit with a transparent value",
       PNG_COLOR_TYPE_GRAY,
       8,
       false,
       {{10, 20}},
       {},
       {20},
       {10, 10, 10, 255, 20, 20, 20, 0}},
      {"gray and alpha",
       PNG_COLOR_TYPE_GRAY_ALPHA,
       8,
       false,
       {{10, 99, 20, 0}},
       {},
       {},
       {10, 10, 10, 99, 20, 20, 20, 0}},
      {"palette 4 bit with alpha",
       PNG_COLOR_TYPE_PALETTE,
       4,
       false,
       {{0x10}},
       {{1, 2, 3}, {4, 5, 6}},
       {128},
       {4, 5, 6, 255, 1, 2, 3, 128}},
      {"RGB 8 bit",
       PNG_COLOR_TYPE_RGB,
       8,
       false,
       {{1, 2, 3, 4, 5, 6}},
       {},
       {},
       {1, 2, 3, 255, 4, 5, 6, 255}},
      {"RGB 16 bit",
       PNG_COLOR_TYPE_RGB,
       16,
       false,
       {{0xFF, 0xFF, 0, 0, 0x80, 0x80, 0, 0, 0, 0, 0, 0}},
       {},
       {},
       {255, 0, 128, 255, 0, 0, 0, 255}},
      {"RGBA 16 bit",
       PNG_COLOR_TYPE_RGB_ALPHA,
       16,
       false,
       {{0, 0, 0xFF, 0xFF, 0, 0, 0x80, 0x80, 1, 1, 2, 2, 3, 3, 4, 4}},
       {},
       {},
       {0, 255, 0, 128, 1, 2, 3, 4}},
      {"RGBA interlaced",
       PNG_COLOR_TYPE_RGB_ALPHA,
       8,
       true,
       {{1, 2, 3, 4, 5, 6, 7, 8},
        {9, 10, 11, 12, 13, 14, 15, 16},
        {17, 18, 19, 20, 21, 22, 23, 24}},
       {},
       {},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
  };
  for (const PngKind& kind : kinds) {
    const auto picture = DecodePicture(EncodePngKind(kind));
    ASSERT_TRUE(picture) << kind.what << ": " << Message(picture);
    EXPECT_EQ(picture->width, 2) << kind.what;
    EXPECT_EQ(picture->height, static_cast<int>(kind.rows.size())) << kind.what;
    EXPECT_EQ(picture->pixels, kind.expected) << kind.what;
    ExpectPaintedLayoutOf(EncodePngKind(kind), kind.expected, kind.what);
  }
}

TEST(Picture, DecodesPngWithAlpha) {
  const std::vector<unsigned char> rgba = {255, 0, 0,   255, 0,  255, 0,  128,
                                           0,   0, 255, 0,   10, 20,  30, 40};
  const auto picture = DecodePicture(EncodePng(2, 2, rgba));
  ASSERT_TRUE(picture) << Message(picture);
  EXPECT_EQ(picture->width, 2);
  EXPECT_EQ(picture->height, 2);
  EXPECT_EQ(picture->pixels, rgba);
  EXPECT_FALSE(picture->opaque);
  ExpectPaintedLayoutOf(EncodePng(2, 2, rgba), rgba, "RGBA");
}

TEST(Picture, DecodesJpegToRgba) {
  const auto picture = DecodePicture(EncodeJpeg(16, 8, 200, 40, 10));
  ASSERT_TRUE(picture) << Message(picture);
  EXPECT_EQ(picture->width, 16);
  EXPECT_EQ(picture->height, 8);
  ASSERT_EQ(picture->pixels.size(), 16u * 8 * 4);
  EXPECT_NEAR(picture->pixels[0], 200, 4);
  EXPECT_NEAR(picture->pixels[1], 40, 4);
  EXPECT_NEAR(picture->pixels[2], 10, 4);
  EXPECT_EQ(picture->pixels[3], 255);
  EXPECT_TRUE(picture->opaque);
  ExpectPaintedLayoutOf(EncodeJpeg(16, 8, 200, 40, 10), picture->pixels, "JPEG");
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
  EXPECT_NE(Message(result).find("bad.jpg"), std::string::npos);
}

// A PNG whose header claims the given size, with a tiny image stream.
// A PNG of the given header (8-bit RGBA unless told) and image stream.
std::string Be32(unsigned v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 8), static_cast<char>(v)};
}

// One PNG chunk: length, type, data and CRC.
std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
  return Be32(static_cast<unsigned>(data.size())) + body + Be32(static_cast<unsigned>(crc));
}

// zlib's strongest compression of `bytes`.
std::string Deflated(const std::string& bytes) {
  std::string stream(compressBound(bytes.size()), '\0');
  uLongf size = stream.size();
  compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
            reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 9);
  stream.resize(size);
  return stream;
}

std::string PngOf(unsigned width, unsigned height, const std::string& stream,
                  const std::string& depthAndColour = std::string("\x08\x06", 2)) {
  const std::string ihdr =
      Be32(width) + Be32(height) + depthAndColour + std::string("\x00\x00\x00", 3);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) +
         PngChunk("IDAT", stream) + PngChunk("IEND", "");
}

// A PNG whose header claims the given size, with a tiny image stream.
std::string PngClaiming(unsigned width, unsigned height) {
  return PngOf(width, height, std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
}

// A JPEG whose frame header claims the given size.
std::string JpegClaiming(unsigned width, unsigned height,
                         std::string jpeg = EncodeJpeg(8, 8, 1, 2, 3)) {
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

// A header may claim any size; a picture too large to hold, or far larger
// than its file can hold, is refused before any memory is taken for it.
TEST(Picture, RefusesPicturesTooLargeToHold) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"PNG of 10^12 pixels", PngClaiming(1000000, 1000000)},
      {"PNG of 3.6 gigapixels", PngClaiming(60000, 60000)},
      {"PNG of 32 megapixels in a few bytes", PngClaiming(8192, 4096)},
      {"JPEG of 4 gigapixels", JpegClaiming(65500, 65500)},
      {"truncated JPEG claiming 8192 x 8192", JpegClaiming(8192, 8192)},
  };
  for (const Case& c : cases) {
    const auto result = DecodePicture(c.bytes);
    EXPECT_FALSE(result) << c.what;
    EXPECT_FALSE(Message(result).empty()) << c.what;
  }
  EXPECT_TRUE(DecodePicture(JpegClaiming(8, 8)));
}

// The plausibility checks refuse only what no encoder can write: a flat
// picture squeezed as far as the formats allow still decodes.
TEST(Picture, AcceptsPicturesCompressedAsFarAsTheFormatsAllow) {
  // 2048 x 2048 black pixels at one bit each: zlib packs the rows about
  // 1000 to 1.
  const std::string rows(2048 * (1 + 2048 / 8), '\0');
  const std::string png = PngOf(2048, 2048, Deflated(rows), std::string("\x01\x00", 2));
  ASSERT_LT(png.size(), rows.size() / 800);
  const auto picture = DecodePicture(png);
  ASSERT_TRUE(picture) << Message(picture);
  EXPECT_EQ(picture->pixels[0], 0);
  EXPECT_EQ(picture->pixels[3], 255);

  // A flat grey JPEG of 2048 x 2048, progressive with optimised tables.
  const std::string jpeg = EncodeGreyJpeg(2048, 128, [](jpeg_compress_struct& info) {
    info.optimize_coding = TRUE;
    jpeg_simple_progression(&info);
  });
  const auto grey = DecodePicture(jpeg);
  ASSERT_TRUE(grey) << Message(grey) << " (" << jpeg.size() << " bytes)";
  EXPECT_EQ(grey->width, 2048);
  EXPECT_NEAR(grey->pixels[0], 128, 2);
}

// The growth of the peak memory of a child process while it runs `work`, in
// kilobytes; the test's own memory does not count.
long PeakMemoryGrowthKb(const std::function<void()>& work) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    rusage before{};
    rusage after{};
    ::getrusage(RUSAGE_SELF, &before);
    work();
    ::getrusage(RUSAGE_SELF, &after);
    const long growth = after.ru_maxrss - before.ru_maxrss;
    const ssize_t ignored = ::write(pipeFds[1], &growth, sizeof growth);
    (void)ignored;
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  long growth = -1;
  if (::read(pipeFds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return growth;
}

// A 1 x 1 picture followed by the start of an ancillary chunk that declares
// almost 2 GiB: 44 bytes in all.
std::string PngWithHugeChunk(const std::string& type) {
  const std::string small = PngClaiming(1, 1);
  const std::string signatureAndHeader = small.substr(0, 8 + 25);
  return signatureAndHeader + std::string("\x7F\xFF\xFF\xF0", 4) + type + "abc";
}

TEST(Picture, AChunkThatDeclaresGigabytesCostsNoMemory) {
  for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "iCCP", "eXIf"}) {
    const std::string png = PngWithHugeChunk(type);
    ASSERT_EQ(png.size(), 44u);
    const long growth = PeakMemoryGrowthKb([&] { (void)DecodePicture(png); });
    ASSERT_GE(growth, 0) << type;
    EXPECT_LT(growth, 64 * 1024) << type << ": peak memory grew by " << growth << " kB";
    EXPECT_FALSE(DecodePicture(png)) << type;
  }
}
// A progressive JPEG of a colour gradient.
std::string EncodeProgressiveJpeg(int w, int h) {
  return EncodeJpegWith(
      w, h, 3,
      [](std::vector<unsigned char>& row, int y) {
        for (size_t x = 0; x < row.size() / 3; ++x) {
          row[x * 3] = static_cast<unsigned char>(x);
          row[x * 3 + 1] = static_cast<unsigned char>(y);
          row[x * 3 + 2] = 90;
        }
      },
      [](jpeg_compress_struct& info) { jpeg_simple_progression(&info); });
}

// The JPEG with its last scan (header and data) repeated `times` more times:
// each copy costs the decoder a pass over the picture for a few bytes.
std::string WithRepeatedLastScan(const std::string& jpeg, int times) {
  const size_t lastScan = jpeg.rfind("\xFF\xDA");
  const size_t end = jpeg.rfind("\xFF\xD9");
  std::string out = jpeg.substr(0, end);
  const std::string scan = jpeg.substr(lastScan, end - lastScan);
  for (int i = 0; i < times; ++i) out += scan;
  return out + "\xFF\xD9";
}

// The JPEG with comment segments of `bytes` bytes in all after its start.
std::string WithComments(const std::string& jpeg, size_t bytes) {
  std::string comments;
  while (bytes > 0) {
    const size_t body = std::min<size_t>(bytes, 65533);
    comments += std::string("\xFF\xFE", 2);
    comments += static_cast<char>((body + 2) >> 8);
    comments += static_cast<char>((body + 2) & 0xFF);
    comments += std::string(body, 'c');
    bytes -= body;
  }
  return jpeg.substr(0, 2) + comments + jpeg.substr(2);
}

// Pictures made to cost far more than their bytes: refused before the
// memory is taken, or stopped by the budget.
TEST(Picture, DecodeBombsAreRefusedCheaply) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A JPEG claiming 4096 x 8192 whose bytes are mostly comments: as many
  // bytes as one bit per MCU would need, but none of them image data, and a
  // picture that would fit the memory budget.
  const std::string padded =
      JpegClaiming(4096, 8192, WithComments(EncodeProgressiveJpeg(8, 8), 200 * 1024));
  // A PNG claiming 8192 x 8192 at one bit a pixel, with a private chunk as
  // large as the image stream would need and two rows of image data.
  std::string png =
      PngOf(8192, 8192, Deflated(std::string(2 * (1 + 8192 / 8), '\0')), std::string("\x01\x00", 2));
  png.insert(8 + 25, PngChunk("prVt", std::string(9 * 1024, 'p')));
  const Case cases[] = {
      {"JPEG padded with comments", padded},
      {"PNG padded with a private chunk", png},
  };
  for (const Case& c : cases) {
    const long growth = PeakMemoryGrowthKb([&] { (void)DecodePicture(c.bytes); });
    ASSERT_GE(growth, 0) << c.what;
    EXPECT_LT(growth, 32 * 1024) << c.what << ": peak memory grew by " << growth << " kB";
    EXPECT_FALSE(DecodePicture(c.bytes)) << c.what;
  }
}

TEST(Picture, AJpegOfEndlessScansIsStoppedAtTheScanLimit) {
  const std::string jpeg = EncodeProgressiveJpeg(64, 64);
  ASSERT_TRUE(DecodePicture(jpeg));
  // A few repeated scans are harmless and still decode.
  const auto some = DecodePicture(WithRepeatedLastScan(jpeg, 20));
  EXPECT_TRUE(some) << Message(some);
  const auto endless = DecodePicture(WithRepeatedLastScan(jpeg, 300));
  ASSERT_FALSE(endless);
  EXPECT_NE(Message(endless).find("スキャンが多すぎ"), std::string::npos) << Message(endless);
}

// The budget covers the decoder's own memory: a progressive picture keeps
// every coefficient of the picture besides the decoded pixels.
TEST(Picture, TheBudgetBoundsMemoryAndTime) {
  const std::string progressive = EncodeProgressiveJpeg(512, 512);
  const std::string baseline = EncodeJpeg(512, 512, 9, 9, 9);
  const std::string png = EncodePng(512, 512, std::vector<unsigned char>(512 * 512 * 4, 7));
  PictureBudget small;
  small.maxBytes = 3u << 19;  // the pixels (1 MiB) fit, the coefficients (768 KB) do not
  EXPECT_TRUE(DecodePicture(baseline, small));
  EXPECT_TRUE(DecodePicture(png, small));
  const auto refused = DecodePicture(progressive, small);
  ASSERT_FALSE(refused);
  EXPECT_NE(Message(refused).find("大きすぎ"), std::string::npos) << Message(refused);
  EXPECT_TRUE(DecodePicture(progressive));
  small.maxBytes = 1u << 20;  // not even the pixels
  for (const std::string* bytes : {&baseline, &png}) {
    const auto result = DecodePicture(*bytes, small);
    ASSERT_FALSE(result);
    EXPECT_NE(Message(result).find("大きすぎ"), std::string::npos) << Message(result);
  }

  PictureBudget spent;
  spent.maxTime = std::chrono::milliseconds(0);
  for (const std::string* bytes : {&progressive, &baseline, &png}) {
    const auto result = DecodePicture(*bytes, spent);
    ASSERT_FALSE(result);
    EXPECT_NE(Message(result).find("時間がかかりすぎる"), std::string::npos) << Message(result);
  }
}

// Restart markers sit inside the image data and count as no data of their
// own; a baseline picture that uses them still decodes.
TEST(Picture, AcceptsJpegWithRestartMarkers) {
  const std::string jpeg = EncodeGreyJpeg(1024, 200, [](jpeg_compress_struct& info) {
    info.optimize_coding = TRUE;
    info.restart_interval = 1;
  });
  const auto picture = DecodePicture(jpeg);
  ASSERT_TRUE(picture) << Message(picture) << " (" << jpeg.size() << " bytes)";
  EXPECT_NEAR(picture->pixels[0], 200, 2);
}

// Decoding keeps no state between calls: threads decoding at once get what
// one alone gets.
TEST(Picture, DecodesOnSeveralThreadsAtOnce) {
  const std::string inputs[] = {EncodeProgressiveJpeg(200, 120),
                                EncodePng(64, 64, std::vector<unsigned char>(64 * 64 * 4, 42)),
                                EncodeJpeg(100, 50, 3, 4, 5),
                                WithRepeatedLastScan(EncodeProgressiveJpeg(32, 32), 300)};
  std::vector<Result<Picture>> alone;
  for (const std::string& bytes : inputs) alone.push_back(DecodePicture(bytes));
  std::vector<std::thread> threads;
  std::vector<int> mismatches(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 10; ++round) {
        for (size_t i = 0; i < std::size(inputs); ++i) {
          const auto result = DecodePicture(inputs[i]);
          if (result.ok() != alone[i].ok() || Message(result) != Message(alone[i]) ||
              (result && result->pixels != alone[i]->pixels)) {
            ++mismatches[t];
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace kestrel
