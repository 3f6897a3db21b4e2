// Build-time generator of the CP932 tables the codec walks (text/sjis.cpp):
// asks the C library's iconv about every single byte, every two-byte
// sequence and every character of the Basic Multilingual Plane once, and
// writes the answers as C++ arrays. The codec then agrees with iconv by
// construction; a test compares the two again for every character.
//
//   make_cp932_tables OUTPUT.inc
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

enum class Outcome { Ok, Incomplete, Invalid };

// Converts `in` as one whole input; `out` receives the bytes written.
Outcome Convert(iconv_t cd, const std::string& in, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[16];
  char* inp = const_cast<char*>(in.data());
  size_t inleft = in.size();
  char* outp = buffer;
  size_t outleft = sizeof buffer;
  const size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
  out.assign(buffer, static_cast<size_t>(outp - buffer));
  if (r != static_cast<size_t>(-1) && inleft == 0) return Outcome::Ok;
  return errno == EINVAL ? Outcome::Incomplete : Outcome::Invalid;
}

// The one code point of a UTF-8 sequence; -1 when it is not exactly one.
long OneCodePoint(const std::string& utf8) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  if (utf8.size() == 1 && b(0) < 0x80) return b(0);
  if (utf8.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  if (utf8.size() == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return -1;
}

std::string Utf8(unsigned c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

int Fail(const char* what) {
  std::fprintf(stderr, "make_cp932_tables: %s\n", what);
  return 1;
}

void WriteArray(std::FILE* f, const char* declaration, const std::vector<unsigned>& values) {
  std::fprintf(f, "%s = {", declaration);
  for (size_t i = 0; i < values.size(); ++i) {
    std::fprintf(f, "%s0x%X,", i % 16 == 0 ? "\n    " : "", values[i]);
  }
  std::fprintf(f, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: make_cp932_tables OUTPUT.inc");
  iconv_t decoder = iconv_open("UTF-8", "CP932");
  iconv_t encoder = iconv_open("CP932", "UTF-8");
  if (decoder == reinterpret_cast<iconv_t>(-1) || encoder == reinterpret_cast<iconv_t>(-1)) {
    return Fail("iconv has no CP932");
  }
  constexpr unsigned kNone = 0xFFFF;
  constexpr unsigned kLead = 0xFFFE;

  // Single bytes: a code point, a lead byte, or invalid.
  std::vector<unsigned> single(256, kNone);
  std::vector<unsigned> leads;  // lead bytes in order
  std::vector<unsigned> leadIndex(256, 0);
  std::string out;
  for (unsigned b = 0; b < 256; ++b) {
    switch (Convert(decoder, std::string(1, static_cast<char>(b)), out)) {
      case Outcome::Ok: {
        const long c = OneCodePoint(out);
        if (c < 0) return Fail("a single byte decodes to more than one character");
        single[b] = static_cast<unsigned>(c);
        break;
      }
      case Outcome::Incomplete:
        single[b] = kLead;
        leads.push_back(b);
        leadIndex[b] = static_cast<unsigned>(leads.size());
        break;
      case Outcome::Invalid:
        break;
    }
  }
  for (unsigned b = 0; b < 0x80; ++b) {
    if (single[b] != b) return Fail("ASCII does not decode to itself");
  }

  // Two-byte sequences: per lead byte, the code point of every trail byte.
  std::vector<unsigned> pairs(leads.size() * 256, kNone);
  for (size_t l = 0; l < leads.size(); ++l) {
    for (unsigned t = 0; t < 256; ++t) {
      const std::string in{static_cast<char>(leads[l]), static_cast<char>(t)};
      if (Convert(decoder, in, out) != Outcome::Ok) continue;
      const long c = OneCodePoint(out);
      if (c < 0 || c == kNone || c == kLead) return Fail("a pair decodes to an unusual result");
      pairs[l * 256 + t] = static_cast<unsigned>(c);
    }
  }

  // Every BMP character: one byte (below 0x100), two bytes (lead << 8 |
  // trail), or kNone when CP932 cannot hold it.
  std::vector<unsigned> encode(0x10000, kNone);
  for (unsigned c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (Convert(encoder, Utf8(c), out) != Outcome::Ok) continue;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(out[i]); };
    if (out.size() == 1) {
      encode[c] = b(0);
    } else if (out.size() == 2 && leadIndex[b(0)] != 0) {
      encode[c] = (b(0) << 8) | b(1);
    } else {
      return Fail("a character encodes to an unusual byte sequence");
    }
  }
  for (unsigned c = 0; c < 0x80; ++c) {
    if (encode[c] != c) return Fail("ASCII does not encode to itself");
  }
  iconv_close(decoder);
  iconv_close(encoder);

  std::FILE* f = std::fopen(argv[1], "w");
  if (!f) return Fail("cannot write the output");
  std::fprintf(f, "// Generated by make_cp932_tables from the C library's iconv. Do not edit.\n\n");
  std::fprintf(f, "constexpr std::uint16_t kCp932None = 0x%X;\n", kNone);
  std::fprintf(f, "constexpr std::uint16_t kCp932Lead = 0x%X;\n", kLead);
  std::fprintf(f, "constexpr int kCp932LeadCount = %zu;\n\n", leads.size());
  std::fprintf(f, "// Byte to code point, kCp932Lead or kCp932None.\n");
  WriteArray(f, "constexpr std::uint16_t kCp932Single[256]", single);
  std::fprintf(f, "// Byte to its row in kCp932Pairs plus one; 0 for bytes that lead nothing.\n");
  WriteArray(f, "constexpr std::uint8_t kCp932LeadIndex[256]", leadIndex);
  std::fprintf(f, "// Lead row * 256 + trail byte to code point or kCp932None.\n");
  WriteArray(f, "constexpr std::uint16_t kCp932Pairs[kCp932LeadCount * 256]", pairs);
  std::fprintf(f, "// BMP code point to one byte (< 0x100), lead << 8 | trail, or kCp932None.\n");
  WriteArray(f, "constexpr std::uint16_t kCp932Encode[0x10000]", encode);
  return std::fclose(f) == 0 ? 0 : Fail("cannot write the output");
}
