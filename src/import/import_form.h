// The import tab: the import text with its page-break flags and the timer
// that refreshes the view while the tab is shown.
#pragma once

#include <string>
#include <vector>

#include "form/controls.h"

namespace kestrel {

class MainForm;

class ImportTab {
 public:
  explicit ImportTab(MainForm& form);

  TextBox ImportTxt;
  TimerModel importTimer;
  std::vector<int> importBreaks{0};
  std::string OpenTxtDialogFileName;

  // Empties the import text and resets the break array to one entry.
  void Reset();
  void importTimerTimer();
  // Save on the import tab.
  void SaveImportText();

 private:
  MainForm& f;
};

}  // namespace kestrel
