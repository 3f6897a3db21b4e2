// Every control of the form that shows the document, as lines of text, so
// two forms (one after a session, one freshly shown from a copy of its
// document) can be compared control by control.
#pragma once

#include <string>
#include <vector>

#include "ui/main_model.h"
#include "app/recording_platform.h"

namespace kestrel::testing {

// "name: value" per control that mirrors a cell of the document.
std::vector<std::string> ShownState(const MainForm& form);

// The lines where two states differ ("name: a | b"), empty when equal.
std::string Differences(const std::vector<std::string>& a, const std::vector<std::string>& b);

// A second form, on its own platform and program folder, freshly started
// and shown from a copy of `form`'s document at the same place.
struct FreshlyShown {
  FreshlyShown(const MainForm& form, const std::string& programFolder);
  RecordingPlatform platform;
  MainForm copy;
};

}  // namespace kestrel::testing
