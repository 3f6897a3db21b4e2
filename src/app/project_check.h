// The check of a whole project, without a window: the action check of the
// pages and the names they use that no material list holds, in the order
// the editor's "エラーチェック" shows them; and the material files that are
// there but are never read. The editor shows each finding in a box, the
// command-line tool prints it.
#pragma once

#include <string>
#include <vector>

#include "core/materials/material_lists.h"
#include "core/scenario/grid.h"

namespace kestrel {

// One text per finding of the error check; none for a clean project.
std::vector<std::string> ProjectCheckMessages(const Grid& page, const MaterialLists& lists);

// One text per material whose file is a link out of its kind's folder or
// no regular file: such a file is never read nor published.
std::vector<std::string> UnusableMaterialFileMessages(const Grid& page, const MaterialLists& lists,
                                                      const std::string& programFolder);

// Both at once, with one pass over the pages for the materials.
struct ProjectFindings {
  std::vector<std::string> check;     // ProjectCheckMessages
  std::vector<std::string> unusable;  // UnusableMaterialFileMessages
};
ProjectFindings CheckProject(const Grid& page, const MaterialLists& lists,
                             const std::string& programFolder);

}  // namespace kestrel
