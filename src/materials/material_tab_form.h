// The material tab: the four lists as grids with one tab per kind, the name
// field above them, registration, and the choice-list fills of the editor.
#pragma once

#include <array>
#include <string>

#include "form/controls.h"
#include "materials/material_lists.h"

namespace kestrel {

class MainForm;

// Fills a choice list with column `column` of every row of the list, the
// trailing empty row included, keeping the selected position.
void FillMaterialChoices(ComboBox& choices, const Grid& list, int column);

// Fills a character-name list with the distinct names of the character list
// and selects the page cell (pageColumn, row).
void FillCharaNameChoices(ComboBox& names, const Grid& page, const Grid& charaList,
                          int pageColumn, int row);

// Fills a slot's pattern list with the patterns of the character named in
// the page cell (nameColumn, row), the trailing empty row included, and
// selects the page's pattern cell.
void FillPatternChoices(ComboBox& patterns, const Grid& charaList, const Grid& page,
                        int nameColumn, int row);

class MaterialTab {
 public:
  explicit MaterialTab(MainForm& form);

  TabControl MaterialPage;  // one tab per kind, in MaterialKind order
  std::array<GridView, 4> gridViews;  // BGPMaterialGrid, charaMaterialGrid, BGMMaterialGrid, SEMaterialGrid
  TextBox materialNameEdit;
  Button enrollMaterialButton{"登録"};
  ImageBox MaterialBGPImage, MaterialCHARAImage;
  // The audio player's play and pause buttons (the player itself is the
  // platform's); shown only on the music and sound-effect tabs.
  Control MediaPlayer;
  std::string OpenPictureDialogFileName;
  std::string OpenDialogFileName;

  MaterialKind ActiveKind() const;
  GridView& ViewOf(MaterialKind kind) { return gridViews[static_cast<int>(kind)]; }

  void enrollMaterialButtonClick();
  // Registers one file of the kind through its open dialog.
  void EnrollMaterial(MaterialKind kind);
  void EnrollBGPName() { EnrollMaterial(MaterialKind::Bgp); }
  void EnrollCharaName() { EnrollMaterial(MaterialKind::Cha); }
  void EnrollBGMName() { EnrollMaterial(MaterialKind::Bgm); }
  void EnrollSEName() { EnrollMaterial(MaterialKind::Se); }

  // Refills the choice lists of the kind from its list.
  void RefillChoices(MaterialKind kind);
  void RefillAllChoices();
  // Without the rename button: refills the three character-name lists and
  // their pattern lists from the current row.
  void RenameCharaName();
  // Tells the grid views that the lists changed.
  void RefreshViews();
  // Stops and closes the preview player.
  void StopPreviewPlayer();

 private:
  MainForm& f;
};

}  // namespace kestrel
