// The editor's settings file (Qt's, in the user's config folder), damaged or
// edited by hand: the editor takes back only plain absolute paths, at most
// as many recent projects as it keeps, and what it writes reads back the
// same.
#include <QSettings>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "fuzz_support.h"
#include "core/project/program_folder.h"
#include "qt/settings.h"
#include "core/text/files.h"

namespace {

using namespace kestrel;

QString QOf(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

void CheckPaths(const std::vector<std::string>& paths) {
  fuzz::Check(paths.size() <= kRecentProjects, "no more recent projects than kept");
  for (const std::string& path : paths) {
    fuzz::Check(IsPlainAbsolutePath(path), "a recent project is a plain absolute path");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = fuzz::ScratchFolder() + "settings.conf";
  const std::string bytes = fuzz::Bytes(data, size);
  // The editor sets such a file aside before Qt reads it.
  if (qt::SerialisedSettingsValue(bytes)) return 0;
  fuzz::Check(WriteFileAtomic(file, bytes).ok(), "the settings are written");
  std::vector<std::string> recent;
  {
    const QSettings settings(QOf(file), QSettings::IniFormat);
    recent = qt::ReadRecentProjects(settings);
    CheckPaths(recent);
    const std::string folder = qt::ReadGameFolder(settings);
    fuzz::Check(folder.empty() || IsPlainAbsolutePath(folder), "the game folder is plain");
    (void)FindProgramFolder(fuzz::ScratchFolder() + "no-program", "", folder);
  }

  // The form takes the list as the editor's platform gives it.
  RecordingPlatform platform;
  platform.decodePictures = false;
  platform.recentProjects = recent;
  MainForm form(platform, fuzz::ScratchFolder());
  form.FormCreate({});
  form.RememberProject("/games/story.kps");
  CheckPaths(platform.recentProjects);
  fuzz::Check(platform.recentProjects.front() == "/games/story.kps", "the newest comes first");

  // Written back and read again: the same list.
  {
    QSettings settings(QOf(file), QSettings::IniFormat);
    qt::WriteRecentProjects(settings, platform.recentProjects);
    settings.sync();
  }
  const QSettings again(QOf(file), QSettings::IniFormat);
  fuzz::Check(qt::ReadRecentProjects(again) == platform.recentProjects,
              "the recent projects read back as written");
  return 0;
}
