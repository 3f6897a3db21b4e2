// The display-line rule.
#include "core/text/display_lines.h"

#include <cstdint>

#include "core/text/sjis.h"
#include "core/text/utf8.h"

namespace kestrel {
namespace {

bool Hangs(char32_t c) { return c == U' ' || c == U'\u3000'; }

// Whether a half-width sound mark, U+FF9E or U+FF9F (EF BE 9E, EF BE 9F),
// starts at `pos`: read from the bytes, as this is asked after every
// character.
bool SoundMarkAt(std::string_view text, size_t pos) {
  return pos + 2 < text.size() && text[pos] == '\xEF' && text[pos + 1] == '\xBE' &&
         (text[pos + 2] == '\x9E' || text[pos + 2] == '\x9F');
}
// Both marks are single bytes in CP932 (DE and DF).
constexpr int kSoundMarkCells = 1;

// CharCells with ASCII and the range from U+3000 up to the half-width
// katakana (kana, kanji, full-width forms: never a single byte in CP932)
// answered at once.
inline int Cells(char32_t c) {
  if (c < 0x80) return 1;
  if (c >= 0x3000 && c < 0xFF61) return 2;
  return CharCells(c);
}

}  // namespace

int CharCells(char32_t c) {
  const int bytes = Cp932CharBytes(c);
  return bytes == 1 ? 1 : 2;
}

std::vector<DisplayLineSpan> DisplayLineSpans(std::string_view text, int cells) {
  return FirstDisplayLineSpans(text, SIZE_MAX, cells);
}

std::vector<DisplayLineSpan> FirstDisplayLineSpans(std::string_view text, size_t mostLines,
                                                   int cells) {
  std::vector<DisplayLineSpan> lines;
  if (mostLines == 0) return lines;
  size_t lineBegin = 0;
  int used = 0;
  bool closedByTab = false;  // a tab reached past the cells: nothing more fits
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t c = NextCodePoint(text, pos);
    if (c == U'\n' || c == U'\r') {
      lines.push_back({lineBegin, start});
      if (lines.size() == mostLines) return lines;
      if (c == U'\r' && pos < text.size() && text[pos] == '\n') ++pos;
      lineBegin = pos;
      used = 0;
      closedByTab = false;
      continue;
    }
    if (closedByTab) {
      lines.push_back({lineBegin, start});
      if (lines.size() == mostLines) return lines;
      lineBegin = start;
      used = 0;
      closedByTab = false;
    }
    if (c == U'\t') {
      // A tab goes on the line while it starts within the line's cells; one
      // that reaches past them ends the line. Sound marks never join it.
      if (used > cells) {
        lines.push_back({lineBegin, start});
        if (lines.size() == mostLines) return lines;
        lineBegin = start;
        used = 0;
      }
      used += Cells(c);
      closedByTab = used > cells;
      continue;
    }
    // A character and the sound marks after it move as one; after a space
    // the marks hang with it.
    int width = Cells(c);
    size_t clusterEnd = pos;
    while (SoundMarkAt(text, clusterEnd)) {
      width += kSoundMarkCells;
      clusterEnd += 3;
    }
    if (!Hangs(c) && used > 0 && used + width > cells) {
      lines.push_back({lineBegin, start});
      if (lines.size() == mostLines) return lines;
      lineBegin = start;
      used = 0;
    }
    used += width;
    pos = clusterEnd;
  }
  if (lineBegin < text.size()) lines.push_back({lineBegin, text.size()});
  return lines;
}

std::vector<std::string> DisplayLines(std::string_view text, int cells) {
  std::vector<std::string> lines;
  for (const auto& span : DisplayLineSpans(text, cells)) {
    lines.emplace_back(text.substr(span.begin, span.end - span.begin));
  }
  return lines;
}

int DisplayLineAt(std::string_view text, size_t pos, int cells) {
  const auto spans = DisplayLineSpans(text, cells);
  const size_t n = spans.size();
  for (size_t i = 0; i < n; ++i) {
    // A caret on a wrap point stands at the start of the following line.
    if (i + 1 < n ? pos < spans[i + 1].begin : pos <= spans[i].end) return static_cast<int>(i);
  }
  return static_cast<int>(n);
}

}  // namespace kestrel
