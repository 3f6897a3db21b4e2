// Tests that write the document's tables directly show them as a load
// does: every view told that everything changed.
#pragma once

#include "ui/main_model.h"

namespace kestrel::testing {

inline void ShowAfresh(MainForm& form) {
  form.project.Listeners().GatherEverything();
  form.TellListeners();
  form.RefreshEditState();
}

}  // namespace kestrel::testing
