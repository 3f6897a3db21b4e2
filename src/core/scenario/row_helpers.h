// Row helpers shared by the page table and the material lists, and the rule
// that derives a new section row from the row before it.
#pragma once

#include <optional>

#include "core/scenario/grid.h"

namespace kestrel {

// Inserts `count` empty rows at `at` (at the row count: appends).
void InsertRows(Grid& table, int at, int count);

// Deletes rows first .. last (swapped when reversed, clamped to the table);
// a deletion that would leave no row empties the first row instead.
void DeleteRows(Grid& table, int first, int last);

// Empties every cell and leaves one row.
void ClearAllRows(Grid& table);

// The first row after `row` whose cell in `column` differs from row's; the
// row count when there is none.
int NextChangeRow(int column, int row, const Grid& table);

// Loaders store empty items as one space; the page table keeps them empty.
void EmptySingleSpaceCells(Grid& table);

// The cell as a number; 0 when it holds none.
int NumberIn(const Grid& table, int column, int row);

// The first section row whose page number is `page`.
std::optional<int> FindPageRow(const Grid& table, int page);

// One plus the first row, from row 0, whose cell in `column` is exactly one
// space; the row count when there is none.
int CountRowsToBlank(int column, const Grid& table);

// Carries the five tracks from row `from` into row `to` of the page table:
// an entered material is kept, a left one is gone.
void CarryTracks(Grid& table, int from, int to);

// A row that plays no sound effect and no effect (the effect bar at 0).
void ClearEffectAndSound(Grid& table, int row);

// Makes row `to` a new section row derived from row `from`: a copy without
// sound effect and effect, with the tracks carried.
void DeriveSectionRow(Grid& table, int from, int to);

}  // namespace kestrel
