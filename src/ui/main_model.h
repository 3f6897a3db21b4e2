// The main window without pixels: it owns the two stores, where the editor
// stands, the shell's controls and one object per tab or subsystem, each
// holding that subsystem's controls, actions and change handlers.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform.h"
#include "app/project.h"
#include "app/typing_burst.h"
#include "core/materials/material_lists.h"
#include "core/scenario/columns.h"
#include "core/scenario/grid.h"
#include "ui/commands.h"
#include "ui/controls.h"
#include "ui/services/page_operations.h"
#include "ui/services/project_files.h"
#include "ui/services/publisher.h"
#include "ui/services/recovery.h"
#include "ui/status_messages.h"
#include "ui/views/action_check_view.h"
#include "ui/views/editor_view.h"
#include "ui/views/find_bar_view.h"
#include "ui/views/import_view.h"
#include "ui/views/material_report_view.h"
#include "ui/views/material_tab_view.h"
#include "ui/views/navigation_view.h"
#include "ui/views/options_view.h"
#include "ui/views/page_overview_view.h"
#include "ui/views/window_reach_view.h"

namespace kestrel {

inline constexpr std::string_view kWindowCaption = "Kestrel Page Work";
inline constexpr int kWindowWidth = 955;
inline constexpr int kWindowHeight = 670;
// The title of the question before a save replaces an existing file.
inline constexpr std::string_view kReplaceFileTitle = "名前をつけて保存";

// Tab indices of MainPage.
enum TabIndex {
  kMainSheet = 0,
  kMaterialSheet = 1,
  kImportSheet = 2,
  kCheckSheet = 3,
  kOptionSheet = 4,
  kOverviewSheet = 5
};

// The colour dialog shared by the stage, effect and text-window swatches. It
// opens on the colour of the swatch it was opened from.
struct ColorDialogModel {
  int color = 0;
  CustomColors customColors;
  // True when the user confirmed; `color` then holds the choice.
  bool Execute(Platform& platform, int current);
  // Keeps `color` in custom slot `slot` (0 is "ColorA", 1 "ColorB", ...):
  // each swatch has its own slot, so the dialog offers its last colour.
  void KeepInCustomSlot(int slot);
};

// What a move of the editor carries from the row it leaves: the tracks (the
// background, the music and the characters go on into the next row), and
// with navigation.stageColorCheckBox ticked the stage colour into the row
// arrived at.
enum class MoveCarry { Nothing, Tracks, StageColor, TracksAndStageColor };

class MainForm final : public InputGate {
 public:
  // `programFolder` ends with a path separator.
  MainForm(Platform& platform, std::string programFolder);
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;
  ~MainForm();

  // Start-up: the new project, the layout for 4-line text, and the project
  // named on the command line (`args` excludes the program name).
  void FormCreate(const std::vector<std::string>& args);
  // FormCreate in two halves, so that the window can show the fresh project
  // before a long project is read: FormStart, then OpenStartFiles.
  void FormStart();
  void OpenStartFiles(const std::vector<std::string>& args);
  // The project file the command line names, or "" for none.
  static std::string StartFileOf(const std::vector<std::string>& args);
  void StartEXE();
  void ResetData();
  void NewClick();

  // Tab switches (F1 .. F5) and the user's choice of a tab.
  void SetMainSheet();
  void SetMaterialSheet();
  void SetImportSheet();
  void SetCheckSheet();
  void SetOptionSheet();
  void SetOverviewSheet();
  void MainPageChange();

  // Runs a command of the menus, the context menu or the key map.
  void Run(Command command);
  // Whether the key map takes the key bound to `command` now, or leaves it to
  // the focused widget. On the preview tab the player page gets the keys it
  // uses (Ctrl+Backspace hides its text window, Enter with any modifier
  // advances); the tab switches, publishing and the file commands still
  // work there.
  bool KeyMapTakes(Command command) const;
  // Files dropped on the window: a .kps or .kpw file is opened as Open
  // opens it (asking about unsaved changes first); on the material tab,
  // pictures and sounds are copied into their kinds' folders and
  // registered. One edit.
  void FilesDropped(const std::vector<std::string>& paths);

  // The project's undo and redo: the editor goes back to where the step was
  // made and shows it.
  void Undo();
  void Redo();
  // True when Undo and Redo belong to the focused text box's own text undo
  // (the material name field, the import view): the shell runs it there.
  bool TextUndoHasFocus() const;
  // Where the editor stands now.
  EditPlace Place() const;
  // "name.kps* - Kestrel Page Work": the file name, or "無題", and a mark
  // while there are unsaved changes.
  std::string WindowTitle() const;
  // The window's title as a model the shell shows.
  Label windowTitle;
  // The undo and redo commands of the menus: enabled while the project's
  // history has a step to take back or to do again. (While a text box with
  // its own text undo has the focus the commands are that box's, which the
  // shell asks.)
  // Their captions name the steps ("元に戻す: 背景").
  Label undoCommand;
  Label redoCommand;
  // Keeps the title and the undo and redo commands in step with the
  // project; runs after every edit, undo, redo, save and load.
  void RefreshEditState();
  // A pause in typing longer than this ends a typing step.
  std::chrono::milliseconds typingPause{1000};
  // The clock typing pauses are measured with (tests set their own).
  std::function<std::chrono::steady_clock::time_point()> clock = [] {
    return std::chrono::steady_clock::now();
  };

  // InputGate: user input gathers its changes into one edit.
  void BeginUserInput(const Observable& source) override;
  void EndUserInput() override;
  // The name of the step the user's input on `source` makes ("背景").
  std::string_view StepLabel(const Observable& source) const;
  // The caption of the undo or redo command: "元に戻す: 背景" when the step
  // has a name and the command is the project's.
  std::string HistoryCaption(Command command) const;
  // True while the user's input on `control` is being carried out (not while
  // program code shows a value in it): its handler may write the document.
  bool FromUser(const Observable& control) const;
  // Tells the document's listeners what changed since they were last told;
  // runs when an input, undo, redo or load is complete.
  void TellListeners();
  // The same when no input or reading is open (their end tells).
  void TellListenersOutsideInput();
  // An edit scope for input that enters elsewhere than a control.
  void BeginEdit(int mergeKey = 0);
  void EndEdit();

  // Loads a picture into an image box; a missing or unreadable file leaves
  // a placeholder with its name and says so once in the status bar. A
  // picture file that comes back is shown again (PictureFilesChanged).
  void ShowPicture(ImageBox& box, const std::string& path);
  // A box that shows the file `path` missing (named `name`), to be shown
  // again when the file is back.
  void ShowMissing(ImageBox& box, const std::string& name, const std::string& path);
  // Picture files on disk came, went or changed: every box that shows one
  // missing asks for it again, the status bar's word about missing
  // pictures goes, and `pictureFiles` tells the views that draw pictures
  // themselves (the overview's thumbnails).
  void PictureFilesChanged();
  ChangeSignal pictureFiles;
  // The same for a material file: an empty name clears the box; a name that
  // is not a bare file name is never opened.
  void ShowMaterialPicture(ImageBox& box, MaterialKind kind, const std::string& file);
  // A material name that its list does not hold: the box shows the name as
  // a placeholder, and the status bar says once per name what is wrong.
  void ShowUnregisteredMaterial(ImageBox& box, MaterialKind kind, const std::string& name);
  // Tells the platform which pictures the page after the current one (or
  // the one before, after a move backwards) shows, so that a desktop can
  // decode them ahead of the next move.
  void PrepareNeighbourPictures();
  // The save dialog for a file that will be written as the chosen name with
  // `extension` appended when it does not end in it: asks before replacing
  // an existing file of that final name, and shows the dialog again when
  // the user says no. `dialogFileName` keeps the name the dialog held.
  // Nothing when the dialog was cancelled.
  std::optional<std::string> ChooseSaveTarget(FileDialogRequest request, std::string_view extension,
                                              std::string& dialogFileName);
  // Asks whether the existing file or folder `path` may be replaced.
  bool ConfirmReplace(const std::string& path);
  // The folder the project dialogs open in: that of the project file last
  // opened or saved, else the program folder.
  std::string ProjectDialogFolder() const;
  // Remembers a project file opened or saved, for the dialogs.
  void RememberProject(const std::string& path);

  // After a project was opened: lists the material files it names that are
  // not in their folders, once, without interrupting.
  void ReportMissingMaterials();
  // Tells the user that a file could not be written, with the reason.
  void ShowWriteFailure(const Status& error);

  // Shown and measured text must be text CP932 can hold: normalises `text`
  // or tells the user (once the input is complete) and returns false.
  bool AcceptInputText(std::string& text);
  // The page text also never holds the stored line break, backslash and n:
  // the pairs are taken out and the user is told once the input is complete.
  bool AcceptPageText(std::string& text);

  // Runs `task` once the user's input being handled now is complete and
  // the control it came through is done with it (at once outside input):
  // a change handler never opens a dialog or changes its own control while
  // that control is still inside its edit.
  void AfterInput(std::function<void()> task);
  // A message box shown after the input.
  void ShowMessageAfterInput(std::string text, MessageIcon icon);

  // Controls made while the form is built enter user input through it.
  InputGateForNewControls newControls_{this};
  // Every model the form and its tabs made, in the order they were made.
  const std::vector<const Observable*>& Controls() const { return newControls_.Made(); }

  Platform& platform;
  // The status bar's message, told to the platform as it changes.
  StatusMessages status;

  // The project document and its stores.
  Project project;
  // The document's tables to read; writes go through project.EditPage()
  // and project.EditMaterials() inside an edit scope.
  const Grid& mainDataGrid = project.Page();
  const MaterialLists& materials = project.Materials();
  const Grid& BGPMaterialGrid = materials.BGPMaterialGrid;
  const Grid& charaMaterialGrid = materials.charaMaterialGrid;
  const Grid& BGMMaterialGrid = materials.BGMMaterialGrid;
  const Grid& SEMaterialGrid = materials.SEMaterialGrid;

  // Where the editor stands (the document's cursor).
  int Row() const { return project.Cursor().row; }
  int PageTop() const { return project.Cursor().pageTop; }
  // Moves the editor to `to` (kept inside the table) as one edit, carrying
  // what `carry` names first, and shows the row arrived at. Inside an input
  // the move is part of the input's step.
  void MoveTo(Cursor to, MoveCarry carry = MoveCarry::Nothing);
  std::string& currentFileName = project.fileName;
  std::string programFolder;
  // Set when the program folder is a game folder of the author's rather
  // than the program's own: a project opened from another game folder then
  // brings its folder with it.
  bool programFolderFollowsProjects = false;
  // Where the sample story lies (sample.kps and its material folders);
  // empty: programFolder + "sample".
  std::string sampleFolder;
  // Set by the editor: an open project gets a lock file, so that a second
  // editor on it tells its author (the command-line tool sets none).
  bool lockOpenProjects = false;
  // Shows the program folder in the window.
  Label programFolderLabel;
  // Makes `folder` (ending with a separator) the program folder.
  void SetProgramFolder(std::string folder);
  // Before a project is read: when the program folder follows projects and
  // the project lies in a game folder, that folder becomes the program folder.
  void FollowProjectFolder(const std::string& project);

  // Shell controls.
  TabControl MainPage;
  ColorDialogModel ColorDialog;
  // Set when Exit ran; the shell then closes the window.
  bool exitRequested = false;
  // The editor is told to end from outside (the desktop logs out): the
  // work goes to the recovery file, the lock is given up, nothing is asked;
  // the shell then closes the window.
  void Terminate();

  // Tabs and subsystems, each with its controls and actions.
  Editor editor;
  Navigation navigation;
  PageOperations pageOperations;
  ActionCheck actionCheck;
  MaterialTab materialTab;
  ImportTab importTab;
  Publisher publisher;
  ProjectFiles projectFiles;
  Recovery recovery;
  OptionsTab options;
  PageOverview overview;
  FindBar findBar;
  WindowReach windowReach;
  MaterialReportView materialReport;

 private:
  // The form's listener: the tabs refresh what shows the changed cells.
  void ProjectChanged(const ProjectChanges& changes);
  // The control whose user input is being carried out.
  const Observable* inputSource_ = nullptr;
  // How deep user input is nested, and what waits for its end.
  int inputDepth_ = 0;
  std::vector<std::function<void()>> afterInput_;
  // Stands where an undone or redone step was made and shows the project.
  void GoTo(const std::optional<EditPlace>& place);
  // Typing into the page text gathers into bursts.
  TypingBurst typingBurst_;
  bool typing_ = false;
  // The names of the steps a control's input makes.
  void NameSteps();
  std::vector<std::pair<const Observable*, std::string_view>> stepLabels_;
  void ShowMissingPicture(ImageBox& box, const std::string& path, const std::string& text);
  // Missing pictures the status bar told of.
  std::set<std::string> reportedFiles_;
  // The boxes showing a picture file missing, with its path.
  std::map<ImageBox*, std::string> missingBoxes_;
  // When no watcher tells: whether a missing picture file is back.
  void LookForReturnedPictures();
  // Pictures answered after the form went away are dropped: their answers
  // hold this only weakly.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // The row whose neighbours' pictures were announced last; -1 for none.
  int neighboursShownFor_ = -1;
  // The folder of the project file last opened or saved.
  std::string lastProjectFolder_;
};

// The name of the step a command makes ("ページの削除"); empty for commands
// that name none.
std::string_view CommandLabel(Command command);

// The page count cell as a number (0 when it is not a number).
int PageCount(const MainForm& form);

}  // namespace kestrel
