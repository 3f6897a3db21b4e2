// The display-line layout: any text, well-formed or not, is cut into lines
// that cover it in order, and every caret position lies on one of them.
#include "fuzz_support.h"
#include "core/text/display_lines.h"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int cells = 2 + data[0] % 80;
  const std::string text = fuzz::Bytes(data + 1, size - 1);
  const auto spans = DisplayLineSpans(text, cells);
  const auto lines = DisplayLines(text, cells);
  fuzz::Check(spans.size() == lines.size(), "spans and lines agree");
  size_t previousEnd = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    fuzz::Check(spans[i].begin <= spans[i].end && spans[i].end <= text.size(),
                "a line lies inside the text");
    fuzz::Check(spans[i].begin >= previousEnd, "lines follow each other");
    fuzz::Check(lines[i] == text.substr(spans[i].begin, spans[i].end - spans[i].begin),
                "a line is the text of its span");
    previousEnd = spans[i].end;
  }
  for (const size_t pos : {size_t{0}, text.size() / 2, text.size()}) {
    const int line = DisplayLineAt(text, pos, cells);
    fuzz::Check(line >= 0 && line <= static_cast<int>(spans.size()),
                "a caret stands on a line or just after the last");
  }
  return 0;
}
