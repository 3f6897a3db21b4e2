// JSON text for the commands that print it: UTF-8 strings with the
// characters JSON requires escaped.
#pragma once

#include <string>
#include <string_view>

namespace kestrel::cli {

// Appends `text` as a JSON string, quotes included (JsonString gives it as
// a string of its own). Bytes that are not UTF-8 cannot
// occur: every text in memory is decoded Shift-JIS. The C1 controls are
// escaped on their way out (WriteOut), as "\u0080" to "\u009f".
inline void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // The runs that need no escape go whole.
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7f) continue;
    out.append(text, run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(text, run);
  out += '"';
}

inline std::string JsonString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendJsonString(out, text);
  return out;
}

}  // namespace kestrel::cli
