// Exporting the game for readers without a window: the player page with the
// game's title, its scripts, the loading pictures, the material files the
// pages use and the published files, written as one folder or one ZIP file.
// The editor runs it from its export dialog, the command-line tool for its
// export; what needs a person (may an earlier export be replaced) is asked
// through the hooks.
#pragma once

#include <functional>
#include <string>

#include "core/materials/material_lists.h"
#include "core/publish/game_folder.h"
#include "core/scenario/grid.h"
#include "core/text/result.h"

namespace kestrel {

// What to export and how.
struct ExportChoice {
  std::string target;  // the folder, or the ZIP file when `zip`
  bool zip = false;
  std::string title;  // the page's title; empty: DefaultGameTitle
  // An earlier export that holds files it did not write is replaced only
  // after asking; without asking it is refused.
  bool ask = false;
};

struct ExportRequest {
  const Grid& pages;
  const MaterialLists& lists;
  std::string programFolder;  // ending with a separator
  std::string projectFile;    // the project's file; empty for one never saved
  ExportChoice choice;
};

// What the export asks of its caller; a hook not given answers no.
struct ExportHooks {
  // May the existing target be replaced?
  std::function<bool(const std::string& target)> confirmReplace;
  // May an earlier export with files added since be replaced (the question
  // lists them)?
  std::function<bool(const std::string& question)> confirmForeignFiles;
  // A folder export begins and ends: a note kept meanwhile lets a start
  // after a crash finish it.
  std::function<std::string(const std::string& folder)> begins;
  std::function<void(const std::string& note)> ended;
  // The percentage of data.xml written.
  std::function<void(int percent)> progress;
};

// The failure's detail is the message to show; a question answered no
// fails with ErrorCode::kCancelled.
Status ExportGame(const ExportRequest& request, const ExportHooks& hooks);

}  // namespace kestrel
