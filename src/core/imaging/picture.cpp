// JPEG and PNG decoding.
#include "core/imaging/picture.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "core/text/files.h"

namespace kestrel {
namespace {

// A header may claim any size. Far beyond any stage picture, and the RGBA
// copy must fit in memory: such a file is refused, not allocated.
constexpr unsigned long long kMaxPixels = 64ull * 1024 * 1024;
constexpr ErrorCode kTooLarge = ErrorCode::kPictureTooLarge;
constexpr ErrorCode kJpegUnreadable = ErrorCode::kJpegUnreadable;
constexpr ErrorCode kPngUnreadable = ErrorCode::kPngUnreadable;
constexpr ErrorCode kTooSlow = ErrorCode::kPictureTooSlow;
constexpr ErrorCode kTooManyScans = ErrorCode::kTooManyScans;

bool TooLarge(unsigned long long width, unsigned long long height) {
  return width == 0 || height == 0 || width * height > kMaxPixels;
}

using Clock = std::chrono::steady_clock;

// The budget of one decode and what it has spent; the reason is set when
// the budget stops the decode.
struct Spending {
  const PictureBudget& budget;
  Clock::time_point start = Clock::now();
  ErrorCode stopped = ErrorCode::kNone;

  bool OutOfTime() {
    if (Clock::now() - start < budget.maxTime) return false;
    stopped = kTooSlow;
    return true;
  }
};

struct JpegError {
  jpeg_error_mgr mgr;
  jpeg_progress_mgr progress;
  Spending* spending;
  std::jmp_buf jump;
};

void IgnoreJpegMessage(j_common_ptr) {}

void OnJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(err->jump, 1);
}

// libjpeg calls this between the rows of MCUs it reads, at every scan
// header and at every output row: the points where a decode is stopped.
void WatchJpegProgress(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  Spending& spending = *err->spending;
  const auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
  if (decoder->input_scan_number > spending.budget.maxScans) {
    spending.stopped = kTooManyScans;
  } else if (!spending.OutOfTime()) {
    return;
  }
  std::longjmp(err->jump, 1);
}

// The bytes of entropy-coded data: what follows each scan header up to the
// next marker other than a restart marker. Headers, tables, comments and
// application segments hold no pixels and do not count.
unsigned long long JpegEntropyBytes(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  unsigned long long total = 0;
  size_t i = 2;  // past the start-of-image marker
  while (i + 1 < n) {
    // Bytes between segments are skipped by libjpeg as well.
    if (p[i] != 0xFF || p[i + 1] == 0xFF) {
      ++i;
      continue;
    }
    const unsigned char marker = p[i + 1];
    i += 2;
    if (marker == 0xD9) break;  // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (i + 1 >= n) break;
    const size_t length = (size_t{p[i]} << 8) | p[i + 1];
    i += length;
    if (marker != 0xDA) continue;
    while (i < n) {
      if (p[i] != 0xFF) {
        ++total;
        ++i;
      } else if (i + 1 >= n) {
        break;
      } else if (p[i + 1] == 0x00) {  // a stuffed 0xFF data byte
        ++total;
        i += 2;
      } else if (p[i + 1] >= 0xD0 && p[i + 1] <= 0xD7) {
        i += 2;
      } else if (p[i + 1] == 0xFF) {  // fill before a marker
        ++i;
      } else {
        break;
      }
    }
  }
  return total;
}

// Huffman coding spends at least one bit on every block of a scan that
// holds DC coefficients, so the entropy-coded data has at least one bit per
// MCU. A file with less promises pixels it cannot hold (a truncated file,
// or one padded with comments, whose header claims a huge picture).
// Arithmetic coding has no such floor.
bool JpegTooShortForItsPicture(const jpeg_decompress_struct& info, const std::string& bytes) {
  if (info.arith_code || info.max_h_samp_factor <= 0 || info.max_v_samp_factor <= 0) return false;
  const unsigned long long mcuWidth = 8ull * info.max_h_samp_factor;
  const unsigned long long mcuHeight = 8ull * info.max_v_samp_factor;
  const unsigned long long mcus = ((info.image_width + mcuWidth - 1) / mcuWidth) *
                                  ((info.image_height + mcuHeight - 1) / mcuHeight);
  return JpegEntropyBytes(bytes) * 8ull < mcus;
}

// libjpeg reports errors by longjmp back into this function, so it keeps
// no C++ object of its own that changes after setjmp: the picture lives in
// the caller. Returns why not, or kNone when `picture` was filled.
ErrorCode DecodeJpegInto(const std::string& bytes, Spending* spending, PixelLayout layout,
                           Picture* picture) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = IgnoreJpegMessage;
  err.progress = {};
  err.progress.progress_monitor = WatchJpegProgress;
  err.spending = spending;
  if (setjmp(err.jump)) {
    // The memory limit shows as a missing backing store (libjpeg's way of
    // spilling what does not fit).
    const int code = err.mgr.msg_code;
    jpeg_destroy_decompress(&info);
    if (spending->stopped != ErrorCode::kNone) return spending->stopped;
    return code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY ? kTooLarge
                                                                        : kJpegUnreadable;
  }
  jpeg_create_decompress(&info);
  info.progress = &err.progress;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  const unsigned long long outputBytes = 4ull * info.image_width * info.image_height;
  const ErrorCode refusal = TooLarge(info.image_width, info.image_height) ||
                                    outputBytes >= spending->budget.maxBytes
                                ? kTooLarge
                            : JpegTooShortForItsPicture(info, bytes) ? kJpegUnreadable
                                                                     : ErrorCode::kNone;
  if (refusal != ErrorCode::kNone) {
    jpeg_destroy_decompress(&info);
    return refusal;
  }
  // What libjpeg may take beside the picture; a progressive picture whose
  // coefficients do not fit stops with an error (there is no backing store).
  info.mem->max_memory_to_use = static_cast<long>(spending->budget.maxBytes - outputBytes);
  // libjpeg writes alpha 255 itself; in the painted layout the bytes of a
  // word come in the machine's order.
  info.out_color_space = layout == PixelLayout::kRgba              ? JCS_EXT_RGBA
                         : std::endian::native == std::endian::little ? JCS_EXT_BGRA
                                                                      : JCS_EXT_ARGB;
  jpeg_start_decompress(&info);
  if (info.output_width != info.image_width || info.output_height != info.image_height) {
    jpeg_destroy_decompress(&info);
    return kJpegUnreadable;
  }
  picture->width = static_cast<int>(info.output_width);
  picture->height = static_cast<int>(info.output_height);
  picture->layout = layout;
  picture->opaque = true;
  picture->pixels.resize(static_cast<size_t>(picture->width) * picture->height * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row =
        picture->pixels.data() + static_cast<size_t>(info.output_scanline) * picture->width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return ErrorCode::kNone;
}

Result<Picture> DecodeJpeg(const std::string& bytes, Spending* spending, PixelLayout layout) {
  Picture picture;
  if (const ErrorCode error = DecodeJpegInto(bytes, spending, layout, &picture);
      error != ErrorCode::kNone) {
    return Result<Picture>::Fail(error);
  }
  return Result<Picture>::Ok(std::move(picture));
}

// What libpng may allocate for one chunk, and how many chunks it may keep.
// The chunks it still reads (palette, transparency) are a few hundred bytes.
constexpr png_alloc_size_t kPngChunkMallocMax = 64 * 1024;
constexpr png_uint_32 kPngChunkCacheMax = 32;
// No picture side beyond this: JPEG's own limit.
constexpr png_uint_32 kMaxSide = 65535;
// Deflate packs at most about 1032 bytes into one.
constexpr unsigned long long kMaxDeflateRatio = 1032;

// The ancillary chunks libpng knows, skipped unread: none of them is needed
// to show the pixels, and the text chunks would otherwise be allocated at
// the size they declare before anything checks that the file holds them.
// tRNS stays: it carries transparency.
constexpr png_byte kSkippedPngChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sTER\0"
    "sRGB\0tEXt\0tIME\0zTXt";

// Turns RGBA pixels into painted words, multiplying the colours by alpha
// rounded as Qt's qPremultiply, so that the words are what Qt's own
// conversion makes. Most pixels of a picture with transparency are solid
// or clear and need no multiplication. Returns whether every pixel is
// solid.
bool PremultipliedArgbFromRgba(std::vector<std::uint8_t>& pixels) {
  bool opaque = true;
  for (size_t i = 0; i + 4 <= pixels.size(); i += 4) {
    std::uint8_t* p = pixels.data() + i;
    const std::uint32_t a = p[3];
    std::uint32_t x = (a << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    if (a != 0xFF) {
      opaque = false;
      if (a == 0) {
        x = 0;
      } else {
        std::uint32_t t = (x & 0xFF00FFu) * a;
        t = (t + ((t >> 8) & 0xFF00FFu) + 0x800080u) >> 8;
        t &= 0xFF00FFu;
        std::uint32_t g = ((x >> 8) & 0xFFu) * a;
        g = (g + ((g >> 8) & 0xFFu) + 0x80u) & 0xFF00u;
        x = (a << 24) | g | t;
      }
    }
    std::memcpy(p, &x, 4);
  }
  return opaque;
}

struct PngSource {
  const unsigned char* data;
  size_t size;
  size_t pos;
};

void ReadPngBytes(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->size - source->pos) png_error(png, "truncated");
  std::memcpy(out, source->data + source->pos, length);
  source->pos += length;
}

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnorePngWarning(png_structp, png_const_charp) {}

// Called after every row libpng hands out.
void WatchPngProgress(png_structp png, png_uint_32, int) {
  if (static_cast<Spending*>(png_get_error_ptr(png))->OutOfTime()) png_error(png, "budget");
}

// The bytes of image data: the sum of the IDAT chunks' lengths. Other
// chunks, private ones included, hold no pixels.
unsigned long long PngImageDataBytes(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  unsigned long long total = 0;
  for (size_t i = 8; i + 8 <= bytes.size();) {
    const unsigned long long length = (static_cast<unsigned long long>(p[i]) << 24) |
                                      (p[i + 1] << 16) | (p[i + 2] << 8) | p[i + 3];
    const size_t data = i + 8;
    const unsigned long long present = std::min<unsigned long long>(length, bytes.size() - data);
    if (std::memcmp(p + i + 4, "IDAT", 4) == 0) total += present;
    if (std::memcmp(p + i + 4, "IEND", 4) == 0 || present < length) break;
    i = data + static_cast<size_t>(length) + 4;
  }
  return total;
}

// As DecodeJpegInto: libpng's errors longjmp back here, so nothing of C++
// is created after setjmp; the picture lives in the caller.
ErrorCode DecodePngInto(const std::string& bytes, Spending* spending, PixelLayout layout,
                          Picture* picture) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, spending, OnPngError, IgnorePngWarning);
  if (!png) return kPngUnreadable;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return kPngUnreadable;
  }
  PngSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return spending->stopped != ErrorCode::kNone ? spending->stopped : kPngUnreadable;
  }
  png_set_read_fn(png, &source, ReadPngBytes);
  png_set_read_status_fn(png, WatchPngProgress);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_set_chunk_malloc_max(png, kPngChunkMallocMax);
  png_set_chunk_cache_max(png, kPngChunkCacheMax);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedPngChunks,
                              static_cast<int>(sizeof kSkippedPngChunks / 5));
#ifdef PNG_IGNORE_ADLER32
  // Each image data chunk's CRC already covers every byte of the deflate
  // stream and is checked; its own Adler-32 costs as much as inflating.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_read_info(png, info);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colour = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
  // The filtered rows at the file's own depth, the least the image stream
  // inflates to; a file that cannot hold them compressed is broken.
  const unsigned long long rawBytes =
      (1 + (static_cast<unsigned long long>(width) * png_get_channels(png, info) * depth + 7) / 8) *
      height;
  const unsigned long long outputBytes = 4ull * width * height;
  const ErrorCode refusal =
      TooLarge(width, height) || outputBytes >= spending->budget.maxBytes ? kTooLarge
      : rawBytes > PngImageDataBytes(bytes) * kMaxDeflateRatio + 1024     ? kPngUnreadable
                                                                          : ErrorCode::kNone;
  if (refusal != ErrorCode::kNone) {
    png_destroy_read_struct(&png, &info, nullptr);
    return refusal;
  }

  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (transparency) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_scale_16(png);
  if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
  const bool painted = layout == PixelLayout::kPremultipliedArgb;
  if (!alpha) {
    // Painted words are B, G, R, A in memory on a little-endian machine and
    // A, R, G, B on a big-endian one; libpng lays solid pixels out so. With
    // alpha, the words are made in one pass with the multiplication.
    const bool little = std::endian::native == std::endian::little;
    if (painted && little) png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, painted && !little ? PNG_FILLER_BEFORE : PNG_FILLER_AFTER);
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "format");

  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->layout = layout;
  picture->pixels.resize(static_cast<size_t>(width) * height * 4);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, picture->pixels.data() + static_cast<size_t>(y) * width * 4, nullptr);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  picture->opaque =
      !alpha || (painted ? PremultipliedArgbFromRgba(picture->pixels) : EveryPixelOpaque(*picture));
  return ErrorCode::kNone;
}

Result<Picture> DecodePng(const std::string& bytes, Spending* spending, PixelLayout layout) {
  Picture picture;
  if (const ErrorCode error = DecodePngInto(bytes, spending, layout, &picture);
      error != ErrorCode::kNone) {
    return Result<Picture>::Fail(error);
  }
  return Result<Picture>::Ok(std::move(picture));
}

}  // namespace

bool EveryPixelOpaque(const Picture& picture) {
  // A painted word's alpha is its high byte: the first in memory on a
  // big-endian machine, the last on a little-endian one.
  const size_t alpha = picture.layout == PixelLayout::kPremultipliedArgb &&
                               std::endian::native == std::endian::big
                           ? 0
                           : 3;
  for (size_t i = alpha; i < picture.pixels.size(); i += 4) {
    if (picture.pixels[i] != 0xFF) return false;
  }
  return true;
}

Result<Picture> DecodePicture(const std::string& bytes, const PictureBudget& budget,
                              PixelLayout layout) {
  static const unsigned char kPng[] = {0x89, 'P', 'N', 'G'};
  Spending spending{budget};
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPng, 4) == 0) {
    return DecodePng(bytes, &spending, layout);
  }
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8) {
    return DecodeJpeg(bytes, &spending, layout);
  }
  return Result<Picture>::Fail(ErrorCode::kNotAPicture);
}

Result<Picture> DecodePictureFile(const std::string& path, const PictureBudget& budget,
                                  PixelLayout layout) {
  auto bytes = ReadFileBytes(path, kMaxPictureFileBytes);
  if (!bytes) return Result<Picture>::Fail(bytes);
  auto picture = DecodePicture(*bytes, budget, layout);
  if (!picture) picture.details.path = path;
  return picture;
}

}  // namespace kestrel
