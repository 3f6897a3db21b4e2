// The action check at the seams a page move or paste makes: the rules of
// the action check applied only to the pairs of rows that meet for the
// first time, so a reshaped story is told at once what the change broke
// (a "キープ" with nothing to keep, a "フェードアウト" of nothing).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/scenario/grid.h"
#include "core/scenario/vocabulary.h"

namespace kestrel {

struct SeamFinding {
  int row = 0;   // the later row of the pair (1: the story's first row)
  int page = 0;  // its page number
  const Track* track = nullptr;
  std::string_view message;
};

// `seamRows`: rows that meet the row above them for the first time, as the
// page moves report them. Findings in row order, tracks in their order.
std::vector<SeamFinding> CheckSeams(const Grid& table, const std::vector<int>& seamRows);

// What the status bar says after a move or paste: the findings, or that the
// seams are sound.
std::string SeamStatusText(const std::vector<SeamFinding>& findings);

}  // namespace kestrel
