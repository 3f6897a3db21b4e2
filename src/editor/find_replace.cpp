// Find and replace over the page texts.
#include "editor/find_replace.h"

#include <algorithm>
#include <array>

#include "scenario/columns.h"
#include "scenario/page_operations.h"
#include "scenario/sections.h"
#include "text/display_lines.h"
#include "text/numbers.h"
#include "text/sjis.h"
#include "text/utf8.h"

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

std::string FoldWidth(std::string_view text, std::vector<size_t>* origin) {
  std::string out;
  out.reserve(text.size());
  if (origin) {
    origin->clear();
    origin->reserve(text.size() + 1);
  }
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    char32_t c = NextCodePoint(text, pos);
    const bool halfKana = c >= 0xFF61 && c <= 0xFF9D;
    c = Folded(c);
    if (halfKana && pos < text.size()) {
      size_t next = pos;
      const char32_t mark = NextCodePoint(text, next);
      if (const char32_t joined = Joined(c, mark)) {
        c = joined;
        pos = next;
      }
    }
    const size_t before = out.size();
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c == 0xFFFD && pos - start == 1) {
      // A byte that is not UTF-8 stays as it was.
      out += text[start];
    } else {
      AppendUtf8(out, c);
    }
    if (origin) origin->insert(origin->end(), out.size() - before, start);
  }
  if (origin) origin->push_back(text.size());
  return out;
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
  const std::string foldedNeedle = FoldWidth(needle);
  // Most texts do not hold the needle at all: a quick look at the folded
  // text first, the offsets only when needed.
  std::vector<size_t> origin;
  const std::string folded = FoldWidth(text, &origin);
  for (size_t at = folded.find(foldedNeedle); at != std::string::npos;
       at = folded.find(foldedNeedle, at + foldedNeedle.size())) {
    const size_t end = at + foldedNeedle.size();
    // A match must begin and end on whole characters of the text: a needle
    // "カ" does not match the first half of "ｶﾞ".
    if (at > 0 && origin[at - 1] == origin[at]) continue;
    if (end < folded.size() && origin[end - 1] == origin[end]) continue;
    found.emplace_back(origin[at], origin[end]);
  }
  return found;
}

std::vector<TextMatch> FindInPages(const Grid& table, std::string_view needle,
                                   const FindOptions& options) {
  std::vector<TextMatch> matches;
  if (needle.empty()) return matches;
  ForEachPageTop(table, [&](int top) {
    const std::string_view stored = table.Cell(col::kText, top);
    if (stored.empty()) return;
    const std::string text = PageTextFromStored(stored);
    const auto found = FindInText(text, needle, options);
    if (found.empty()) return;
    const auto spans = DisplayLineSpans(text);
    const int page = TextToInt(table.Cell(col::kPage, top)).value_or(0);
    const std::string_view points = table.Cell(col::kSectionPoints, top);
    for (const auto& [begin, end] : found) {
      const int line = LineOf(spans, begin);
      matches.push_back({top, page, SectionOfLine(points, line), line, begin, end});
    }
  });
  return matches;
}

std::string DisplayLineText(std::string_view text, int line) {
  const auto spans = DisplayLineSpans(text);
  if (line < 1 || line > static_cast<int>(spans.size())) return {};
  const DisplayLineSpan& s = spans[line - 1];
  return std::string(text.substr(s.begin, s.end - s.begin));
}

std::string WrittenLineAt(std::string_view text, size_t pos) {
  pos = std::min(pos, text.size());
  const size_t before = text.rfind('\n', pos == 0 ? 0 : pos - 1);
  const size_t begin = before == std::string_view::npos || (pos == 0 && text[0] != '\n')
                           ? 0
                           : before + 1;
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
    return Result<ReplaceOutcome>::Fail("この文字は使用できません: " + bad);
  }
  if (normalized->find("\\n") != std::string::npos) {
    return Result<ReplaceOutcome>::Fail(std::string(kStoredBreakRefusal));
  }
  if (normalized->find_first_of("\r\n") != std::string::npos) {
    return Result<ReplaceOutcome>::Fail("置換する文字列に改行は使用できません");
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
    const size_t lines = DisplayLineSpans(changed).size();
    const bool tooManyLines =
        lines > static_cast<size_t>(windowLines) && lines > DisplayLineSpans(text).size();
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
