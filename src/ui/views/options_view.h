// The options tab: the player options, where each is stored, how a change
// spreads over the rows, and the switch between 4-line and 10-line text.
#pragma once

#include <optional>

#include "app/project.h"
#include "core/materials/stage_geometry.h"
#include "core/options/option_rules.h"
#include "core/scenario/columns.h"
#include "ui/controls.h"

namespace kestrel {

class MainForm;

// A box of the stage where it lies on the main tab.
inline constexpr Rect SheetRect(const StageRect& box) {
  const StageRect r = OnSheet(box);
  return {r.x, r.y, r.width, r.height};
}

// Where the page-text box stands in the two text display types: over the
// stage's text window.
inline constexpr Rect kMainTxt4LineGeometry = SheetRect(kStageWindow4Lines);
inline constexpr Rect kMainTxt10LineGeometry = SheetRect(kStageWindow10Lines);

class OptionsTab {
 public:
  explicit OptionsTab(MainForm& form);

  RadioGroup txtTypeRadio;       // "4行", "10行"
  ColorSwatch windowColorPanel;  // white at start
  // The values the controls start with.
  static constexpr int kStartWindowColor = kestrel::kStartWindowColor;
  static constexpr int kStartWindowAlpha = kestrel::kStartWindowAlpha;
  static constexpr int kStartTxtSpeed = kestrel::kStartTxtSpeed;
  static constexpr int kStartActionSpeed = kestrel::kStartActionSpeed;

  TrackBar windowAlphaBar{0, 100, kStartWindowAlpha};
  CheckBox windowCheckBox;  // "着色しない"
  TrackBar txtSpeedBar{0, 100, kStartTxtSpeed};
  TrackBar actionSpeedBar{30, 80, kStartActionSpeed};
  TrackBar actionWaitBar{0, 100, 0};
  Control actionWaitGroupBox;
  CheckBox optionCheckBox;
  Label optionPageLabel;  // which page optionCheckBox speaks of
  RadioGroup loadRadioGroup;  // "有", "無"
  CheckBox startCheckBox;     // "指定ページからKestrel生成"
  TrackBar startBar{1, 1, 1};
  Label startLabel{"1"};
  ImageBox completionImage, loadingImage;

  // The page publishing starts from: the start bar's page while
  // "指定ページからKestrel生成" is ticked, else 0 (the whole scenario).
  // Not part of the project: it lasts until the program ends.
  // Shows where publishing starts (the project's publishStart).
  void ShowPublishStart();
  // The project's text display: 10 lines with sections, or 4 lines.
  bool TenLineText() const;
  int TextLines() const { return TenLineText() ? 10 : 4; }

  void SetDefaultOption();
  void GetOptionToMainData();
  // What a fresh start stores: the defaults of SetDefaultOption in
  // the editor's row, then the values the controls start with (those a fresh
  // start's GetOptionToMainData copies) in that row and the header row.
  // Never the controls as they stand, which may still show the last project.
  void WriteStartOptions();
  // Shows the options of the editor's row (or of `shownRow`) and the
  // project-wide ones, and lays the
  // editor out for the stored text type. Showing never writes the document:
  // the handlers store only the user's changes. Further rules:
  // - "着色しない" follows the project's flag both ways (ticked for "1",
  //   unticked otherwise, with the colour panel hidden or shown), so a
  //   loaded project shows its own flag and no stale "1" is written back;
  // - the own-settings box only shows the row's flag: showing a row never
  //   runs the untick of optionCheckBoxClick, so a newly appended page
  //   ("0") keeps its values whichever row was shown before;
  // - a cell that is not a number leaves its control as it was, the other
  //   controls are still shown, and one message names every such cell.
  // `tellProblems` false leaves the message out (a refresh after a change).
  // Showing another row than the editor's moves nothing.
  void SetMainDataToOption(bool tellProblems = true, std::optional<int> shownRow = {});

  void windowColorPanelClick();
  void windowAlphaBarChange();
  void txtSpeedBarChange();
  void actionSpeedBarChange();
  void actionWaitBarChange();
  void windowCheckBoxClick();
  void optionCheckBoxClick();
  void loadRadioGroupClick();
  void txtTypeRadioClick();
  // Switching a project with sections to four lines, once the user said so.
  void AskToDropSections();
  void startBarChange();

  void SwitchToFourLines();
  void SwitchToTenLines();
  // The document's listener: shows the options again when a cell the tab
  // shows changed.
  void ShowChanges(const ProjectChanges& changes);
  // Refreshes the tab when it is shown: the loading pictures, the start bar.
  void Refresh();

 private:
  // The 4-line layout of the editor, without touching the table.
  void LayOutFourLines();
  // Lays the editor out for the stored text type when it shows the other.
  void LayOutForTextType();
  // A per-row option the user changed on the current row: store it, and
  // spread it when the row is shared.
  void StoreRowOption(const Observable& control, int column, int value);
  // The cells the tab shows: a column of the current row or of the header.
  struct ShownCell {
    int column;
    bool headerRow;
  };
  static constexpr ShownCell kShownCells[] = {
      {col::kWindowColor, false}, {col::kWindowAlpha, false}, {col::kTxtSpeed, false},
      {col::kActionSpeed, false}, {col::kActionWait, false},  {col::kOwnOptions, false},
      {col::kPage, false},        {col::kTxtType, true},      {col::kLoadCheck, true},
      {col::kWindowCheck, true}};
  // Shows or hides the section controls, which only the 10-line type has
  // (navigation's and this tab's own).
  void ShowSectionControls(bool shown);

  MainForm& f;
};

}  // namespace kestrel
