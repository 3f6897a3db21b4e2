// Recovery files, autosave and the kept versions of saved projects.
#include "project/recovery_form.h"

#include <unistd.h>

#include <signal.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "form/main_form.h"
#include "scenario/row_helpers.h"
#include "text/files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRecoveryTitle = "復元";

// A short stable name for a path (FNV-1a), so that every project has its
// own recovery file and version folder.
std::string HashName(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
  return out;
}

std::string ReadText(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  return bytes ? *bytes : std::string();
}

void RemoveQuietly(const std::string& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

bool NewerThan(const fs::path& a, const fs::path& b) {
  std::error_code e1, e2;
  const auto ta = fs::last_write_time(a, e1);
  const auto tb = fs::last_write_time(b, e2);
  if (e2) return true;  // no project file (any more): the recovery is all there is
  return !e1 && ta > tb;
}

// An unnamed project's recovery file carries the id of the process that
// wrote it; one of a program still running is not offered.
bool WrittenByAnotherLiveRun(const std::string& key) {
  if (key.rfind("untitled-", 0) != 0) return false;
  const long pid = std::strtol(key.c_str() + 9, nullptr, 10);
  return pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) == 0;
}

}  // namespace

Recovery::Recovery(MainForm& form) : f(form) {
  autosaveTimer.SetInterval(kAutosaveIntervalMs);
  autosaveTimer.onTimer = [this] { Autosave(); };
  autosaveTimer.SetEnabled(true);
}

std::string Recovery::RecoveryFolder() const {
  const std::string data = f.platform.UserDataFolder();
  if (data.empty()) return {};
  return (fs::path(data) / "recovery").string();
}

std::string Recovery::VersionsFolder(const std::string& target) const {
  const std::string data = f.platform.UserDataFolder();
  if (data.empty() || target.empty()) return {};
  return (fs::path(data) / "versions" / (HashName(target) + "-" + FileNameOf(target))).string();
}

std::string Recovery::KeyOf(const std::string& project) const {
  if (project.empty()) return "untitled-" + std::to_string(getpid());
  return HashName(project);
}

void Recovery::Autosave() {
  if (!f.project.Unsaved() || f.project.Revision() == writtenRevision_) return;
  const std::string folder = RecoveryFolder();
  if (folder.empty()) return;
  const auto bytes = f.projectFiles.ComposeProjectFile();
  if (!bytes) return;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return;
  const std::string base = (fs::path(folder) / KeyOf(f.currentFileName)).string();
  if (!written_.empty() && written_ != base) Discard();
  // The name of the project first: a recovery file is never without it.
  if (!WriteFileAtomic(base + ".path", f.currentFileName).ok()) return;
  if (!WriteFileAtomic(base + ".kps", *bytes).ok()) return;
  written_ = base;
  writtenRevision_ = f.project.Revision();
}

void Recovery::Discard() {
  if (written_.empty()) return;
  RemoveQuietly(written_ + ".kps");
  RemoveQuietly(written_ + ".path");
  written_.clear();
  writtenRevision_ = 0;
}

void Recovery::OfferRecovery() {
  const std::string folder = RecoveryFolder();
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".kps") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return NewerThan(a, b); });
  for (const fs::path& file : files) {
    const std::string key = file.stem().string();
    if (WrittenByAnotherLiveRun(key)) continue;
    fs::path named = file;
    named.replace_extension(".path");
    const std::string original = ReadText(named.string());
    const std::string base = (file.parent_path() / key).string();
    if (!original.empty() && !NewerThan(file, original)) {
      // The project was saved after this was written: nothing to restore.
      RemoveQuietly(file.string());
      RemoveQuietly(named.string());
      continue;
    }
    const std::string shown = original.empty() ? std::string("無題") : original;
    const auto answer =
        f.platform.ShowMessage("保存されていない作業内容が残っています。復元しますか？\r\n" + shown,
                               MessageIcon::Question, MessageButtons::YesNo, kRecoveryTitle);
    if (answer != MessageAnswer::Yes) {
      RemoveQuietly(file.string());
      RemoveQuietly(named.string());
      continue;
    }
    // The work belongs to its project's game folder, as when it is opened.
    if (!original.empty()) f.FollowProjectFolder(original);
    f.projectFiles.OpenKPWDataDialogFileName = file.string();
    Status status;
    {
      ProjectReading reading(f.project);
      reading.KeepUnsaved(true);
      status = f.projectFiles.LoadKPSData();
      EmptySingleSpaceCells(f.mainDataGrid);
      f.currentFileName = status.ok() ? original : std::string();
      f.editor.SetMainDataToEdit();
    }
    if (status.ok()) {
      // The restored work stays in this file until it is saved.
      written_ = base;
      f.platform.ShowStatus("復元しました: " + shown);
    }
    f.RefreshEditState();
    return;
  }
}

void Recovery::KeepVersion(const std::string& target) {
  const std::string folder = VersionsFolder(target);
  if (folder.empty()) return;
  const auto bytes = ReadFileBytes(target);
  if (!bytes) return;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return;
  const auto now = std::chrono::system_clock::now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char name[64];
  std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-%03d.kps", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms % 1000));
  if (!WriteFileAtomic((fs::path(folder) / "project.path").string(), target).ok()) return;
  if (!WriteFileAtomic((fs::path(folder) / name).string(), *bytes).ok()) return;
  std::vector<std::string> versions = VersionsOf(target);
  for (size_t i = 0; i + kKeptVersions < versions.size(); ++i) RemoveQuietly(versions[i]);
}

std::vector<std::string> Recovery::VersionsOf(const std::string& target) const {
  std::vector<std::string> versions;
  const std::string folder = VersionsFolder(target);
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return versions;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".kps") versions.push_back(entry.path().string());
  }
  std::sort(versions.begin(), versions.end());
  return versions;
}

void Recovery::OpenSavedVersion() {
  std::string folder = VersionsFolder(f.currentFileName);
  if (folder.empty()) {
    const std::string data = f.platform.UserDataFolder();
    if (data.empty()) return;
    folder = (fs::path(data) / "versions").string();
  }
  if (!f.projectFiles.AskToSaveChanges()) return;
  const auto chosen = f.platform.ShowOpenDialog({"kpsファイル|*.kps", std::string(), folder, {}});
  if (!chosen) return;
  const std::string original =
      ReadText((fs::path(*chosen).parent_path() / "project.path").string());
  f.materialTab.StopPreviewPlayer();
  if (!original.empty()) f.FollowProjectFolder(original);
  f.projectFiles.OpenKPWDataDialogFileName = *chosen;
  {
    ProjectReading reading(f.project);
    const Status status = f.projectFiles.LoadKPSData();
    reading.KeepUnsaved(status.ok());
    EmptySingleSpaceCells(f.mainDataGrid);
    if (status.ok()) f.currentFileName = original;
    f.SetMainSheet();
    f.editor.SetMainDataToEdit();
  }
  f.RefreshEditState();
}

}  // namespace kestrel
