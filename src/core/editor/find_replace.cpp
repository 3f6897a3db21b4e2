// Find and replace over the page texts.
#include "core/editor/find_replace.h"

#include <algorithm>
#include <array>

#include "core/scenario/columns.h"
#include "core/scenario/page_operations.h"
#include "core/scenario/sections.h"
#include "core/text/display_lines.h"
#include "core/text/numbers.h"
#include "core/text/sjis.h"
#include "core/text/utf8.h"

namespace kestrel {
namespace {

// Full-width forms of the half-width katakana U+FF61 .. U+FF9F.
constexpr std::array<char16_t, 63> kKatakana = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

constexpr char32_t kVoicedMark = 0xFF9E, kSemiVoicedMark = 0xFF9F;

// The full-width katakana with a voiced (or semi-voiced) mark joined, or 0
// when the letter takes none.
char32_t Joined(char32_t kana, char32_t mark) {
  const bool ka2to = kana >= 0x30AB && kana <= 0x30C8 && kana != 0x30C3 &&
                     (kana <= 0x30C1 ? (kana - 0x30AB) % 2 == 0 : (kana - 0x30C4) % 2 == 0);
  const bool ha2ho = kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0;
  if (mark == kVoicedMark) {
    if (kana == 0x30A6) return 0x30F4;
    if (ka2to || ha2ho) return kana + 1;
  } else if (mark == kSemiVoicedMark && ha2ho) {
    return kana + 2;
  }
  return 0;
}

char32_t Folded(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFF01 + 0x21;
  if (c == 0x3000) return U' ';
  if (c >= 0xFF61 && c <= 0xFF9F) return kKatakana[c - 0xFF61];
  return c;
}

// The first row of every page, in order.
template <class Fn>
void ForEachPageTop(const Grid& table, Fn&& fn) {
  // A copy: fn may change the table, which moves the cells a view points into.
  std::string previous;
  for (int r = 1; r < table.RowCount(); ++r) {
    const std::string_view page = table.Cell(col::kPage, r);
    const bool top = r == 1 || page != previous;
    previous = page;
    if (top) fn(r);
  }
}

int SectionOfLine(std::string_view points, int line) {
  int section = 1;
  for (char d : points) {
    if (d >= '1' && d <= '9' && d - '0' < line) ++section;
  }
  return section;
}

int LineOf(const std::vector<DisplayLineSpan>& spans, size_t pos) {
  // The last line that starts at or before pos.
  auto it = std::upper_bound(spans.begin(), spans.end(), pos,
                             [](size_t p, const DisplayLineSpan& s) { return p < s.begin; });
  return std::max(1, static_cast<int>(it - spans.begin()));
}

}  // namespace

namespace {

// A folded text and where its changed characters came from: each anchor is
// one character that folding changed (or two joined), with its bytes in the
// folded text and in the original; between anchors the bytes are the same.
struct Anchor {
  size_t foldedBegin, foldedEnd, begin, end;
};
struct FoldedText {
  std::string text;
  std::vector<Anchor> anchors;
};

size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Folding touches only U+3000 (E3 80 80) and U+FF01 .. U+FF9F (EF BC 81 ..
// EF BE 9F): every other byte is copied as it is, which keeps this quick on
// long texts.
void FoldInto(std::string_view text, FoldedText& out) {
  out.text.clear();
  out.anchors.clear();
  out.text.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    const bool candidate =
        lead == 0xEF || (lead == 0xE3 && pos + 2 < text.size() && text[pos + 1] == '\x80' &&
                         text[pos + 2] == '\x80');
    if (!candidate) {
      const size_t length = std::min(SequenceLength(lead), text.size() - pos);
      out.text.append(text, pos, length);
      pos += length;
      continue;
    }
    const size_t start = pos;
    char32_t c = NextCodePoint(text, pos);
    const bool halfKana = c >= 0xFF61 && c <= 0xFF9D;
    const char32_t folded = Folded(c);
    if (folded == c) {
      out.text.append(text, start, pos - start);
      continue;
    }
    c = folded;
    if (halfKana && pos < text.size()) {
      size_t next = pos;
      const char32_t mark = NextCodePoint(text, next);
      if (const char32_t joined = Joined(c, mark)) {
        c = joined;
        pos = next;
      }
    }
    const size_t foldedBegin = out.text.size();
    AppendUtf8(out.text, c);
    out.anchors.push_back({foldedBegin, out.text.size(), start, pos});
  }
}

// The offset in the original of folded offset `at`, and whether it falls
// inside a folded character (where no match may begin or end).
size_t OriginOf(const FoldedText& folded, size_t at, bool& inside) {
  auto it = std::upper_bound(folded.anchors.begin(), folded.anchors.end(), at,
                             [](size_t p, const Anchor& a) { return p < a.foldedBegin; });
  inside = false;
  if (it == folded.anchors.begin()) return at;
  const Anchor& a = *(it - 1);
  if (at == a.foldedBegin) return a.begin;
  if (at < a.foldedEnd) {
    inside = true;
    return a.begin;
  }
  return a.end + (at - a.foldedEnd);
}

// The folded needle's matches in `text`, as byte ranges of `text`.
std::vector<std::pair<size_t, size_t>> FindFolded(std::string_view text,
                                                  std::string_view foldedNeedle,
                                                  FoldedText& scratch) {
  std::vector<std::pair<size_t, size_t>> found;
  FoldInto(text, scratch);
  const std::string& folded = scratch.text;
  for (size_t at = folded.find(foldedNeedle); at != std::string::npos;
       at = folded.find(foldedNeedle, at + 1)) {
    const size_t end = at + foldedNeedle.size();
    bool insideBegin = false, insideEnd = false;
    const size_t begin = OriginOf(scratch, at, insideBegin);
    const size_t stop = OriginOf(scratch, end, insideEnd);
    // A match must begin and end on whole characters of the text: a needle
    // "カ" does not match the first half of "ｶﾞ".
    if (insideBegin || insideEnd) continue;
    found.emplace_back(begin, stop);
    at = end - 1;
  }
  return found;
}

}  // namespace

// At least as many display lines as the text has, found without laying it
// out: a display line that is not the last of its written line holds at
// least 50 cells (52, less a character of two cells with a sound mark that
// did not fit), so a written line of c cells gives at most 1 + c / 50. A
// character counts 1 cell when it is ASCII or half-width katakana and 2
// otherwise, which is never less than its real width.
size_t DisplayLinesAtMost(std::string_view text) {
  size_t lines = 0, cells = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      lines += 1 + cells / 50;
      cells = 0;
      ++i;
      continue;
    }
    if (c < 0x80) {
      ++cells;
      ++i;
      continue;
    }
    const size_t length = std::min(SequenceLength(c), text.size() - i);
    // U+FF61 .. U+FF9F: EF BD A1 .. EF BE 9F.
    const bool halfKana = length == 3 && c == 0xEF &&
                          ((static_cast<unsigned char>(text[i + 1]) == 0xBD &&
                            static_cast<unsigned char>(text[i + 2]) >= 0xA1) ||
                           (static_cast<unsigned char>(text[i + 1]) == 0xBE &&
                            static_cast<unsigned char>(text[i + 2]) <= 0x9F));
    cells += halfKana ? 1 : 2;
    i += length;
  }
  return lines + 1 + cells / 50;
}

std::string FoldWidth(std::string_view text) {
  FoldedText folded;
  FoldInto(text, folded);
  return std::move(folded.text);
}

std::vector<std::pair<size_t, size_t>> FindInText(std::string_view text, std::string_view needle,
                                                  const FindOptions& options) {
  std::vector<std::pair<size_t, size_t>> found;
  if (needle.empty()) return found;
  if (!options.foldWidth) {
    for (size_t at = text.find(needle); at != std::string_view::npos;
         at = text.find(needle, at + needle.size())) {
      found.emplace_back(at, at + needle.size());
    }
    return found;
  }
  FoldedText scratch;
  return FindFolded(text, FoldWidth(needle), scratch);
}

namespace {

// Matches found in a stored page text (breaks as backslash and "n") as
// byte ranges of the text with real breaks: the text need not be converted,
// and most pages do not hold the needle. A match from the "n" of a break or
// up to its backslash is dropped (the needle holds neither a backslash nor
// a break, so no match holds a whole break).
void StoredToText(std::string_view stored, std::vector<std::pair<size_t, size_t>>& found) {
  size_t breaksBefore = 0, counted = 0, kept = 0;
  for (const auto& [at, end] : found) {
    if (at > 0 && stored[at - 1] == '\\' && stored[at] == 'n') continue;
    if (end > at && stored[end - 1] == '\\' && end < stored.size() && stored[end] == 'n') continue;
    for (; counted < at; ++counted) {
      if (stored[counted] == '\\' && counted + 1 < stored.size() && stored[counted + 1] == 'n') {
        ++breaksBefore;
        ++counted;
      }
    }
    found[kept++] = {at - breaksBefore, end - breaksBefore};
  }
  found.resize(kept);
}

std::vector<std::pair<size_t, size_t>> FindInStored(std::string_view stored,
                                                    std::string_view needle) {
  std::vector<std::pair<size_t, size_t>> found;
  for (size_t at = stored.find(needle); at != std::string_view::npos;
       at = stored.find(needle, at + 1)) {
    // A match that starts on the "n" of a break is no match; the search goes
    // on from the next byte, as it would in the converted text.
    if (at > 0 && stored[at - 1] == '\\' && stored[at] == 'n') continue;
    found.emplace_back(at, at + needle.size());
    at += needle.size() - 1;
  }
  StoredToText(stored, found);
  return found;
}

void Place(std::string_view points, TextMatch& match,
           const std::vector<DisplayLineSpan>& spans) {
  match.line = LineOf(spans, match.begin);
  match.section = SectionOfLine(points, match.line);
}

}  // namespace

std::vector<TextMatch> FindInPages(const Grid& table, std::string_view needle,
                                   const FindOptions& options, bool withPlaces) {
  std::vector<TextMatch> matches;
  if (needle.empty()) return matches;
  const bool direct = needle.find_first_of("\\\n\r") == std::string_view::npos;
  const std::string foldedNeedle = options.foldWidth ? FoldWidth(needle) : std::string();
  FoldedText scratch;
  ForEachPageTop(table, [&](int top) {
    const std::string_view stored = table.Cell(col::kText, top);
    if (stored.empty()) return;
    std::string text;
    std::vector<std::pair<size_t, size_t>> found;
    if (direct && options.foldWidth) {
      found = FindFolded(stored, foldedNeedle, scratch);
      StoredToText(stored, found);
    } else if (direct) {
      found = FindInStored(stored, needle);
    } else {
      text = PageTextFromStored(stored);
      found = FindInText(text, needle, options);
    }
    if (found.empty()) return;
    const int page = TextToInt(table.Cell(col::kPage, top)).value_or(0);
    if (!withPlaces) {
      for (const auto& [begin, end] : found) matches.push_back({top, page, 1, 1, begin, end});
      return;
    }
    if (direct) text = PageTextFromStored(stored);
    // Written lines are laid out each on its own, so the lines up to the
    // end of the one holding the last match are all the places need.
    const size_t laidEnd = std::min(text.find('\n', found.back().first), text.size());
    const auto spans = DisplayLineSpans(std::string_view(text).substr(0, laidEnd));
    const std::string_view points = table.Cell(col::kSectionPoints, top);
    for (const auto& [begin, end] : found) {
      TextMatch& m = matches.emplace_back(TextMatch{top, page, 1, 1, begin, end});
      Place(points, m, spans);
    }
  });
  return matches;
}

void PlaceMatch(const Grid& table, TextMatch& match) {
  const std::string text = PageTextFromStored(table.Cell(col::kText, match.row));
  Place(table.Cell(col::kSectionPoints, match.row), match, DisplayLineSpans(text));
}

std::string DisplayLineText(std::string_view text, int line) {
  const auto spans = DisplayLineSpans(text);
  if (line < 1 || line > static_cast<int>(spans.size())) return {};
  const DisplayLineSpan& s = spans[line - 1];
  return std::string(text.substr(s.begin, s.end - s.begin));
}

std::string WrittenLineAt(std::string_view text, size_t pos) {
  pos = std::min(pos, text.size());
  const size_t before = pos == 0 ? std::string_view::npos : text.rfind('\n', pos - 1);
  const size_t begin = before == std::string_view::npos ? 0 : before + 1;
  const size_t end = std::min(text.find('\n', pos), text.size());
  return std::string(text.substr(begin, end - begin));
}

int WindowLinesOf(const Grid& table) { return table.Cell(col::kTxtType, 0) == "1" ? 10 : 4; }

Result<ReplaceOutcome> ReplaceInPages(Grid& table, std::string_view needle,
                                      std::string_view replacement, const FindOptions& options,
                                      const TextMatch* onlyMatch) {
  std::string bad;
  const auto normalized = NormalizeCp932(replacement, &bad);
  if (!normalized) {
    return Result<ReplaceOutcome>::Fail(ErrorCode::kUnusableCharacter, {.name = bad});
  }
  if (normalized->find("\\n") != std::string::npos) {
    return Result<ReplaceOutcome>::Fail(ErrorCode::kStoredBreak);
  }
  if (normalized->find_first_of("\r\n") != std::string::npos) {
    return Result<ReplaceOutcome>::Fail(ErrorCode::kLineBreakInReplacement);
  }
  ReplaceOutcome outcome;
  if (needle.empty()) return Result<ReplaceOutcome>::Ok(std::move(outcome));
  const int windowLines = WindowLinesOf(table);
  ForEachPageTop(table, [&](int top) {
    if (onlyMatch && onlyMatch->row != top) return;
    const std::string_view stored = table.Cell(col::kText, top);
    if (stored.empty()) return;
    const std::string text = PageTextFromStored(stored);
    auto found = FindInText(text, needle, options);
    if (onlyMatch) {
      std::erase_if(found, [&](const auto& m) {
        return m.first != onlyMatch->begin || m.second != onlyMatch->end;
      });
    }
    if (found.empty()) return;
    std::string changed;
    changed.reserve(text.size() + found.size() * normalized->size());
    size_t at = 0;
    for (const auto& [begin, end] : found) {
      changed.append(text, at, begin - at);
      changed += *normalized;
      at = end;
    }
    changed.append(text, at);
    const std::string storedChanged = PageTextToStored(changed);
    // The exact count only when the quick bound does not settle it.
    bool tooManyLines = false;
    if (DisplayLinesAtMost(changed) > static_cast<size_t>(windowLines)) {
      const size_t lines = DisplayLineSpans(changed).size();
      tooManyLines =
          lines > static_cast<size_t>(windowLines) && lines > DisplayLineSpans(text).size();
    }
    const bool tooLong = SjisByteLength(storedChanged) > kMaxPageTextBytes &&
                         SjisByteLength(storedChanged) > SjisByteLength(stored);
    const int page = TextToInt(table.Cell(col::kPage, top)).value_or(0);
    if (tooManyLines || tooLong) {
      outcome.refusedPages.push_back(page);
      return;
    }
    table.SetCell(col::kText, top, storedChanged);
    outcome.replaced += static_cast<int>(found.size());
    outcome.changedPages.push_back(page);
  });
  return Result<ReplaceOutcome>::Ok(std::move(outcome));
}

std::string RefusedPagesText(const std::vector<int>& refusedPages) {
  if (refusedPages.empty()) return {};
  std::string text = "長くなりすぎるため置換しなかったページ: ";
  for (size_t i = 0; i < refusedPages.size(); ++i) {
    if (i > 0) text += ", ";
    text += IntToText(refusedPages[i]);
  }
  return text;
}

}  // namespace kestrel
