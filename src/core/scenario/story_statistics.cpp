// Counting the story and estimating its reading time.
#include "core/scenario/story_statistics.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/scenario/columns.h"
#include "core/scenario/page_operations.h"
#include "core/text/display_lines.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

// Characters of a text in memory (always UTF-8): the bytes that start one,
// line breaks left out.
// Eight bytes at a time: a byte starts a character unless it is a
// continuation byte (10xxxxxx) or a line break.
int64_t CharactersIn(std::string_view text) {
  constexpr uint64_t kHigh = 0x8080808080808080u, kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  constexpr uint64_t kOnes = 0x0101010101010101u;
  // The top bit of each byte that equals `byte`, exactly (no borrow
  // between bytes).
  const auto equal = [](uint64_t word, unsigned char byte) {
    const uint64_t t = word ^ (kOnes * byte);
    return ~(((t & kLow7) + kLow7) | t) & kHigh;
  };
  // How many bytes have their top bit set in a word of top bits.
  const auto count = [](uint64_t tops) { return static_cast<int64_t>(((tops >> 7) * kOnes) >> 56); };
  int64_t characters = 0;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const uint64_t continuation = word & ~(word << 1) & kHigh;
    characters += 8 - count(continuation) - count(equal(word, '\n')) - count(equal(word, '\r'));
  }
  for (; i < text.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    characters += (byte & 0xC0) != 0x80 && byte != '\n' && byte != '\r';
  }
  return characters;
}

// What the statistics need of a page's stored text (line breaks stored as
// a backslash and "n"): the characters of the text with real breaks, and
// its first `lines` written lines without the break after them (the whole
// text when it has fewer), as PageTextFromStored would give them.
struct PageStart {
  int64_t characters = 0;
  std::string firstLines;
};

PageStart ReadPageStart(std::string_view stored, int lines) {
  PageStart start;
  // A break stored as a real one (never written by the program) takes the
  // long way: the whole text converted.
  if (stored.find('\n') != std::string_view::npos) {
    const std::string text = PageTextFromStored(stored);
    start.characters = CharactersIn(text);
    size_t prefix = 0;
    for (int n = 0; n < lines && prefix != std::string::npos; ++n) {
      prefix = text.find('\n', prefix == 0 && n == 0 ? 0 : prefix + 1);
    }
    if (lines > 0) start.firstLines = text.substr(0, prefix);
    return start;
  }
  // Each stored break is two characters that become one break, which is no
  // character; the text is converted only up to the break that ends the
  // last line wanted.
  int64_t breaks = 0;
  size_t cut = std::string_view::npos;
  for (size_t at = stored.find('\\'); at != std::string_view::npos;) {
    if (at + 1 < stored.size() && stored[at + 1] == 'n') {
      if (++breaks == lines) cut = at;
      at = stored.find('\\', at + 2);
    } else {
      at = stored.find('\\', at + 1);
    }
  }
  start.characters = CharactersIn(stored) - 2 * breaks;
  if (lines > 0) start.firstLines = PageTextFromStored(stored.substr(0, cut));
  return start;
}

}  // namespace

StoryStatistics ComputeStoryStatistics(const Grid& table) {
  StoryStatistics stats;
  const int rows = table.RowCount();
  stats.sections = rows - 1;
  int r = 1;
  while (r < rows) {
    const std::string_view page = table.Cell(col::kPage, r);
    int end = r + 1;
    while (end < rows && table.Cell(col::kPage, end) == page) ++end;
    ++stats.pages;
    // The display line each section ends after is its point's digit; the
    // section without one runs to the end of the text. Only the written
    // lines that hold the ends need laying out: the first d display lines
    // lie within the first d written lines.
    const std::string_view points = table.Cell(col::kSectionPoints, r);
    const int sections = end - r;
    int needed = 0;
    for (int s = 0; s < sections && s < static_cast<int>(points.size()); ++s) {
      if (points[s] >= '1' && points[s] <= '9') needed = std::max(needed, points[s] - '0');
    }
    const PageStart start = ReadPageStart(table.Cell(col::kText, r), needed);
    const int64_t total = start.characters;
    stats.characters += total;
    const std::string_view laid = start.firstLines;
    // No section ends after display line `needed`: the lines after it are
    // not laid out.
    const auto spans = FirstDisplayLineSpans(laid, static_cast<size_t>(needed));
    size_t line = 0;
    int64_t counted = 0;
    for (int s = 0; s < sections; ++s) {
      int64_t chars = 0;
      if (s < static_cast<int>(points.size()) && points[s] >= '1' && points[s] <= '9') {
        const size_t last = std::min(spans.size(), static_cast<size_t>(points[s] - '0'));
        for (; line < last; ++line) {
          chars += CharactersIn(laid.substr(spans[line].begin, spans[line].end - spans[line].begin));
        }
      } else {
        chars = total - counted;
      }
      counted += chars;
      const int speed = TextToInt(table.Cell(col::kTxtSpeed, r + s)).value_or(0);
      stats.readingMs += chars * (speed + kAutoWaitPerCharMs) + kAutoWaitMs;
    }
    r = end;
  }
  return stats;
}

std::string ReadingTimeText(int64_t ms) {
  if (ms < 59'500) return IntToText((ms + 500) / 1000) + "秒";
  const int64_t minutes = (ms + 30000) / 60000;
  if (minutes < 60) return IntToText(minutes) + "分";
  return IntToText(minutes / 60) + "時間" + IntToText(minutes % 60) + "分";
}

}  // namespace kestrel
