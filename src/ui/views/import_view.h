// The import tab: the import text with its page-break flags, the timer that
// refreshes the view while the tab is shown, the commands that set and move
// the flags, the import itself, the text tools and the import text file.
#pragma once

#include <array>
#include <string>

#include "ui/controls.h"
#include "core/import/pagination.h"

namespace kestrel {

class MainForm;

// Display lines the import view shows at once.
inline constexpr int kImportVisibleLines = 21;

class ImportTab {
 public:
  explicit ImportTab(MainForm& form);

  TextBox ImportTxt;
  TimerModel importTimer;
  // One flag per display line of ImportTxt: 1 when a page ends after it.
  BreakFlags importBreaks{0};
  // The import text's file: where Save writes and the open dialog starts.
  std::string OpenTxtDialogFileName;
  std::string SaveTxtDialogFileName;

  // Markers under the visible lines and the buttons beside them.
  std::array<MarkerLine, kImportVisibleLines> ImportLines;  // ImportLine1 .. 21
  std::array<Button, kImportVisibleLines> ImportButtons;    // ImportButton1 .. 21
  ColorSwatch Panel1, Panel2;
  Button SetBreakButton{"改行ごとに改頁"};
  Button UpPageLineButton{"改頁ラインを上げる"};
  Button DownPageLineButton{"改頁ラインを下げる"};
  Button importButton{"インポート"};
  CheckBox spaceCheckBox;
  Button ExchangePeriodButton{"句点で改行"};
  Button DeleteBreakSpaceButton{"空白行を削除"};
  Button DeleteSpaceButton{"空白を削除"};
  Button ClearPointButton{"改頁情報を初期化"};
  Button Button6{"txtファイルを読込"};
  Button Button7{"txtファイルに保存"};
  Button exportButton{"エクスポート"};

  // Shows `text` with its page-break flags in the view.
  void ShowImportText(std::string text, BreakFlags breaks);
  // Empties the import text and resets the break array to one entry.
  void Reset();
  void importTimerTimer();
  // Save on the import tab: overwrites the import text's file, or asks.
  void SaveImportText();

  // Flags.
  void ImportButtonClick(int n);  // 1 .. 21
  void SetImportPointShortCut();
  void SetBreakButtonClick();
  void UpPageLineButtonClick();
  void DownPageLineButtonClick();
  void ClearPointButtonClick();

  // Import and export.
  void importButtonClick();
  void exportButtonClick();
  // Section points of the editor's page at the hard line ends of its text.
  void SetMainTxtBreakLine();

  // Text tools.
  void ExchangePeriodButtonClick();
  void DeleteBreakSpaceButtonClick();
  void DeleteSpaceButtonClick();

  // The import text file.
  void Button6Click();
  void Button7Click();

  // The display lines of ImportTxt (cached while the text is unchanged).
  int DisplayLineCount();

 private:
  std::string TextFolder() const;
  void ShowMarkers();
  // Writes the file; tells the user when that fails.
  bool WriteImportText(const std::string& path);

  MainForm& f;
  std::string countedText_;
  int countedLines_ = 0;
  bool counted_ = false;
};

}  // namespace kestrel
