// Character aliases for publishing: a picture that one row shows in two of
// its slots gets a separate material row for the left and for the right
// slot, so the player can show it twice. The rows exist only while a
// publish runs.
#pragma once

#include <string>
#include <vector>

#include "core/scenario/grid.h"

namespace kestrel {

inline constexpr std::string_view kLeftAliasPrefix = "LeftOf";
inline constexpr std::string_view kRightAliasPrefix = "RightOf";

// The character keys (name followed by pattern) that some row of the page
// table shows twice: left and right, centre and right, or left and centre;
// each key once, in order of first appearance.
std::vector<std::string> CollectSameCharaKeys(const Grid& page);

// For each key, in order, whose character is registered: two copies of its
// first row go on top of the list, named "LeftOf" + name and "RightOf" +
// name, so a later key's pair stands above an earlier one's. Only the rows
// that were there before are searched. Returns the number of rows added.
int AddCharaAliasRows(Grid& charaList, const std::vector<std::string>& keys);

// Removes the `rows` alias rows from the top of the list again.
void RemoveCharaAliasRows(Grid& charaList, int rows);

}  // namespace kestrel
