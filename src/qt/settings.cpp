// Reading and writing the editor's settings.
#include "qt/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include "core/project/program_folder.h"
#include "app/messages.h"
#include "core/text/files.h"

namespace kestrel::qt {
namespace {

constexpr const char* kRecentKey = "recentProjects";
constexpr const char* kGameFolderKey = "gameFolder";

// The settings' own conversions: this file needs Qt Core only.
std::string Utf8Of(const QString& text) { return text.toUtf8().toStdString(); }
QString QOf(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A few recent projects and a folder: far below this.
constexpr size_t kMaxSettingsBytes = size_t{1} << 20;

}  // namespace

std::string SettingsFilePath() {
  return Utf8Of(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
                QCoreApplication::organizationName() + "/" +
                QCoreApplication::applicationName() + ".conf");
}

std::optional<std::string> SetAsideUnreadableSettings() {
  const auto note =
      SetAsideUnreadable(SettingsFilePath(), kMaxSettingsBytes, SerialisedSettingsValue);
  if (!note) return std::nullopt;
  return Message(Status::Because(ErrorCode::kSettingsSetAside, *note));
}

std::optional<std::string> SerialisedSettingsValue(const std::string& bytes) {
  // A value, or an element of a list of values, starts after "=" or ", ";
  // looking for the forms anywhere after either errs only towards refusing.
  for (const std::string_view form : {"@Variant(", "@DateTime("}) {
    for (size_t at = bytes.find(form); at != std::string::npos; at = bytes.find(form, at + 1)) {
      size_t before = at;
      while (before > 0 && (bytes[before - 1] == ' ' || bytes[before - 1] == '\t')) --before;
      if (before > 0 && (bytes[before - 1] == '=' || bytes[before - 1] == ',')) {
        return "設定ファイルに読み込めない値があります";
      }
    }
  }
  return std::nullopt;
}

std::vector<std::string> ReadRecentProjects(const QSettings& settings) {
  std::vector<std::string> paths;
  const QStringList stored = settings.value(kRecentKey).toStringList();
  // More than a few are never written; the rest of a longer list is not
  // even converted.
  for (qsizetype i = 0; i < stored.size() && i < qsizetype{4 * kRecentProjects}; ++i) {
    paths.push_back(Utf8Of(stored[i]));
  }
  return RecentProjectsFromSettings(paths);
}

void WriteRecentProjects(QSettings& settings, const std::vector<std::string>& paths) {
  QStringList list;
  for (const std::string& path : paths) list << QOf(path);
  settings.setValue(kRecentKey, list);
}

std::string ReadGameFolder(const QSettings& settings) {
  return GameFolderFromSettings(Utf8Of(settings.value(kGameFolderKey).toString()));
}

void WriteGameFolder(QSettings& settings, const std::string& folder) {
  settings.setValue(kGameFolderKey, QOf(folder));
}

bool ChangeSettings(const std::function<void(QSettings&)>& change) {
  const std::string path = SettingsFilePath();
  // Qt writes the copy in a folder of this process's own, where no one
  // else can put a link.
  QTemporaryDir scratch;
  if (!scratch.isValid()) return false;
  const auto changed = [&](const std::string& copy, const std::optional<std::string>& bytes) {
    if (bytes && !WriteFileAtomic(copy, *bytes).ok()) return false;
    QSettings settings(QOf(copy), QSettings::IniFormat);
    change(settings);
    settings.sync();
    return settings.status() == QSettings::NoError;
  };
  // What the file holds is kept; what Qt cannot read as settings is not.
  std::optional<std::string> bytes;
  if (auto read = ReadFileBytes(path, kMaxSettingsBytes); read && !SerialisedSettingsValue(*read)) {
    bytes = std::move(*read);
  }
  std::string copy = Utf8Of(scratch.filePath("settings.conf"));
  if (!changed(copy, bytes)) {
    copy = Utf8Of(scratch.filePath("fresh.conf"));
    if (!changed(copy, std::nullopt)) return false;
  }
  const auto written = ReadFileBytes(copy, kMaxSettingsBytes);
  if (!written) return false;
  if (!QDir().mkpath(QFileInfo(QOf(path)).absolutePath())) return false;
  return WriteFileAtomic(path, *written, LinkRule::Replace).ok();
}

void StoreRecentProjects(const std::vector<std::string>& paths) {
  (void)ChangeSettings([&](QSettings& settings) { WriteRecentProjects(settings, paths); });
}

void StoreGameFolder(const std::string& folder) {
  (void)ChangeSettings([&](QSettings& settings) { WriteGameFolder(settings, folder); });
}

}  // namespace kestrel::qt
