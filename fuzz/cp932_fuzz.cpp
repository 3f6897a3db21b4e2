// The CP932 codec, both ways: decoded text encodes again and decodes to the
// same text; text that encodes has the byte length the measures give.
#include "fuzz_support.h"
#include "core/text/sjis.h"

using namespace kestrel;

namespace {

void CheckEncodable(const std::string& text, const std::string& bytes) {
  fuzz::Check(SjisByteLength(text) == bytes.size(), "the byte length is the encoded length");
  const auto decoded = DecodeCp932(bytes);
  fuzz::Check(decoded.has_value(), "encoded text decodes");
  fuzz::Check(EncodeCp932(*decoded) == bytes, "decoding and encoding again is stable");
  const auto normalized = NormalizeCp932(text);
  fuzz::Check(normalized == decoded, "normalising is encoding and decoding once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);
  // The bytes as a file's content.
  if (const auto text = DecodeCp932(bytes)) {
    const auto encoded = EncodeCp932(*text);
    fuzz::Check(encoded.has_value(), "decoded text encodes");
    CheckEncodable(*text, *encoded);
  }
  // The bytes as text typed or pasted in.
  if (const auto encoded = EncodeCp932(bytes)) {
    CheckEncodable(bytes, *encoded);
  } else {
    std::string bad;
    fuzz::Check(!NormalizeCp932(bytes, &bad).has_value(),
                "what does not encode cannot be normalised");
  }
  return 0;
}
