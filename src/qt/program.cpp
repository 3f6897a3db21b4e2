// The editor as a program: the Qt application, the form and its window.
#include "qt/program.h"

#include <unistd.h>

#include <QApplication>
#include <QStringList>
#include <string>
#include <vector>

#include "form/main_form.h"
#include "qt/game_folder.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/settings.h"

namespace kestrel::qt {

int RunProgram(int argc, char** argv, const std::function<void(MainForm&, MainWindow&)>& started) {
  // Qt WebEngine will not start as root with its sandbox on; users never
  // run as root, test machines do.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The ffmpeg media backend crashes without an audio device.
  qputenv("QT_MEDIA_BACKEND", "gstreamer");
  QApplication app(argc, argv);
  // The desktop keeps the recent projects and the user's data under these
  // names.
  QCoreApplication::setOrganizationName("Kestrel");
  QCoreApplication::setApplicationName("Kestrel Page Work");
  InstallJapaneseQtTexts(app);
  // Before the first QSettings reads it.
  const auto settingsNote = SetAsideUnreadableSettings();

  std::vector<std::string> args;
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(ToUtf8(arguments[i]));

  const ProgramFolderChoice folder = ChooseProgramFolder(args);
  if (folder.folder.empty()) return 1;
  QtPlatform platform;
  MainForm form(platform, folder.folder);
  form.programFolderFollowsProjects = folder.followsProjects;
  form.lockOpenProjects = true;
  // Tests of crash recovery shorten the autosave interval.
  if (const int ms = qEnvironmentVariableIntValue("KESTREL_AUTOSAVE_MS"); ms > 0) {
    form.recovery.autosaveTimer.SetInterval(ms);
  }
  MainWindow window(form, platform);
  form.FormCreate(args);
  if (settingsNote) platform.ShowStatus(*settingsNote);
  window.show();
  if (started) started(form, window);
  return app.exec();
}

}  // namespace kestrel::qt
