// Reading and writing the editor's settings.
#include "qt/settings.h"

#include <QStringList>

#include "project/program_folder.h"
#include "qt/qt_text.h"

namespace kestrel::qt {
namespace {

constexpr const char* kRecentKey = "recentProjects";
constexpr const char* kGameFolderKey = "gameFolder";

}  // namespace

std::vector<std::string> ReadRecentProjects(const QSettings& settings) {
  std::vector<std::string> paths;
  const QStringList stored = settings.value(kRecentKey).toStringList();
  // More than a few are never written; the rest of a longer list is not
  // even converted.
  for (qsizetype i = 0; i < stored.size() && i < qsizetype{4 * kRecentProjects}; ++i) {
    paths.push_back(ToUtf8(stored[i]));
  }
  return RecentProjectsFromSettings(paths);
}

void WriteRecentProjects(QSettings& settings, const std::vector<std::string>& paths) {
  QStringList list;
  for (const std::string& path : paths) list << ToQ(path);
  settings.setValue(kRecentKey, list);
}

std::string ReadGameFolder(const QSettings& settings) {
  return GameFolderFromSettings(ToUtf8(settings.value(kGameFolderKey).toString()));
}

void WriteGameFolder(QSettings& settings, const std::string& folder) {
  settings.setValue(kGameFolderKey, ToQ(folder));
}

}  // namespace kestrel::qt
