// Keeping the user's work safe between saves: the project with unsaved
// changes is written to a recovery file in the user's data folder at every
// tick of the autosave timer (never over the project file, never with a
// message box); start-up offers to restore a recovery file that a crash
// left behind; every save keeps a copy among the project's last versions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "form/controls.h"

namespace kestrel {

class MainForm;

inline constexpr int kAutosaveIntervalMs = 60000;
inline constexpr int kKeptVersions = 5;

class Recovery {
 public:
  explicit Recovery(MainForm& form);

  // Runs Autosave while the program runs.
  TimerModel autosaveTimer;

  // Writes the project to its recovery file when it has changes the file
  // does not hold yet. Failures are silent: the work is still in memory.
  void Autosave();
  // Removes the recovery file this run wrote (after a save, a clean exit,
  // or when the work was given up).
  void Discard();
  // Start-up: offers each recovery file that is newer than its project, the
  // newest first; restores the first one the user takes (its work then
  // counts as unsaved) and removes the ones the user declines.
  void OfferRecovery();
  // After a save into `target`: keeps a copy of the file among its versions.
  // `written`, when given, is what the save wrote (so the file is not read
  // back).
  void KeepVersion(const std::string& target, const std::string* written = nullptr);
  // The earlier versions of the project file `target`, oldest first.
  std::vector<std::string> VersionsOf(const std::string& target) const;
  // Opens one of the current project's earlier versions through the open
  // dialog; it becomes the project with unsaved changes under its own name.
  void OpenSavedVersion();

  // Where the recovery files and the versions lie; empty when the platform
  // has no data folder.
  std::string RecoveryFolder() const;
  std::string VersionsFolder(const std::string& target) const;

 private:
  // The file name (without extension) a project's recovery file has.
  std::string KeyOf(const std::string& project) const;
  MainForm& f;
  std::string written_;  // the recovery file of this run, without extension
  uint64_t writtenRevision_ = 0;
};

}  // namespace kestrel
