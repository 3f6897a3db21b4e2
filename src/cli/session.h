// What the commands of the command-line tool share: opening a project
// through the app's reading service, the program folder, and output that
// is escaped for the terminal.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/project_open.h"
#include "core/text/result.h"

namespace kestrel::cli {

// A project read for a report (check, report, find), without an editor:
// its tables, and the program folder its material files are looked for in.
// The tables stay until the process ends (or the next project is opened):
// a command reads one project, and freeing its rows one by one, hundreds of
// thousands of them, would only delay the exit.
struct OpenedProject {
  const ReadProject& read;
  std::string programFolder;
};
// Reads the project as the editor's Open reads it; a path that names no
// project file is refused first. A program folder that is no game folder
// (an installed kestrel-cli; unless `folderGiven`) gives way to the game
// folder of the project.
Result<OpenedProject> OpenProject(const std::string& path, std::string programFolder,
                                  bool folderGiven = false);

// The folder of the running program, with a trailing separator.
std::string ProgramFolderOf(const char* argv0);

// A program folder named on the command line, as an absolute path with a
// trailing separator.
std::string AsProgramFolder(const std::string& folder);

// Standard output of a command that prints results, with control
// characters escaped (EscapeControls). Each piece goes out as it is made;
// Finish flushes, and when anything could not be written (a full disk) says
// so on standard error and returns false, so a command never reports
// success for output that was lost.
void WriteOut(std::string_view text);
bool FinishOut();

// Message box texts use CR LF; a terminal wants LF.
std::string ForTerminal(const std::string& text);

// The text with every control character but the line break and the tab
// written out as an escape ("\x1b", "\u009b"), and so the bytes that are
// not UTF-8 ("\xff"): names and page texts from a project can never move
// the cursor, retitle or recolour the terminal they are printed on.
// WriteOut and WriteErr write through it.
std::string EscapeControls(std::string_view text);

// Writes a message to standard error, escaped as WriteOut escapes.
void WriteErr(std::string_view text);

// Writes the message of a failure (app/messages.h) to standard error as
// "kestrel-cli: " and its lines.
void WriteFailure(const Status& failure);
template <class T>
void WriteFailure(const Result<T>& failure) {
  WriteFailure(failure.AsStatus());
}

}  // namespace kestrel::cli
