// What a form shows, as lines of text, so that two forms (one after a
// session, one freshly built and shown the same document at the same
// place) can be compared view by view. The lines come from every model
// the form made (MainForm::Controls), so a control added later is
// compared without being named here.
#pragma once

#include <string>
#include <vector>

#include "app/recording_platform.h"
#include "ui/main_model.h"

namespace kestrel::testing {

// "view#n Kind: value" per model of the form, then the views that are no
// control (the overview's tiles and selection, the material report, the
// find bar's matches, the import view's page breaks) and the status bar's
// fields. The program folder is written as "{program}/", so forms on two
// folders compare.
std::vector<std::string> ShownState(const MainForm& form);

// The lines where two states differ ("a | b"), empty when equal.
std::string Differences(const std::vector<std::string>& a, const std::vector<std::string>& b);

// The lines of a state that no snapshot covers: a model of a kind
// ShownState does not know yet. Empty when every model is covered.
std::string Uncovered(const std::vector<std::string>& state);

// What the fresh form takes over beside the document and the place.
struct Carry {
  // The section markers the author shows but has not applied yet.
  bool markerDraft = false;
};

// A second form on its own platform over the same program folder: the
// document is saved to `scratchFile`, which the new form opens as the
// program opens a file named on its command line; then it is moved to the
// same place (tab, page, section, material list and cell, the find bar,
// the overview's selection) and given the author's drafts that no file
// holds (the name field, the import text, the jump bar, the start page, a
// hidden text window).
struct FreshlyShown {
  FreshlyShown(const MainForm& form, const std::string& scratchFile, Carry carry = {});
  RecordingPlatform platform;
  MainForm copy;
};

// What `form` shows unlike a fresh form shown its document at its place
// (FreshlyShown): empty when every view is as fresh.
std::string StaleViews(const MainForm& form, const std::string& scratchFile, Carry carry = {});

// Writes the form's document to `path` without touching the form.
void WriteDocument(const MainForm& form, const std::string& path);

}  // namespace kestrel::testing
