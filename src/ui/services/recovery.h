// Keeping the user's work safe between saves: the project with unsaved
// changes is written to a recovery file in the user's data folder at every
// tick of the autosave timer (never over the project file, never with a
// message box); start-up offers to restore a recovery file that a crash
// left behind; every save keeps a copy among the project's last versions.
#pragma once

#include "core/project/project_lock.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "core/text/result.h"

namespace kestrel {

class MainForm;

inline constexpr int kAutosaveIntervalMs = 60000;
inline constexpr int kKeptVersions = 5;
// A recovery file's `.path` holds one path.
inline constexpr size_t kMaxRecoveryPathBytes = 4096;

// The name (without extension) of the recovery file that the editor with
// process id `pid` writes for `project` (empty for an unnamed project):
// every editor has its own.
std::string RecoveryFileKey(const std::string& project, long pid);

class Recovery {
 public:
  explicit Recovery(MainForm& form);
  ~Recovery();
  Recovery(const Recovery&) = delete;
  Recovery& operator=(const Recovery&) = delete;

  // Runs Autosave while the program runs.
  TimerModel autosaveTimer;

  // Writes the project to its recovery file when it has changes the file
  // does not hold yet. A failure is said on the status bar (never in a
  // box) and the next tick tries again: the work is still in memory.
  void Autosave();
  // The editor ends without its leave check: unsaved work is written to
  // the recovery file (offered at the next start) and the lock is given up.
  void Terminate();
  // Removes the recovery file this run wrote (after a save, a clean exit,
  // or when the work was given up).
  void Discard();
  // Start-up: offers each recovery file that is newer than its project, the
  // newest first; restores the first one the user takes (its work then
  // counts as unsaved) and moves the ones the user declines among their
  // project's kept versions. A recovery file that cannot be restored is
  // named in a message and put aside, so it is never offered again.
  void OfferRecovery();
  // An export into the folder `target` begins: it is noted in the user's
  // data folder until ExportEnded, so that a start after a crash (see
  // OfferRecovery) can mend what it left. Gives the note's path, empty
  // when there is no data folder.
  std::string ExportBegins(const std::string& target);
  void ExportEnded(const std::string& note);
  // Start-up: mends the exports whose editor died while they ran, and
  // removes what killed saves and publishes left in the program folder.
  void FinishInterruptedWork();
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

  // The project `project` is now the open one (opened, or `saved` under
  // its name): this editor takes its lock (when the form locks projects)
  // and tells the author when another editor has it open too.
  void ProjectOpened(const std::string& project, bool saved = false);
  // Before `project` is opened: when another editor has it open, asks
  // whether to open it all the same (開く / 開かない, saying whose lock it
  // is and since when). False: the author chose not to open it.
  bool MayOpen(const std::string& project);
  // Gives up the lock of the project this editor had open.
  void ReleaseLock();

 private:
  // The versions folder of a project, or the one for unnamed work.
  std::string VersionsFolderOrUnnamed(const std::string& target) const;
  std::vector<std::string> VersionsIn(const std::string& folder) const;
  // Writes the project into this editor's recovery file pair.
  Status WriteRecovery(const std::string& folder, const std::string& bytes);
  // Moves a recovery file that cannot be restored out of the way; gives the
  // lines that name it for the message.
  Status PutAside(const std::string& file, const Status& reason);
  // Who holds the lock of `absolute`, without keeping it.
  std::optional<LockHolder> HolderOf(const std::string& absolute);
  // Keeps a declined recovery among its project's versions.
  bool KeepDeclined(const std::string& project, const std::string& bytes);
  // Adds `bytes` as the newest version in `folder`, keeping the last ones.
  bool StoreVersion(const std::string& folder, const std::string& target,
                    const std::string& bytes);
  // The file name (without extension) a project's recovery file has.
  std::string KeyOf(const std::string& project) const;
  MainForm& f;
  std::string written_;  // the recovery file of this run, without extension
  uint64_t writtenRevision_ = 0;
  bool autosaveFailing_ = false;
  std::string locked_;  // the project whose lock this editor holds
  std::string told_;    // the project another editor holds, as last told
  std::string asked_;   // the project the author chose to open all the same
  // The project open here whose lock another editor held when it was opened.
  std::string lockedElsewhere_;
};

}  // namespace kestrel
