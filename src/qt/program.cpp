// The editor as a program: the Qt application, the form and its window.
#include "qt/program.h"

#include <QApplication>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <string>
#include <vector>

#include "core/text/system_calls.h"
#include "qt/game_folder.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/settings.h"
#include "qt/termination.h"
#include "ui/main_model.h"

namespace kestrel::qt {

namespace {
// Time for the window system to map and expose the window before the first
// long step blocks the event loop.
constexpr int kFirstPaintMs = 30;
// Qt's raster engine splits a large blended fill (the text window over the
// stage, the styles' gradients) over its shared thread pool and waits for
// the pieces. With a thread per core each fill wakes a dozen threads for a
// few microseconds of work each, which costs more than the work itself.
constexpr int kSharedPoolThreads = 2;
}  // namespace

int RunProgram(int argc, char** argv, const std::function<void(MainForm&, MainWindow&)>& started) {
  // Qt WebEngine will not start as root with its sandbox on; users never
  // run as root, test machines do.
  if (RunsAsSuperuser()) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The ffmpeg media backend crashes without an audio device.
  qputenv("QT_MEDIA_BACKEND", "gstreamer");
  QApplication app(argc, argv);
  // The desktop keeps the recent projects and the user's data under these
  // names.
  QCoreApplication::setOrganizationName("Kestrel");
  QCoreApplication::setApplicationName("Kestrel Page Work");
  InstallJapaneseQtTexts(app);
  QThreadPool::globalInstance()->setMaxThreadCount(kSharedPoolThreads);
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
  form.sampleFolder = SampleFolder(folder.folder);
  // Tests of crash recovery shorten the autosave interval.
  if (const int ms = qEnvironmentVariableIntValue("KESTREL_AUTOSAVE_MS"); ms > 0) {
    form.recovery.autosaveTimer.SetInterval(ms);
  }
  MainWindow window(form, platform);
  // SIGTERM, SIGHUP: the work is kept for the next start, the lock goes,
  // and every event loop (a question that is open too) ends.
  TerminationWatch termination([&] {
    form.Terminate();
    window.CloseWithoutAsking();
    QCoreApplication::exit(0);
  });
  // The window shows the fresh project at once; a project named on the
  // command line (which may take a second to read when it is long) and the
  // recovery question follow from the event loop, once the window has had
  // its first paint. Input that arrives meanwhile waits in the queue and
  // reaches the project only after it is in.
  form.FormStart();
  window.show();
  const std::string startFile = MainForm::StartFileOf(args);
  if (!startFile.empty()) form.status.Show(StatusCause::Notice, "読み込んでいます: " + startFile);
  QTimer::singleShot(kFirstPaintMs, &window, [&] {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    form.OpenStartFiles(args);
    if (settingsNote) form.status.Show(StatusCause::Notice, *settingsNote);
    if (started) started(form, window);
  });
  return app.exec();
}

}  // namespace kestrel::qt
