// CP932 conversion by table walks.
#include "core/text/sjis.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/text/utf8.h"

namespace kestrel {
namespace {

#include "core/text/cp932_tables.inc"

// The code point of a well-formed UTF-8 sequence of the Basic Multilingual
// Plane at `p` (at most `left` bytes), with its length in `length`; -1 for
// anything else (malformed, overlong, a surrogate, beyond the plane, cut
// off), none of which CP932 can hold.
inline long NextBmpCodePoint(const unsigned char* p, size_t left, size_t& length) {
  const unsigned b0 = p[0];
  if (b0 < 0x80) {
    length = 1;
    return b0;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left < 2 || (p[1] & 0xC0) != 0x80) return -1;
    length = 2;
    return ((b0 & 0x1F) << 6) | (p[1] & 0x3F);
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return -1;
    const long c = ((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    length = 3;
    return c;
  }
  return -1;
}

// The UTF-8 of a code point packed for one store: its bytes from the low end
// up, its length in the top byte; 0 for none.
constexpr uint32_t PackedUtf8(unsigned c) {
  if (c == kCp932None || c == kCp932Lead) return 0;
  if (c < 0x80) return c | 1u << 24;
  if (c < 0x800) return (0xC0 | (c >> 6)) | (0x80 | (c & 0x3F)) << 8 | 2u << 24;
  return (0xE0 | (c >> 12)) | (0x80 | ((c >> 6) & 0x3F)) << 8 | (0x80 | (c & 0x3F)) << 16 |
         3u << 24;
}

template <size_t N>
constexpr std::array<uint32_t, N> PackedUtf8Table(const std::uint16_t (&codes)[N]) {
  std::array<uint32_t, N> table{};
  for (size_t i = 0; i < N; ++i) table[i] = PackedUtf8(codes[i]);
  return table;
}

constexpr auto kSingleUtf8 = PackedUtf8Table(kCp932Single);
constexpr auto kPairUtf8 = PackedUtf8Table(kCp932Pairs);

// Writes a packed character; `w` has room for four bytes.
inline char* PutPacked(char* w, uint32_t packed) {
  std::memcpy(w, &packed, 3);
  return w + (packed >> 24);
}

// True when the eight bytes at `p` are all ASCII.
inline bool IsAscii8(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

// Output goes through a small buffer appended in chunks: the string never
// needs to be filled ahead, and a reserved but unwritten tail costs no
// memory.
constexpr size_t kChunk = 16384;

}  // namespace

namespace {

// Decodes from `p` while it is before `stop` (a pair that starts there may
// read its trail up to `end`), writing to `w`: at most three bytes for each
// byte read. False when the bytes are not CP932.
bool DecodeSome(char*& w, const unsigned char*& p, const unsigned char* stop,
                const unsigned char* end) {
  while (p < stop) {
    // Runs of ASCII go eight bytes at a time.
    while (stop - p >= 8 && IsAscii8(p)) {
      std::memcpy(w, p, 8);
      w += 8;
      p += 8;
    }
    if (p == stop) break;
    const unsigned b = *p;
    if (b < 0x80) {
      *w++ = static_cast<char>(b);
      ++p;
      continue;
    }
    const unsigned lead = kCp932LeadIndex[b];
    if (lead == 0) {
      const uint32_t single = kSingleUtf8[b];
      if (single == 0) return false;
      w = PutPacked(w, single);
      ++p;
      continue;
    }
    if (p + 1 == end) return false;  // a lead byte without its trail
    const uint32_t pair = kPairUtf8[(lead - 1) * 256 + p[1]];
    if (pair == 0) return false;
    w = PutPacked(w, pair);
    p += 2;
  }
  return true;
}

}  // namespace

char* PutDecodedCp932(char* w, std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  return DecodeSome(w, p, end, end) ? w : nullptr;
}

bool AppendDecodedCp932(std::string& out, std::string_view bytes) {
  // Through a small buffer: the string never needs to be filled ahead.
  char chunk[kChunk + 8];
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    char* w = chunk;
    const auto* stop = p + std::min<size_t>(static_cast<size_t>(end - p), kChunk / 3);
    if (!DecodeSome(w, p, stop, end)) return false;
    out.append(chunk, static_cast<size_t>(w - chunk));
  }
  return true;
}

std::optional<std::string> DecodeCp932(std::string_view bytes) {
  std::string out;
  // One CP932 byte gives at most three UTF-8 bytes (half-width katakana).
  out.reserve(bytes.size() * 3);
  if (!AppendDecodedCp932(out, bytes)) return std::nullopt;
  return out;
}

bool IsCp932(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    if (end - p >= 8 && IsAscii8(p)) {
      p += 8;
      continue;
    }
    const unsigned b = *p;
    if (b < 0x80) {
      ++p;
      continue;
    }
    const unsigned single = kCp932Single[b];
    if (single == kCp932None) return false;
    if (single != kCp932Lead) {
      ++p;
      continue;
    }
    if (p + 1 == end || kCp932Pairs[(kCp932LeadIndex[b] - 1) * 256 + p[1]] == kCp932None) {
      return false;
    }
    p += 2;
  }
  return true;
}

size_t AppendCp932(std::string& out, std::string_view utf8) {
  char chunk[kChunk + 8];
  char* w = chunk;
  const auto* begin = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* p = begin;
  const auto* end = p + utf8.size();
  size_t failed = std::string_view::npos;
  while (p < end) {
    if (w >= chunk + kChunk) {
      out.append(chunk, static_cast<size_t>(w - chunk));
      w = chunk;
    }
    if (*p < 0x80) {
      if (end - p >= 8 && IsAscii8(p)) {
        std::memcpy(w, p, 8);
        w += 8;
        p += 8;
      } else {
        *w++ = static_cast<char>(*p++);
      }
      continue;
    }
    size_t length = 0;
    const long c = NextBmpCodePoint(p, static_cast<size_t>(end - p), length);
    const unsigned code = c < 0 ? kCp932None : kCp932Encode[c];
    if (code == kCp932None) {
      failed = static_cast<size_t>(p - begin);
      break;
    }
    if (code > 0xFF) *w++ = static_cast<char>(code >> 8);
    *w++ = static_cast<char>(code & 0xFF);
    p += length;
  }
  out.append(chunk, static_cast<size_t>(w - chunk));
  return failed;
}

std::optional<std::string> EncodeCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());  // never more bytes than the UTF-8 has
  if (AppendCp932(out, utf8) != std::string_view::npos) return std::nullopt;
  return out;
}

std::string CharacterAt(std::string_view utf8, size_t offset) {
  if (offset >= utf8.size()) return {};
  size_t end = offset;
  NextCodePoint(utf8, end);
  return std::string(utf8.substr(offset, end - offset));
}

std::optional<std::string> NormalizeCp932(std::string_view utf8, std::string* bad) {
  std::string encoded;
  encoded.reserve(utf8.size());
  if (const size_t at = AppendCp932(encoded, utf8); at != std::string_view::npos) {
    if (bad) *bad = CharacterAt(utf8, at);
    return std::nullopt;
  }
  return DecodeCp932(encoded);
}

int Cp932CharBytes(char32_t c) {
  if (c < 0x80) return 1;
  if (c >= 0x10000) return 0;
  const unsigned code = kCp932Encode[c];
  if (code == kCp932None) return 0;
  return code > 0xFF ? 2 : 1;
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
