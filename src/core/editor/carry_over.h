// How a track's state continues over the following section rows: the walks
// that keep the rows after a changed row consistent with it, and the carry
// of the current row's tracks into the next row when the editor moves on.
//
// Following rows are the rows after `row` in table order, whichever page
// they belong to. Every walk stops as early as its rule allows and writes
// only cells whose value actually changes.
#pragma once

#include <string_view>

#include "core/scenario/grid.h"

namespace kestrel {

// An action cell of a following row counts as unset when it is empty or
// holds exactly one space (the form an empty item takes in a loaded file).
bool IsUnsetAction(std::string_view action);

// Background and music: renames the material of the following rows that
// continue the old material's run (same old name, not empty, no entering
// action) to `newName`. Only names change; the actions stay.
void PropagateMaterialForward(Grid& table, int row, std::string_view newName,
                              std::string_view oldName, int materialColumn);

// A character slot: every following row of the run (name not empty, no
// entering action), at most 999 rows ahead, takes the name and pattern,
// whatever character it showed before.
void PropagateCharaForward(Grid& table, int row, std::string_view name, std::string_view pattern,
                           int nameColumn);

// Background and music: when `action` is a leaving action, the following
// rows up to the next entering action lose the material and the action.
void ClearAfterLeaving(Grid& table, int row, std::string_view action, int actionColumn);

// A character slot: the same, emptying name, pattern and action.
void ClearCharaAfterLeaving(Grid& table, int row, std::string_view action, int actionColumn);

// Background and music: when the next row's action is unset and `action`
// (what the current row shows) enters or keeps, the next row keeps the same
// material. Nothing happens on the last row of the table.
void CarryOverToNextRow(Grid& table, int row, std::string_view action, int materialColumn,
                        int actionColumn);

// A character slot: the same, copying name and pattern.
void CarryOverCharaToNextRow(Grid& table, int row, std::string_view action, int nameColumn,
                             int patternColumn, int actionColumn);

}  // namespace kestrel
