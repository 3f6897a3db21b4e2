// The main editing tab: the choice lists, effect controls, colour swatches,
// stage images and page text box; the binding between the current row and
// those controls, the carry-over handlers and the stage preview's controls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/materials/stage_scene.h"
#include "app/project.h"
#include "ui/controls.h"
#include "core/materials/material_lists.h"

namespace kestrel {

class MainForm;
struct ProjectChanges;

// The three character slots, in the order left, centre, right.
enum class Slot { Left = 0, Center = 1, Right = 2 };

struct CharaSlotControls {
  ComboBox name;
  ComboBox pattern;
  ComboBox action;
  ImageBox image;
};

class Editor {
 public:
  explicit Editor(MainForm& form);

  // Controls (names as the behaviour uses them).
  ComboBox BGPCombo, BGPActCombo, BGMCombo, BGMActCombo, SECombo;
  ComboBox EffectCombo, effectPatternCombo, effectTypeCombo;
  TrackBar EffectBar{0, 100, 0};
  Label EffectLabel{"なし"};
  ColorSwatch effectColorPanel, StageColorPanel, StagePanel;
  std::array<CharaSlotControls, 3> slots;  // left, centre, right
  ComboBox& charaLeftCombo = slots[0].name;
  ComboBox& charaLeftPatternCombo = slots[0].pattern;
  ComboBox& charaLeftActCombo = slots[0].action;
  ComboBox& charaCenterCombo = slots[1].name;
  ComboBox& charaCenterPatternCombo = slots[1].pattern;
  ComboBox& charaCenterActCombo = slots[1].action;
  ComboBox& charaRightCombo = slots[2].name;
  ComboBox& charaRightPatternCombo = slots[2].pattern;
  ComboBox& charaRightActCombo = slots[2].action;
  ImageBox BGPImage;
  ImageBox& charaLeftImage = slots[0].image;
  ImageBox& charaCenterImage = slots[1].image;
  ImageBox& charaRightImage = slots[2].image;
  TextBox MainTxt;
  std::array<Button, 9> LineButtons;  // LineButton1 .. LineButton9
  // The text window as the reader will see it, drawn under MainTxt: the
  // row's window colour and opacity; hidden with the text box and when the
  // window is not coloured.
  ColorSwatch textWindowPanel;
  // Says on the main tab that the current page has its own window settings.
  Label ownOptionsLabel{"このページは独自のウィンドウ設定です"};

  // Opacity of a character whose action makes it leave the stage.
  static constexpr int kLeavingOpacity = kLeavingFigureOpacity;

  // Stage memory: the cells whose pictures the stage shows, kept as a row
  // is shown or a handler changes a picture, so a move reads again only
  // the pictures that differ.
  std::string shownBackground;
  std::array<std::string, 3> shownCharaKeys;

  // Load actions.
  // `tellProblems` false: option cells that are not numbers go untold.
  void SetMainDataToEdit(bool tellProblems = true);
  void SetMainDataToBGP();
  void SetMainDataToBGM();
  void SetMainDataToSE();
  void SetMainDataToChara();
  void SetMainDataToStageColor();
  void SetMainDataToEffect();
  void SetMainDataToMainTxt();
  // Says on the tab when the row has its own window settings.
  void ShowOwnOptions();
  // The stage shows the current row's pictures.
  void SetTmpImages();
  void ClearTmpImages();
  // The stage memory belongs to no row: the next load shows every picture
  // afresh (a name no cell can hold never equals the row's).
  void ForgetShownPictures();
  void ForgetShownPictures(MaterialKind kind);
  // Shows again what the document's changes touched: the whole row when
  // the editor stands elsewhere, else the parts whose cells changed (from
  // one table of shown parts, their columns and rows).
  void ShowChanges(const ProjectChanges& changes);
  // The effect controls a kind offers, and the time the bar shows, in words.
  void ChangeEffectCombos();
  void ShowEffectTime();

  // Write-back routines.
  void GetSEToMainData();
  void GetMainTxtToMainData();

  // Carry-over.
  void ChangeNextCombos();

  // Change handlers.
  void BGPComboChange();
  void BGMComboChange();
  void BGPActComboChange();
  void BGMActComboChange();
  void SEComboChange();
  void CharaComboChange(Slot slot);
  void CharaPatternComboChange(Slot slot);
  void CharaActComboChange(Slot slot);
  void EffectComboChange();
  void effectPatternComboChange();
  void effectTypeComboChange();

  // The choice lists of a kind, refilled from its material list (for the
  // characters: the three name lists and their pattern lists, from the
  // current row).
  void RefillChoices(MaterialKind kind);
  void RefillCharaNameChoices();
  void RefillPatternChoices();
  // Selects the current row's material of the kind again by its text: a
  // refill keeps the list's position, which may name another material now.
  void ReselectChoice(MaterialKind kind);

  // Actions for the other tabs: where the page-text box stands.
  void PlaceTextBox(const Rect& geometry) { MainTxt.SetGeometry(geometry); }
  const Rect& TextBoxGeometry() const { return MainTxt.Geometry(); }
  void ShowTextBox() { ShowTextBox(true); }
  // Whether the page text box is shown (the author may hide the ten-line
  // text window).
  bool TextBoxShown() const { return textBoxShown_; }

  // Stage preview.
  void DisplayWindow();
  void LineButtonClick(int n);  // 1 .. 9
  void SetButtonClick();
  void MainTxtChange();
  void EffectBarChange();
  void effectColorPanelClick();
  void StageColorPanelClick();
  void StoreSwatchColor(const ColorSwatch& swatch, int column, int customSlot);
  // The current row's stage from the document: the stage colour, the
  // characters' opacity and the text window's panel (the pictures are
  // loaded with the row).
  void ShowStage();
  // The current row's pictures from the document, loading only those the
  // stage does not show yet.
  void ShowStagePictures();
  // Shows the stage again when a cell it shows or a picture list changed.
  void ShowStageChanges(const ProjectChanges& changes);
  // The text window of the current row into textWindowPanel, under the
  // text box and with it.
  void ShowTextWindowPanel();

 private:
  MainForm& f;
  bool textBoxShown_ = true;
  void ShowTextBox(bool shown);
  // The distinct names of the character list, and the list's stamp when
  // they were made: a page move makes them again only for a changed list.
  std::vector<std::string> charaNames_;
  std::optional<std::uint64_t> charaNamesStamp_;
};

// The page-table columns of a character slot.
struct SlotColumns {
  int name, pattern, action;
};
SlotColumns ColumnsOf(Slot slot);

}  // namespace kestrel
