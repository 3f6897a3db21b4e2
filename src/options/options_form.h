// The options tab: the player options, where each is stored, how a change
// spreads over the rows, and the switch between 4-line and 10-line text.
#pragma once

#include "form/controls.h"

namespace kestrel {

class MainForm;

// Where the page-text box stands in the two text display types.
inline constexpr Rect kMainTxt4LineGeometry{37, 385, 573, 90};
inline constexpr Rect kMainTxt10LineGeometry{48, 261, 573, 216};

class OptionsTab {
 public:
  explicit OptionsTab(MainForm& form);

  RadioGroup txtTypeRadio;       // "4行", "10行"
  ColorSwatch windowColorPanel;  // white at start
  TrackBar windowAlphaBar{0, 100, 80};
  CheckBox windowCheckBox;  // "着色しない"
  TrackBar txtSpeedBar{0, 100, 15};
  TrackBar actionSpeedBar{30, 80, 30};
  TrackBar actionWaitBar{0, 100, 0};
  Control actionWaitGroupBox;
  CheckBox optionCheckBox;
  RadioGroup loadRadioGroup;  // "有", "無"
  CheckBox startCheckBox;     // "指定ページからKestrel生成"
  TrackBar startBar{1, 1, 1};
  Label startLabel{"1"};
  ImageBox completionImage, loadingImage;

  void SetDefaultOption();
  void GetOptionToMainData();
  void SetMainDataToOption();

  void windowColorPanelClick();
  void windowAlphaBarChange();
  void txtSpeedBarChange();
  void actionSpeedBarChange();
  void actionWaitBarChange();
  void windowCheckBoxClick();
  void optionCheckBoxClick();
  void loadRadioGroupClick();
  void txtTypeRadioClick();
  void startBarChange();

  void Set10to4();
  void Set4to10();
  // Refreshes the tab when it is shown: the loading pictures, the start bar.
  void Refresh();

 private:
  // A per-row option changed on the current row: store it, and spread it
  // when the row is shared.
  void StoreRowOption(int column, int value);
  // Shows or hides the section controls, which only the 10-line type has.
  void ShowSectionControls(bool shown);

  MainForm& f;
  // Set while a row's own-options flag is being shown, so that showing it
  // never rewrites the row.
  bool showingFlag_ = false;
  // Set while a refused switch to 4 lines puts the choice back.
  bool revertingTxtType_ = false;
};

}  // namespace kestrel
