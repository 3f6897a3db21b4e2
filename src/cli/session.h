// A headless editor session for the command-line tool: the same form the
// editor uses, on a platform that records messages instead of showing them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/project_open.h"
#include "app/recording_platform.h"
#include "ui/main_form.h"

namespace kestrel::cli {

class Session {
 public:
  // `programFolder` ends with a path separator. Unless it was given on the
  // command line, a program folder that is no game folder (an installed
  // kestrel-cli) gives way to the game folder of the project loaded.
  explicit Session(std::string programFolder, bool folderGiven = false);

  // Opens a project as the command line of the editor would. On failure the
  // messages shown are in the result.
  Status Load(const std::string& path);

  // Texts of the messages shown since the last call, joined by line breaks.
  std::string TakeMessages();

  RecordingPlatform platform;
  std::unique_ptr<MainForm> form;

 private:
  size_t taken_ = 0;
};

// A project read for a report (check, report, find), without an editor:
// its tables, and the program folder its material files are looked for in.
struct OpenedProject {
  ReadProject read;
  std::string programFolder;
};
// Reads the project as Session::Load opens it, with the same refusals; a
// program folder that is no game folder (unless `folderGiven`) gives way to
// the game folder of the project, as in a Session.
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

}  // namespace kestrel::cli
