// Comma text: one table row as one line of a project file.
#pragma once

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// Joins the cells with ",". A cell holding a character 0x01..0x20, a double
// quote or a comma is enclosed in double quotes with inner quotes doubled.
std::string WriteCommaText(const std::vector<std::string>& cells);

// Appends one cell as WriteCommaText writes it (without the separator).
void AppendCommaTextCell(std::string& line, std::string_view cell);

// True when the cell is written in quotes.
bool NeedsCommaTextQuotes(std::string_view cell);

// The inverse as the loaders apply it: `columns` cells, all emptied first;
// blanks and control characters around items are skipped, an unquoted item
// ends at a comma or a blank, a quoted item at its closing quote; a comma at
// the very end adds one more empty item; an empty item is stored as a single
// space; items beyond `columns` are dropped; a NUL ends the line.
std::vector<std::string> ReadCommaText(std::string_view line, size_t columns);

// The same rule without copying: every cell of `cells` receives its item as
// a view into `line`, or into `scratch` for a quoted item whose doubled
// quotes had to be undone (so both must outlive the views); cells without an
// item are empty views. `scratch` is cleared first.
void SplitCommaText(std::string_view line, std::span<std::string_view> cells,
                    std::string& scratch);

// Finds the line ends of one stretch of text from left to right. Each
// search result is kept until the reading has passed it, so a text of only
// CR (or only LF) line ends is searched once, not once per line.
class LineEndFinder {
 public:
  explicit LineEndFinder(const char* end) : end_(end) {}
  // The first CR or LF at or after `from`, or the end of the stretch.
  const char* Next(const char* from) {
    if (!lf_ || lf_ < from) lf_ = Find(from, '\n');
    if (!cr_ || cr_ < from) cr_ = Find(from, '\r');
    return lf_ < cr_ ? lf_ : cr_;
  }

 private:
  const char* Find(const char* from, char c) const {
    const void* found = std::memchr(from, c, static_cast<size_t>(end_ - from));
    return found ? static_cast<const char*>(found) : end_;
  }
  const char* end_;
  // The next LF and CR found (or the end); none yet, or passed: look again.
  const char* lf_ = nullptr;
  const char* cr_ = nullptr;
};

// Calls `line(text)` for every line of `text`, split on CR LF, a lone CR or a
// lone LF; a final line end adds no line.
template <class LineFn>
void ForEachLine(std::string_view text, LineFn&& line) {
  const char* start = text.data();
  const char* const end = start + text.size();
  LineEndFinder ends(end);
  while (start < end) {
    const char* stop = ends.Next(start);
    line(std::string_view(start, static_cast<size_t>(stop - start)));
    if (stop == end) return;
    start = stop + 1;
    // A CR right before an LF makes one CR LF end.
    if (*stop == '\r' && start < end && *start == '\n') ++start;
  }
}

// Splits text that comes in pieces into lines as ForEachLine splits it
// whole: a line end may fall between two pieces (a CR at the end of one and
// its LF at the start of the next make one line end), and so may a line.
class LineSplitter {
 public:
  // Gives `line` each line the piece completes; stops, giving false, when
  // `line` returns false.
  template <class LineFn>
  bool Add(std::string_view piece, LineFn&& line) {
    const char* start = piece.data();
    const char* const end = start + piece.size();
    if (afterCr_ && start < end) {
      afterCr_ = false;
      if (*start == '\n') ++start;
    }
    LineEndFinder ends(end);
    while (start < end) {
      const char* stop = ends.Next(start);
      if (stop == end) {
        partial_.append(start, end);
        return true;
      }
      std::string_view text(start, static_cast<size_t>(stop - start));
      if (!partial_.empty()) {
        partial_.append(text);
        text = partial_;
      }
      const bool more = line(text);
      partial_.clear();
      if (!more) return false;
      start = stop + 1;
      if (*stop == '\r') {
        if (start == end) {
          afterCr_ = true;
        } else if (*start == '\n') {
          ++start;
        }
      }
    }
    return true;
  }
  // After the last piece: the last line, when it has no line end.
  template <class LineFn>
  void Finish(LineFn&& line) {
    if (!partial_.empty()) line(std::string_view(partial_));
    partial_.clear();
    afterCr_ = false;
  }

 private:
  std::string partial_;
  bool afterCr_ = false;
};

}  // namespace kestrel
