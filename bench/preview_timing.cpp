// Times the preview in the real editor: F12 until the player page is in
// (its title set), the first time (the web engine starts) and the later
// times (the page is loaded again), and the memory of the whole process
// tree (the editor and the web engine's processes) after the first
// preview. Prints one line per figure in milliseconds and megabytes; run it
// with the project to publish, from a game folder, on a desktop display
// (bench/first_preview.sh does all that).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "ui/commands.h"
#include "ui/main_model.h"
#include "qt/main_window.h"
#include "qt/program.h"

namespace {

// Kilobytes of `key` in /proc/PID/FILE; 0 when absent.
long ProcKb(const QString& pid, const char* file, const char* key) {
  QFile f("/proc/" + pid + "/" + file);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
  }
  return 0;
}

QString ParentOf(const QString& pid) {
  QFile f("/proc/" + pid + "/stat");
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray stat = f.readAll();
  return QString::fromLatin1(stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1));
}

// Resident and proportional set sizes of this process and all its
// descendants, in MB, and how many processes there are.
void TreeMemory(double& rssMb, double& pssMb, int& processes) {
  const QString self = QString::number(getpid());
  QStringList tree{self};
  bool grown = true;
  const QStringList all = QDir("/proc").entryList(QDir::Dirs);
  while (grown) {
    grown = false;
    for (const QString& pid : all) {
      if (!tree.contains(pid) && tree.contains(ParentOf(pid))) {
        tree << pid;
        grown = true;
      }
    }
  }
  long rss = 0, pss = 0;
  for (const QString& pid : tree) {
    rss += ProcKb(pid, "status", "VmRSS:");
    pss += ProcKb(pid, "smaps_rollup", "Pss:");
  }
  rssMb = rss / 1024.0;
  pssMb = pss / 1024.0;
  processes = static_cast<int>(tree.size());
}

// Runs the event loop until `done` holds or `ms` have passed, checking
// every few milliseconds. QTest::qWait and qWaitFor sleep 10 ms between
// their turns of the loop, and the web engine does its browser-side work in
// the GUI thread's loop: under them a page load takes seconds that it never
// takes in the editor's own loop.
template <typename Done>
bool RunUntil(Done done, int ms) {
  QEventLoop loop;
  QElapsedTimer clock;
  clock.start();
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done() || clock.elapsed() >= ms) loop.quit();
  });
  check.start(2);
  if (!done()) loop.exec();
  return done();
}

void RunFor(int ms) {
  RunUntil([] { return false; }, ms);
}

}  // namespace

int main(int argc, char** argv) {
  return kestrel::qt::RunProgram(argc, argv, [](kestrel::MainForm& form,
                                                kestrel::qt::MainWindow& window) {
    if (!QTest::qWaitForWindowExposed(&window)) std::abort();
    RunFor(500);
    QElapsedTimer clock;
    const auto view = [&window] { return window.findChild<QWidget*>("WebBrowser"); };
    clock.start();
    form.Run(kestrel::Command::Publish);
    const qint64 blocked = clock.elapsed();
    if (!RunUntil(
            [&] {
              QWidget* v = view();
              return v && v->property("title").toString() == QStringLiteral("Kestrel Page Work");
            },
            60000)) {
      std::fputs("preview_timing: the player page never came\n", stderr);
      std::exit(3);
    }
    std::printf("first F12, window blocked ms %lld\n", static_cast<long long>(blocked));
    std::printf("first F12 to the player page ms %lld\n", static_cast<long long>(clock.elapsed()));
    RunFor(3000);
    double rss = 0, pss = 0;
    int processes = 0;
    TreeMemory(rss, pss, processes);
    std::printf("process tree after the first preview: processes %d, RSS MB %.1f, PSS MB %.1f\n",
                processes, rss, pss);
    for (int i = 0; i < 5; ++i) {
      form.Run(kestrel::Command::MainSheet);
      RunFor(500);
      bool loaded = false;
      // The view comes from the preview module, which this program does
      // not link: its signal is reached by name.
      auto* probe = new QObject(&window);
      QObject::connect(view(), SIGNAL(loadFinished(bool)), probe, SLOT(deleteLater()));
      QObject::connect(probe, &QObject::destroyed, [&loaded] { loaded = true; });
      clock.restart();
      form.Run(kestrel::Command::Publish);
      if (!RunUntil([&] { return loaded; }, 20000)) std::exit(3);
      std::printf("later F12 to the player page ms %lld\n", static_cast<long long>(clock.elapsed()));
    }
    std::fflush(stdout);
    // Still before the event loop runs: end it once it does.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  });
}
