// JSON text for the commands that print it: UTF-8 strings with the
// characters JSON requires escaped.
#pragma once

#include <string>
#include <string_view>

namespace kestrel::cli {

// `text` as a JSON string, quotes included. Bytes that are not UTF-8 cannot
// occur: every text in memory is decoded Shift-JIS. The C1 controls are
// escaped on their way out (WriteOut), as "\u0080" to "\u009f".
inline std::string JsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace kestrel::cli
