// The material tab: the four lists as grids with one tab per kind, the name
// field above them, registration, and the choice-list fills of the editor.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "app/platform.h"
#include "core/materials/material_edits.h"
#include "core/materials/material_lists.h"

namespace kestrel {

class MainForm;

// Fills a choice list with column `column` of every row of the list, the
// trailing empty row included, keeping the selected position.
void FillMaterialChoices(ComboBox& choices, const Grid& list, int column);

// The distinct names of the character list, in their order.
std::vector<std::string> CharaNameChoices(const Grid& charaList);

// Fills a slot's pattern list with the patterns of the character named in
// the page cell (nameColumn, row), the trailing empty row included, and
// selects the page's pattern cell.
void FillPatternChoices(ComboBox& patterns, const Grid& charaList, const Grid& page, int nameColumn,
                        int row);

// What a registration copied and left out, and why; the status bar says it.
struct RegistrationReport {
  std::vector<std::string> copied;  // "key/file" copied into a kind's folder
  std::vector<std::string> doubleByte, unstorable, nameTaken, failed, unsupported;
  // Bulk registration: files already registered (and left, without the
  // tick to register them again), and the files of other types per kind
  // ("BGM: 3 個の .ogg は登録できません（MP3 のみ）").
  std::vector<std::string> alreadyRegistered, otherTypes;
  // The status bar's text; empty when there is nothing to say.
  std::string Text() const;
};

class MaterialTab {
 public:
  explicit MaterialTab(MainForm& form);
  ~MaterialTab();
  MaterialTab(const MaterialTab&) = delete;
  MaterialTab& operator=(const MaterialTab&) = delete;

  TabControl MaterialPage;  // one tab per kind, in MaterialKind order
  std::array<GridView, 4>
      gridViews;  // BGPMaterialGrid, charaMaterialGrid, BGMMaterialGrid, SEMaterialGrid
  TextBox materialNameEdit;
  Button enrollMaterialButton{"登録"};
  Button renameMaterialButton{"変更"};
  Button deleteMaterialButton{"削除"};
  Button materialUpButton{"↑"};
  Button materialDownButton{"↓"};
  Button enrollAllMaterialButton{"一括登録"};
  CheckBox BGPCheckBox, charaCheckBox, BGMCheckBox, SECheckBox;
  CheckBox materialCheckBox;  // all kinds
  CheckBox enrollCheckBox;    // also files already registered
  // Bulk registration and drops: "name_pattern.png" gives a character's
  // name and pattern (unticked: every file is a character of its own).
  CheckBox charaNamesFromFilesCheckBox;
  ImageBox MaterialBGPImage, MaterialCHARAImage;
  // The audio player's play and pause buttons (the player itself is the
  // platform's); shown only on the music and sound-effect tabs.
  Control MediaPlayer;
  // The player's buttons: play is offered only while a sound opened, so
  // a sound that could not be loaded never plays the one before it.
  Button playButton{"再生"};
  Button pauseButton{"一時停止"};
  std::string OpenPictureDialogFileName;
  std::string OpenDialogFileName;

  MaterialKind ActiveKind() const;
  GridView& ViewOf(MaterialKind kind) { return gridViews[static_cast<int>(kind)]; }

  void enrollMaterialButtonClick();
  // Registers one file of the kind through its open dialog.
  RegistrationReport EnrollMaterial(MaterialKind kind);
  RegistrationReport EnrollBGPName() { return EnrollMaterial(MaterialKind::Bgp); }
  RegistrationReport EnrollCharaName() { return EnrollMaterial(MaterialKind::Cha); }
  RegistrationReport EnrollBGMName() { return EnrollMaterial(MaterialKind::Bgm); }
  RegistrationReport EnrollSEName() { return EnrollMaterial(MaterialKind::Se); }

  // Rename, delete and reorder on the selected cell of the active list.
  void renameMaterialButtonClick();
  void deleteMaterialButtonClick();
  void materialUpButtonClick() { MoveSelectedMaterial(-1); }
  void materialDownButtonClick() { MoveSelectedMaterial(+1); }
  void MoveSelectedMaterial(int delta);
  // The character rename of the selected cell (name or pattern).
  void RenameChara();
  void RenameCharaPattern();

  // Files dropped on the tab: pictures go to the active tab's kind when it
  // is a picture kind (else backgrounds), sounds to the active sound kind
  // (else music); each is copied into its kind's folder unless it lies
  // there, never over a different file of the same name, and registered as
  // bulk registration registers. What was left out is said in the status bar.
  // Says in the status bar what was left out.
  RegistrationReport RegisterDroppedFiles(const std::vector<std::string>& paths);

  // Bulk registration of the ticked kinds' folders.
  void enrollAllMaterialButtonClick();
  void materialCheckBoxClick();

  // Previews of the clicked cell (material_preview.cpp).
  void BGPMaterialGridClick();
  void charaMaterialGridClick();
  void BGMMaterialGridClick() { PreviewSound(MaterialKind::Bgm); }
  void SEMaterialGridClick() { PreviewSound(MaterialKind::Se); }
  void PreviewSound(MaterialKind kind);
  // A sound that cannot be played: a file the player cannot read or
  // decode, or no audio output at all.
  void ReportSoundFailure(AudioPlayer::Failure failure, const std::string& path);
  // The tab switch: clears the preview, shows the player on the sound tabs.
  void MaterialPageChange();
  // Stops and closes the preview player.
  void StopPreviewPlayer();
  // Closes the player: nothing is opened, play is not offered.
  void ClosePreviewSound();

  // Gives the keyboard focus to the list of the active kind.
  void FocusList() { ViewOf(ActiveKind()).RequestFocus(); }

  // After the shown kind's list changed (an undo, a redo, a load): a name
  // field that no longer shows the row under the selection is emptied, with
  // the picture, so that 変更 and 削除 never act on a row the author does
  // not see.
  void ForgetShiftedSelection();

  // Refills the choice lists of the kind from its list.
  void RefillChoices(MaterialKind kind);
  void RefillAllChoices();
  // Renames the selected character name in the list and the pages.
  void RenameCharaName();
  // Tells the grid views that the lists changed.
  void RefreshViews();

 private:
  // The files of other types the scan of `kind` passed over, by extension.
  void ReportOtherTypes(MaterialKind kind, const std::vector<std::string>& files,
                        RegistrationReport& report);
  // Shows the outcome of a rename; true when it was done.
  bool ReportRename(RenameOutcome outcome);
  // The double-byte filter on one list; true when it removed rows.
  bool DropFilesAndForgetShiftedSelection(MaterialKind kind, RegistrationReport& report);
  // Says in the status bar which files a registration copied or left out,
  // and why.
  void ShowReport(const RegistrationReport& report);
  // Copies a file from elsewhere into the kind's folder; false when it may
  // not or could not be. `tell` shows why in a message box, else the report
  // keeps it.
  bool CopyIntoKindFolder(MaterialKind kind, const std::string& source, bool tell,
                          RegistrationReport& report);
  MainForm& f;
};

}  // namespace kestrel
