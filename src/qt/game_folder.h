// The program folder of the editor: beside the program when it holds the
// material folders (the build tree, an unpacked game folder), else the game
// folder of the project named on the command line, else the game folder
// chosen on an earlier start, else one the author chooses now, which is
// filled with the player and empty material folders.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace kestrel::qt {

struct ProgramFolderChoice {
  std::string folder;    // ends with a separator; empty when the author gave up
  bool followsProjects;  // not the program's own folder
};

ProgramFolderChoice ChooseProgramFolder(const std::vector<std::string>& args);

// Where the sample story lies: beside the program (a build), or where the
// installation keeps it.
std::string SampleFolder(const std::string& programFolder);

// Remembers the game folder in use for the next start.
void RememberGameFolder(const std::string& folder);

}  // namespace kestrel::qt
