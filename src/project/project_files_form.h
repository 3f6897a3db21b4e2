// The file commands: open, save, save as, exit with the leave check, and the
// project named on the command line; the reading and writing actions.
#pragma once

#include <string>
#include <vector>

#include "text/result.h"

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
  // The window's close button; the window always closes afterwards. After
  // Exit the leave check has run already and is not repeated.
  void FormCloseQuery();

  void LoadData();
  // Opens the project whose name the open dialog holds, without the dialog
  // (the command line). A refused file has been reported to the user.
  Status DropData();
  void SaveData();
  void ClobberData();
  void CloseExe();

  // Reads the .kps / .kpw file named by the open dialog into the project.
  // A refused file leaves a message shown and returns the failure.
  Status LoadKPSData();
  Status LoadKPWData();

  // Writing a project file: the lines of the page table with the material
  // lists folded into it, then the tables restored.
  std::vector<std::string> ComposeProjectLines();
  void RestoreAfterCompose();
  // The same composition as the file's CP932 bytes in one buffer, as a save
  // writes them; the failure names the character CP932 cannot hold.
  Result<std::string> ComposeProjectFile();

 private:
  // Reads the file the open dialog names, with the loader its extension
  // asks for, in the game folder it lies in when the program follows them.
  Status LoadNamedFile();
  // The status line and the list of missing materials after an open.
  void ReportOpened();
  MainForm& f;
  int savedRowCount_ = 0;  // the page table's row count while composing
};

}  // namespace kestrel
