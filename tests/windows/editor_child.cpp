// The editor under Wine as an author starts it with a project: once the
// window is up it saves (the command of Ctrl+S), publishes (F12) and
// exports the game into KESTREL_SMOKE_EXPORT, grabs the window into the
// picture KESTREL_SMOKE_SHOT and ends with 0; with 3 when the window never
// showed, 4 when a step failed.
#include <cstdio>

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include "app/messages.h"
#include "qt/main_window.h"
#include "qt/program.h"
#include "qt/qt_text.h"
#include "ui/commands.h"
#include "ui/main_model.h"

int main(int argc, char** argv) {
  using namespace kestrel;
  return qt::RunProgram(argc, argv, [](MainForm& form, qt::MainWindow& window) {
    if (!QTest::qWaitForWindowExposed(&window)) QCoreApplication::exit(3);
    form.Run(Command::Save);
    form.Run(Command::Publish);
    ExportChoice choice;
    choice.target = qt::ToUtf8(qEnvironmentVariable("KESTREL_SMOKE_EXPORT"));
    const Status exported = form.publisher.Export(choice);
    QTest::qWait(500);
    window.grab().save(qEnvironmentVariable("KESTREL_SMOKE_SHOT"));
    if (!exported.ok()) std::fprintf(stderr, "%s\n", Message(exported).c_str());
    QCoreApplication::exit(exported.ok() ? 0 : 4);
  });
}
