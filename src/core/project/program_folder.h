// Where the program folder is: the folder whose bgp/, cha/, bgm/ and se/ hold
// the materials, whose xml/ receives the published files and where the
// player page lies. A program run from its build folder (or unpacked into a
// game folder) keeps it beside itself; an installed program cannot, so it
// works in a game folder of the author's: that of the project it opens, or
// one chosen (and filled) on first start.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/text/result.h"

namespace kestrel {

// The folders a game folder has; the first four are the material kinds'.
inline constexpr const char* kGameFolders[] = {"bgp", "cha", "bgm", "se", "xml", "img"};

// The folder with exactly one trailing separator.
std::string WithTrailingSeparator(std::string folder);

// True when `folder` holds the four material folders.
bool IsGameFolder(const std::string& folder);

// The program folder for a run: the executable's folder when it is a game
// folder (as in the build tree), else the folder of `project` when that is
// one, else `remembered` when that still is one; empty when none is. The
// result ends with a separator.
std::string FindProgramFolder(const std::string& executableFolder, const std::string& project,
                              const std::string& remembered);

// The settings the editor keeps between runs are outside input (a settings
// file may be damaged or edited by hand): only plain absolute paths are
// taken back, and at most kRecentProjects of the recent projects.
inline constexpr size_t kRecentProjects = 8;
std::vector<std::string> RecentProjectsFromSettings(const std::vector<std::string>& stored);
std::string GameFolderFromSettings(const std::string& stored);

// Makes `folder` a game folder: creates the six folders and copies what
// `templateFolder` holds (the player page, its scripts, the loading
// pictures) without replacing a file that is there already.
Status CreateGameFolder(const std::string& folder, const std::string& templateFolder);

}  // namespace kestrel
