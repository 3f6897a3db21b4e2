// The file commands: open, save, save as, exit with the leave check, and the
// project named on the command line; the reading and writing actions.
#pragma once

#include "app/project_open.h"

#include <string>
#include <vector>

#include "core/materials/material_lists.h"
#include "core/scenario/columns.h"
#include "core/scenario/grid.h"
#include "core/text/result.h"

namespace kestrel {

class MainForm;

class ProjectFiles {
 public:
  explicit ProjectFiles(MainForm& form);

  // The names the dialogs last held.
  std::string OpenKPWDataDialogFileName;
  std::string SaveDialogFileName;

  void OpenClick() { LoadData(); }
  void SaveClick();
  void SaveAsClick();
  void ExitClick();
  // The window's close button: true when the window may close (the user did
  // not cancel the leave check). After Exit the leave check has run already
  // and is not repeated.
  bool FormCloseQuery();

  // With unsaved changes, asks whether to save them first (Yes / No /
  // Cancel): true when the project may be replaced.
  bool AskToSaveChanges();
  // ファイル → サンプルを開く: the sample story's materials are copied into
  // the program folder and a copy of its project opens, without a name, so
  // that the sample itself is never changed.
  void OpenSample();
  // The project as the questions name it: its file, or that it has none.
  std::string ShownProjectName() const;
  // Opens a project file named outside the open dialog (a file dropped on
  // the window, a name handed over later), asking about unsaved changes
  // first. A cancelled question or a refused file gives a failure.
  Status OpenProjectFile(const std::string& path);

  void LoadData();
  // Opens the project file `path` without the dialog and without asking (the
  // command line); the open dialog then offers its name. A refused file has
  // been reported to the user.
  Status OpenNamedProject(const std::string& path);
  // Both true when the project is now in its file.
  bool SaveData();
  bool ClobberData();
  // The leave check: true when the program may close.
  bool CloseExe();

  // A project read from its file and checked whole, not yet the form's.
  using ReadProject = kestrel::ReadProject;
  // Reads and parses a .kps / .kpw file (by its extension, or always as a
  // save file) into a working copy; the project is not touched. A refused
  // file leaves its message shown and returns the failure.
  Result<ReadProject> ReadNamedProject(const std::string& path) const;
  Result<ReadProject> ReadKPSFile(const std::string& path) const;
  // The box of a project file that is refused: the fixed text, the file and
  // why (`failure` with or without the fixed text before it).
  void ShowOpenRefusal(const std::string& path, const Status& failure) const;
  Result<ReadProject> ReadKPWFile(const std::string& path) const;
  // Makes a project that was read the form's: everything that was open is
  // given up. Called inside a ProjectReading of the caller; the page tab
  // shows its first page.
  void Install(ReadProject read);

  // Writing a project file: the lines of the page table with the material
  // lists folded into it. The tables themselves are not touched.
  std::vector<std::string> ComposeProjectLines() const;
  // The same composition as the file's CP932 bytes in one buffer, as a save
  // writes them; the failure names the character CP932 cannot hold.
  Result<std::string> ComposeProjectFile() const;

 private:
  // After a save: the project is in `target`.
  void Saved(const std::string& target, const std::string& written);
  // Opens the file the open dialog names, in the game folder it lies in
  // when the program follows them. The file is read whole first: a refused
  // one leaves the project, its history, its name and the window as they
  // were. `toMainSheet`: the opened project is shown on the main tab.
  Status OpenNamedFile(bool toMainSheet);
  // The status line and the list of missing materials after an open.
  void ReportOpened();
  MainForm& f;
};

}  // namespace kestrel
