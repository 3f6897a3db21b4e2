// The editor's entry: the Qt application, the form and its window.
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

int main(int argc, char** argv) {
  // Qt WebEngine will not start as root with its sandbox on; users never
  // run as root, test machines do.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The ffmpeg media backend crashes without an audio device.
  qputenv("QT_MEDIA_BACKEND", "gstreamer");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // The desktop keeps the recent projects under these names.
  QCoreApplication::setOrganizationName("Kestrel");
  QCoreApplication::setApplicationName("Kestrel Page Work");
  kestrel::qt::InstallJapaneseQtTexts(app);

  std::vector<std::string> args;
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i)
    args.push_back(kestrel::qt::ToUtf8(arguments[i]));

  const kestrel::qt::ProgramFolderChoice folder = kestrel::qt::ChooseProgramFolder(args);
  if (folder.folder.empty()) return 1;
  kestrel::qt::QtPlatform platform;
  kestrel::MainForm form(platform, folder.folder);
  form.programFolderFollowsProjects = folder.followsProjects;
  // Tests of crash recovery shorten the autosave interval.
  if (const int ms = qEnvironmentVariableIntValue("KESTREL_AUTOSAVE_MS"); ms > 0) {
    form.recovery.autosaveTimer.SetInterval(ms);
  }
  kestrel::qt::MainWindow window(form, platform);
  form.FormCreate(args);
  window.show();
  const int code = app.exec();
  // The game folder last worked in is the one offered next time.
  if (form.programFolderFollowsProjects) kestrel::qt::RememberGameFolder(form.programFolder);
  return code;
}
