// The action check: the rules every track's sequence of actions must follow
// from one section row to the next, and the messages that report a broken
// rule. Reads the page table only.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/scenario/vocabulary.h"
#include "core/scenario/grid.h"

namespace kestrel {

// The answer of a search. `row` is 0 when the rule holds, 1 when the first
// row is wrong, otherwise the page-table index of the later row of the
// offending pair; `track` is the track it was found on (null for 0).
struct ActionCheckHit {
  int row = 0;
  const Track* track = nullptr;
};

// Row 1 may only enter a track ("フェードイン", "カットイン") or leave it empty.
ActionCheckHit FindFirstRowError(const Grid& table);

// The first pair of consecutive section rows r, r + 1 with act(r) = `a` and
// act(r + 1) = `b` (an empty view meaning an empty cell), tracks before rows.
// A track whose first row is wrong ends the search with row 1.
ActionCheckHit FindActionPair(const Grid& table, std::string_view a, std::string_view b);
// The same, matching only where the track's identity cell changes as well.
ActionCheckHit FindActionPairChanged(const Grid& table, std::string_view a, std::string_view b);

std::string_view TrackLabel(const Track& track);

struct ActionPairRule {
  std::string_view before;  // act(r)
  std::string_view after;   // act(r + 1)
  bool identityChanges;     // the rule needs id(r) != id(r + 1)
  std::string_view message;
};

// The pair rules in the order they are checked and reported.
extern const std::array<ActionPairRule, 21> kActionPairRules;

// The text of the box reporting a hit: the page-table row, the track's label,
// then the rule's message on a line of its own (CR LF).
std::string FirstRowErrorText(const Track& track);
std::string ActionPairErrorText(int row, const Track& track, std::string_view message);

// The whole check: the first-row rule, then every pair rule in order; one
// text per broken rule. A first-row error is reported once and hides every
// pair rule whose scan reaches its track.
std::vector<std::string> ActionCheckMessages(const Grid& table);

}  // namespace kestrel
