// The editor's own settings between runs (recent projects, the game folder
// chosen on a first start), kept in Qt's settings file in the user's
// config folder. Read back through the core's rules, since the file is
// outside input.
#pragma once

#include <QSettings>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::qt {

// The file QSettings() reads for this application (Qt's own rule for the
// user's scope: the XDG config folder, the organisation, the application),
// known without opening it.
std::string SettingsFilePath();

// Before anything opens the settings: a settings file that cannot be read
// safely (a FIFO would block Qt, a device or a huge file would fill the
// memory) is moved aside, and so is one that holds values Qt would decode as
// serialised objects (see SerialisedSettingsValue); gives the message for the
// status bar.
std::optional<std::string> SetAsideUnreadableSettings();

// Qt's INI reader turns a value written as @Variant(…) or @DateTime(…) into
// an object through QDataStream, which allocates whatever lengths the bytes
// claim. This editor writes only strings (Qt escapes their leading "@"), so
// such a value is never its own: gives the reason to refuse the file's bytes,
// or nothing when they hold none.
std::optional<std::string> SerialisedSettingsValue(const std::string& bytes);

std::vector<std::string> ReadRecentProjects(const QSettings& settings);
void WriteRecentProjects(QSettings& settings, const std::vector<std::string>& paths);

// Empty when none is kept (or what is kept is no plain absolute path).
std::string ReadGameFolder(const QSettings& settings);
void WriteGameFolder(QSettings& settings, const std::string& folder);

// Changes the settings file (the one QSettings() reads): `change` gets the
// settings as they are, in a private copy that Qt writes; the copy's bytes
// then replace the file through the file layer, so a link in its place is
// replaced and never written through. False when nothing was changed.
bool ChangeSettings(const std::function<void(QSettings&)>& change);
// The editor's two settings, stored that way.
void StoreRecentProjects(const std::vector<std::string>& paths);
void StoreGameFolder(const std::string& folder);

}  // namespace kestrel::qt
