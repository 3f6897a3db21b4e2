// The import tab.
#include "import/import_form.h"

#include "form/main_form.h"
#include "text/display_lines.h"

namespace kestrel {

ImportTab::ImportTab(MainForm& form) : f(form) {
  ImportTxt.SetWrapCells(kDisplayLineCells);
  importTimer.SetInterval(50);
  importTimer.onTimer = [this] { importTimerTimer(); };
}

void ImportTab::Reset() {
  ImportTxt.SetText({});
  importBreaks.assign(1, 0);
}

void ImportTab::importTimerTimer() {}

void ImportTab::SaveImportText() {}

}  // namespace kestrel
