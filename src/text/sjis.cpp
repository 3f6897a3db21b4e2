// CP932 conversion on the C library's iconv.
#include "text/sjis.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <vector>

#include "text/utf8.h"

namespace kestrel {
namespace {

// Converts the whole input or fails; never skips or replaces characters.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.resize(in.size() * 2 + 16);
  char* inp = const_cast<char*>(in.data());
  size_t inleft = in.size();
  char* outp = out.data();
  size_t outleft = out.size();
  bool ok = true;
  while (inleft > 0) {
    if (iconv(cd, &inp, &inleft, &outp, &outleft) != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) {
      const size_t used = static_cast<size_t>(outp - out.data());
      out.resize(out.size() * 2);
      outp = out.data() + used;
      outleft = out.size() - used;
      continue;
    }
    ok = false;  // EILSEQ: not representable or invalid; EINVAL: truncated
    break;
  }
  if (ok && iconv(cd, nullptr, nullptr, &outp, &outleft) == static_cast<size_t>(-1)) ok = false;
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(static_cast<size_t>(outp - out.data()));
  return out;
}

// Width of every BMP character in CP932, computed once from iconv itself so
// that the measure can never disagree with what a save writes.
const std::vector<unsigned char>& WidthTable() {
  static const std::vector<unsigned char> table = [] {
    std::vector<unsigned char> t(0x10000, 0);
    iconv_t cd = iconv_open("CP932", "UTF-32LE");
    for (char32_t c = 0; c < 0x10000; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      std::array<char, 4> in{static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF), 0,
                             0};
      std::array<char, 8> out{};
      char* inp = in.data();
      size_t inleft = 4;
      char* outp = out.data();
      size_t outleft = out.size();
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &inp, &inleft, &outp, &outleft) != static_cast<size_t>(-1)) {
        t[c] = static_cast<unsigned char>(out.size() - outleft);
      }
    }
    iconv_close(cd);
    return t;
  }();
  return table;
}

}  // namespace

std::optional<std::string> DecodeCp932(std::string_view bytes) {
  return Convert("UTF-8", "CP932", bytes);
}

std::optional<std::string> EncodeCp932(std::string_view utf8) {
  return Convert("CP932", "UTF-8", utf8);
}

std::optional<std::string> NormalizeCp932(std::string_view utf8, std::string* bad) {
  auto encoded = EncodeCp932(utf8);
  if (!encoded) {
    if (bad) {
      bad->clear();
      for (size_t pos = 0; pos < utf8.size();) {
        const size_t start = pos;
        const char32_t c = NextCodePoint(utf8, pos);
        if (Cp932CharBytes(c) == 0) {
          *bad = std::string(utf8.substr(start, pos - start));
          break;
        }
      }
    }
    return std::nullopt;
  }
  return DecodeCp932(*encoded);
}

int Cp932CharBytes(char32_t c) {
  if (c < 0x80) return 1;
  if (c >= 0x10000) return 0;
  return WidthTable()[c];
}

size_t SjisByteLength(std::string_view utf8) {
  size_t bytes = 0;
  for (size_t pos = 0; pos < utf8.size();) {
    const int n = Cp932CharBytes(NextCodePoint(utf8, pos));
    bytes += n == 0 ? 2 : static_cast<size_t>(n);
  }
  return bytes;
}

bool HasDoubleByteChar(std::string_view utf8) {
  for (size_t pos = 0; pos < utf8.size();) {
    if (Cp932CharBytes(NextCodePoint(utf8, pos)) != 1) return true;
  }
  return false;
}

}  // namespace kestrel
