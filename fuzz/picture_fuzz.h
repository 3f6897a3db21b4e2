// Decoding a picture of one kind: a refusal with a message, or a picture
// whose pixels fill exactly its size, the same in both layouts.
#pragma once

#include "app/messages.h"
#include "fuzz_support.h"
#include "core/imaging/picture.h"

namespace kestrel::fuzz {

inline void FuzzPicture(std::string bytes, const std::string& signature) {
  // Inputs that do not start as the kind does would only test the sniffing.
  if (bytes.compare(0, signature.size(), signature) != 0) bytes = signature + bytes;
  const auto picture = DecodePicture(bytes);
  if (!picture) {
    Check(!kestrel::Message(picture).empty(), "a refusal says why");
    return;
  }
  Check(picture->width > 0 && picture->height > 0, "a picture has pixels");
  Check(picture->pixels.size() == static_cast<size_t>(picture->width) * picture->height * 4,
        "the pixels fill the picture");
  const auto painted = DecodePicture(bytes, {}, PixelLayout::kPremultipliedArgb);
  Check(painted && painted->width == picture->width && painted->height == picture->height &&
            painted->pixels.size() == picture->pixels.size() && painted->opaque == picture->opaque,
        "the painted layout decodes the same picture");
}

}  // namespace kestrel::fuzz
