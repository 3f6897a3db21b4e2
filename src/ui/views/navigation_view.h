// Sections and pages: the section and page lines of the main tab, the jump
// bar, the section markers under the page text and the commands that move
// the editor between rows or turn markers into sections.
#pragma once

#include <array>

#include "app/cursor.h"
#include "ui/controls.h"

namespace kestrel {

class MainForm;

// The colour of a section marker that is not the current section's end: a
// light steel blue (red 0x99, green 0xB4, blue 0xD1), the usual colour of an
// active window caption.
inline constexpr int kNormalMarkerColor = 0xD1B499;
// The marker that ends the current section, and the final line: red.
inline constexpr int kSectionEndColor = 255;

class Navigation {
 public:
  explicit Navigation(MainForm& form);

  Label SectionWordLabel{"セクション"}, currentSectionLabel, SectionSlashLabel{"/"}, maxSectionLabel;
  Button previousSectionButton{"戻る"}, nextSectionButton{"進む"};
  Label PageWordLabel{"ページ"}, currentPageLabel, PageSlashLabel{"/"}, maxPageLabel;
  Button previousPageButton{"戻る"}, nextPageButton{"進む"};
  TrackBar jumpBar{1, 1, 1};
  Button jumpButton{"1"};
  std::array<MarkerLine, 9> Lines;  // Line1 .. Line9
  MarkerLine FinalLine;
  Button SetButton{"Set"};
  CheckBox stageColorCheckBox;

  // Display actions.
  void SetMainDataToSectionAndPage();
  void SectionReset();
  void SetMainDataToSectionPoint();
  // The section marks set on the text lines (1-based `line` 1 .. 9), shown
  // as the marker lines; applied by Set, taken back by a move.
  bool Marked(int line) const { return marks_[line - 1]; }
  void SetMark(int line, bool marked);
  void ToggleMark(int line) { SetMark(line, !Marked(line)); }
  void ShowSectionEndMarker();
  // Actions for the other tabs.
  // The section labels and buttons, which only the 10-line type has.
  void ShowSectionControls(bool shown);
  // Whether the text window's own controls (the Set button) are shown.
  bool TextWindowShown() const { return windowControlsShown_; }
  // The text window's own controls come and go with it (DisplayWindow).
  void ShowWindowControls(bool shown);
  void ShowFinalLine() { FinalLine.SetVisible(true); }

  // The page total label and the jump bar's range follow the page count
  // cell; the status bar's position line follows the labels.
  void ShowPageCount();

  // Table actions.
  // Where the next and the previous page start (the cursor stays on the
  // last page).
  Cursor NextPageRow() const;
  Cursor PreviousPageRow() const;
  // Appends a page and moves the editor to it.
  void CreateNewDataRow();
  void GetSectionPointToMainData();
  void CreateNewSection();
  // Moves the editor to the first row of `page`, carrying the tracks of the
  // row it leaves; it stays where it is when no row carries the page.
  void JumpToPage(int page);

  // Commands.
  void PushRightPage();
  void PushLeftPage();
  void PushRightSection();
  void PushLeftSection();
  void jumpButtonClick();
  void jumpBarChange();
  void SetSectionLineShortCut();
  void SetSectionPointShortCut();
  // With stageColorCheckBox ticked, the row arrived at takes the stage
  // colour of the row left.
  void CarryStageColor(int fromRow);

 private:
  MainForm& f;
  std::array<bool, 9> marks_{};
  bool windowControlsShown_ = true;
  // The page the jump bar points at.
  int jumpPage_ = 1;
  void ShowMarks();
};

}  // namespace kestrel
