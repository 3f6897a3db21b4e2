// kestrel-cli check: the action check of the editor's button, printed.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"

namespace kestrel::cli {

const char* const kCheckUsage =
    "  kestrel-cli check PROJECT\n"
    "      Runs the editor's action check (\"エラーチェック\") on PROJECT (.kps or\n"
    "      .kpw) and prints the text of each warning box, in order, each followed\n"
    "      by an empty line. Exits 0 when nothing was found, 1 when something was,\n"
    "      2 when the project could not be loaded (the message on standard error).\n";

namespace {
// Exit statuses: nothing found, errors found, project not checked.
constexpr int kClean = 0;
constexpr int kErrorsFound = 1;
constexpr int kNotLoaded = 2;
}  // namespace

int RunCheck(const std::vector<std::string>& args, const std::string& programFolder) {
  if (args.size() != 1) {
    std::fputs("usage: kestrel-cli check PROJECT\n", stderr);
    return kNotLoaded;
  }
  Session session(programFolder);
  const Status loaded = session.Load(args[0]);
  if (!loaded.ok()) {
    std::fprintf(stderr, "kestrel-cli: %s\n", loaded.error.c_str());
    return kNotLoaded;
  }
  const size_t first = session.platform.messages.size();
  session.form->actionCheck.ErrorCheckButton.Click();
  const auto& shown = session.platform.messages;
  for (size_t i = first; i < shown.size(); ++i) {
    const std::string text = ForTerminal(shown[i].text) + "\n\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fflush(stdout);
  return shown.size() > first ? kErrorsFound : kClean;
}

}  // namespace kestrel::cli
