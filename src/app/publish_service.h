// Publishing without a window: the five files the player page reads, built
// from the project's tables and checked whole before the first is written,
// then swapped into the program folder's xml folder as one set. The editor
// runs it for F12 and its export; the command-line tool for its publish.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/materials/material_lists.h"
#include "core/publish/game_folder.h"
#include "core/scenario/grid.h"
#include "core/text/result.h"

namespace kestrel {

// The material lists and data.xml, from `startPage` (0: the first page).
// Publishing is not an edit: the character aliases go into a working copy
// of the lists. `progress` is told the percentage of data.xml written.
Result<std::vector<PublishedFile>> BuildPublishedFiles(const Grid& pages, const MaterialLists& lists,
                                                       int startPage,
                                                       const std::function<void(int)>& progress);

// Writes the files into the xml folder of `programFolder` (ending with a
// separator), all or none.
Status WritePublishedFiles(const std::string& programFolder, const std::vector<PublishedFile>& files);

}  // namespace kestrel
