// Finding, choosing and filling the editor's game folder.
#include "qt/game_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>

#include "app/messages.h"
#include "core/project/program_folder.h"
#include "qt/qt_text.h"
#include "qt/settings.h"

namespace kestrel::qt {
namespace {

// Where an installed program keeps the player and the loading pictures
// that a new game folder gets: share/kestrel/game beside bin/.
QString TemplateFolder() {
  return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(KESTREL_TEMPLATE_RELATIVE);
}

}  // namespace

ProgramFolderChoice ChooseProgramFolder(const std::vector<std::string>& args) {
  const std::string exeFolder = ToUtf8(QCoreApplication::applicationDirPath());
  const std::string project = args.size() == 1 ? args[0] : std::string();
  const std::string remembered = ReadGameFolder(QSettings());
  std::string found = FindProgramFolder(exeFolder, project, remembered);
  if (!found.empty()) {
    const bool follows = found != WithTrailingSeparator(exeFolder);
    // A game folder found through a project is the one offered next time.
    if (follows) RememberGameFolder(found);
    return {found, follows};
  }

#ifdef _WIN32
  // The portable ZIP holds the game folder beside the program's folder.
  const std::string beside = FindProgramFolder(
      ToUtf8(QDir(QCoreApplication::applicationDirPath() + "/../game").absolutePath()), {}, {});
  if (!beside.empty()) {
    RememberGameFolder(beside);
    return {beside, true};
  }
#endif
  // First start of an installed program: the author picks a folder for the
  // game (or takes the one offered), which gets the player and the folders.
  const QString offered = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .absoluteFilePath("KestrelPageWork");
  QMessageBox::information(
      nullptr, "Kestrel Page Work",
      "素材（bgp, cha, bgm, se）と公開ファイル（xml）、プレイヤー（kpw.html）を置く"
      "ゲームフォルダを選んでください。\n空のフォルダを選ぶと、プレイヤーと空の素材フォルダを用意し"
      "ます。\n"
      "選ばなければ次のフォルダを使います:\n" +
          offered);
  QString chosen = QFileDialog::getExistingDirectory(nullptr, "ゲームフォルダ", QDir::homePath());
  if (chosen.isEmpty()) chosen = offered;
  const Status made = CreateGameFolder(ToUtf8(chosen), ToUtf8(TemplateFolder()));
  if (!made.ok()) {
    QMessageBox::critical(nullptr, "Kestrel Page Work", ToQ(Message(made)));
    return {{}, true};
  }
  found = WithTrailingSeparator(ToUtf8(chosen));
  RememberGameFolder(found);
  return {found, true};
}

void RememberGameFolder(const std::string& folder) { StoreGameFolder(folder); }

std::string SampleFolder(const std::string& programFolder) {
  // Beside the program in a build; installed, in share/kestrel/sample.
  const QString beside = ToQ(programFolder) + QStringLiteral("sample");
  if (QFileInfo(beside + QStringLiteral("/sample.kps")).isFile()) return ToUtf8(beside);
  return ToUtf8(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(KESTREL_SAMPLE_RELATIVE));
}

}  // namespace kestrel::qt
