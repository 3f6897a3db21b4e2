// The editor, started as a user starts it, with a user's first moves played
// into its window: text typed into the page, a step to a new page, more
// text. It then writes the project as it stands to the file that
// KESTREL_CRASH_EXPECTED names and goes on running until it is killed.
#include <QApplication>
#include <QTest>
#include <QTextEdit>

#include "ui/main_model.h"
#include "qt/main_window.h"
#include "qt/program.h"
#include "core/text/files.h"

int main(int argc, char** argv) {
  return kestrel::qt::RunProgram(
      argc, argv, [](kestrel::MainForm& form, kestrel::qt::MainWindow& window) {
        auto* text = window.findChild<QTextEdit*>("MainTxt");
        if (!text || !QTest::qWaitForWindowActive(&window)) std::abort();
        text->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(text, "first page");
        QTest::keyClick(text, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClicks(text, "second page");
        const auto composed = form.projectFiles.ComposeProjectFile();
        if (!composed ||
            !kestrel::WriteFileAtomic(qEnvironmentVariable("KESTREL_CRASH_EXPECTED").toStdString(),
                                      *composed)
                 .ok()) {
          std::abort();
        }
      });
}
