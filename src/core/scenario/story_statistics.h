// Story statistics: the size of the story and how long a reader takes
// through it at the author's text speeds, with the player's auto mode
// waiting after each section.
#pragma once

#include <cstdint>
#include <string>

#include "core/scenario/grid.h"

namespace kestrel {

struct StoryStatistics {
  int pages = 0;
  int sections = 0;       // section rows
  int64_t characters = 0;  // characters of the page texts, line breaks not counted
  int64_t readingMs = 0;   // estimated reading time in milliseconds
};

// The auto mode of the player waits this long after a section's text is
// complete, plus kAutoWaitPerCharMs for each of its characters.
inline constexpr int kAutoWaitMs = 1500;
inline constexpr int kAutoWaitPerCharMs = 40;

// Each section shows its own display lines (up to its section point) one
// character every "text speed" milliseconds of its row, then waits as the
// auto mode does.
StoryStatistics ComputeStoryStatistics(const Grid& table);

// "1時間2分" / "3分": the reading time in whole minutes; under a minute
// in seconds ("12秒").
std::string ReadingTimeText(int64_t ms);

}  // namespace kestrel
