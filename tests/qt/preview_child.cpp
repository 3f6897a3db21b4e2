// The editor as a user starts it on a desktop display, with F12 pressed
// once the window is up. It ends by itself with 0 when the preview has
// shown the player page and gone on drawing it for a while, with 3 when the
// page never came. A crash of the web engine ends it with the signal.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include "ui/commands.h"
#include "ui/main_model.h"
#include "qt/main_window.h"
#include "qt/program.h"

int main(int argc, char** argv) {
  return kestrel::qt::RunProgram(argc, argv, [](kestrel::MainForm& form, kestrel::qt::MainWindow& window) {
    if (!QTest::qWaitForWindowExposed(&window)) std::abort();
    form.Run(kestrel::Command::Publish);
    // The view comes from the preview module, which this program does not
    // link; its page title tells that the player page is in, playing the
    // story under the game's title (story.kps: story), not the page's own.
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll] {
      auto* view = window.findChild<QWidget*>("WebBrowser");
      if (!view || view->property("title").toString() != QStringLiteral("story")) return;
      poll->stop();
      QTimer::singleShot(3000, &window, [] { QCoreApplication::exit(0); });
    });
    poll->start(100);
    QTimer::singleShot(60000, &window, [] { QCoreApplication::exit(3); });
  });
}
