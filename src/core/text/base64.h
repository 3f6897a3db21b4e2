// Base64 (the standard alphabet with padding), for embedding file bytes in
// a script the player page can load without reading files itself.
#pragma once

#include <string>
#include <string_view>

namespace kestrel {

std::string Base64(std::string_view bytes);

}  // namespace kestrel
