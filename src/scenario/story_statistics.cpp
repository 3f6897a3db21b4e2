// Counting the story and estimating its reading time.
#include "scenario/story_statistics.h"

#include <algorithm>
#include <string>
#include <vector>

#include "scenario/columns.h"
#include "scenario/page_operations.h"
#include "text/display_lines.h"
#include "text/numbers.h"
#include "text/utf8.h"

namespace kestrel {
namespace {

int64_t CharactersIn(std::string_view text) {
  int64_t count = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = NextCodePoint(text, pos);
    if (c != U'\n' && c != U'\r') ++count;
  }
  return count;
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
    const std::string text = PageTextFromStored(table.Cell(col::kText, r));
    const auto spans = DisplayLineSpans(text);
    stats.characters += CharactersIn(text);
    // The display line each section ends after: its point's digit, the last
    // section running to the end of the text.
    const std::string_view points = table.Cell(col::kSectionPoints, r);
    size_t line = 0;
    for (int s = 0; s < end - r; ++s) {
      size_t last = spans.size();
      if (s < static_cast<int>(points.size()) && points[s] >= '1' && points[s] <= '9') {
        last = std::min(spans.size(), static_cast<size_t>(points[s] - '0'));
      }
      int64_t chars = 0;
      for (; line < last; ++line) {
        chars += CharactersIn(std::string_view(text).substr(spans[line].begin,
                                                            spans[line].end - spans[line].begin));
      }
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
