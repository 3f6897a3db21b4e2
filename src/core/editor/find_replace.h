// Finding and replacing text in the page texts of the whole story. An
// option treats the full-width and half-width forms of a character alike
// (Ａ and A, ｶ and カ, ｶﾞ and ガ). A replacement keeps the display-line
// rule: a page it would make longer than the text window holds (or longer
// than a project may store) is left as it was and listed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/scenario/grid.h"
#include "core/text/result.h"

namespace kestrel {

struct FindOptions {
  bool foldWidth = false;  // full-width and half-width forms match each other
};

// One match in a page text (the text with real line breaks).
struct TextMatch {
  int row = 0;      // the page's first row
  int page = 0;     // page number
  int section = 1;  // the section whose lines hold the match's start
  int line = 1;     // display line of the page text holding the start, from 1
  size_t begin = 0, end = 0;  // byte offsets in the page text
  bool operator==(const TextMatch&) const = default;
};

// The text with every full-width ASCII form and the ideographic space made
// half-width and every half-width katakana made full-width (a following
// sound mark joined to it).
std::string FoldWidth(std::string_view text);

// The matches of `needle` in one text, leftmost first, none overlapping, as
// byte ranges of `text`. The empty needle matches nothing.
std::vector<std::pair<size_t, size_t>> FindInText(std::string_view text, std::string_view needle,
                                                  const FindOptions& options);

// Every match in the page texts, in page order. Without `withPlaces` the
// section and line are left at 1 (PlaceMatch gives them when needed): the
// find bar counts every match but shows one.
std::vector<TextMatch> FindInPages(const Grid& table, std::string_view needle,
                                   const FindOptions& options, bool withPlaces = true);

// Sets the section and display line of a match found without them.
void PlaceMatch(const Grid& table, TextMatch& match);

// The display line `line` (from 1) of a page text.
std::string DisplayLineText(std::string_view text, int line);

// The whole line (between line breaks) of a page text that holds the byte
// offset `pos`: a match on a wrapped line shows the line as written.
std::string WrittenLineAt(std::string_view text, size_t pos);

// A number of display lines the text (with "\n" breaks) has at most,
// found quickly without laying it out.
size_t DisplayLinesAtMost(std::string_view text);

// The number of display lines the text window shows: 10 in the 10-line
// display, else 4.
int WindowLinesOf(const Grid& table);

struct ReplaceOutcome {
  int replaced = 0;                // matches replaced
  std::vector<int> changedPages;   // ascending
  std::vector<int> refusedPages;   // pages left as they were: they would grow too long
};

// Replaces every match in the page texts (or only those of `onlyMatch`'s
// page and range, when given). Fails, changing nothing, when the
// replacement holds a character a project cannot store.
Result<ReplaceOutcome> ReplaceInPages(Grid& table, std::string_view needle,
                                      std::string_view replacement, const FindOptions& options,
                                      const TextMatch* onlyMatch = nullptr);

// The line the status bar or a message shows for refused pages; empty when
// none were.
std::string RefusedPagesText(const std::vector<int>& refusedPages);

}  // namespace kestrel
