// Which pages a change of the text-window settings reaches. Pages made with
// 進む keep settings of their own while imported and inserted pages share
// them, so an author who sets a colour on one page needs to be told where
// it shows. Also the copy of one row's window settings to every page.
#pragma once

#include <string>

#include "core/scenario/grid.h"

namespace kestrel {

// Copies the window colour, transparency, text speed and action speed of
// `fromRow` into every section row. Gives the number of rows that changed.
int ApplyWindowSettingsToAllRows(Grid& table, int fromRow);

// The sentence the options tab shows for `currentRow`: every page, the
// shared pages (and how many keep their own), or this page (section) only.
std::string WindowSettingsReachText(const Grid& table, int currentRow, bool tenLineText);

}  // namespace kestrel
