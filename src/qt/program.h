// The editor as a program: the Qt application, the form and its window,
// run until the window closes. main() is this with nothing added; the crash
// test runs the same program and plays a user's moves once it has started.
#pragma once

#include <functional>

namespace kestrel {
class MainForm;
namespace qt {
class MainWindow;

// `started`, when given, runs from the event loop once the window is shown
// and the project named on the command line is in.
int RunProgram(int argc, char** argv,
               const std::function<void(MainForm&, MainWindow&)>& started = {});

}  // namespace qt
}  // namespace kestrel
