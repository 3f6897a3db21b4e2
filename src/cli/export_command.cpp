// kestrel-cli export: the editor's export of a game folder for readers, run
// on a project loaded through the editor's own loader.
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"

namespace kestrel::cli {

const char* const kExportUsage =
    "  kestrel-cli export PROJECT DIR [--folder PROGRAMDIR]\n"
    "      Writes a game folder for readers into DIR, as the editor's\n"
    "      \"ゲーム書き出し\" does: the player page, xml/ with the five files F12\n"
    "      publishes (from the first page) and xml/published.js, img/, and the\n"
    "      material files the scenario uses. The player and the materials come\n"
    "      from the program folder PROGRAMDIR (default: the folder of kestrel-cli\n"
    "      when it holds the material folders, else the folder of PROJECT when it\n"
    "      does). DIR must not exist yet, be empty, or hold an earlier\n"
    "      export of the same project, which is replaced. Prints nothing and\n"
    "      exits 0 on success; exits 1 when the folder was not written (the\n"
    "      message on standard error: missing material files, a folder that is\n"
    "      not an export of this project, a write error), 2 on a usage error or\n"
    "      a project that could not be loaded.\n";

namespace {
constexpr int kExported = 0;
constexpr int kNotExported = 1;
constexpr int kNotLoaded = 2;

int Usage(const std::string& problem) {
  std::fprintf(stderr, "kestrel-cli export: %s (see kestrel-cli --help)\n", problem.c_str());
  return kNotLoaded;
}
}  // namespace

int RunExport(const std::vector<std::string>& args, const std::string& programFolder) {
  std::vector<std::string> operands;
  std::string folder = programFolder;
  bool folderGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--folder" || arg.rfind("--folder=", 0) == 0) {
      std::string value;
      if (arg == "--folder") {
        if (i + 1 >= args.size()) return Usage("--folder needs a folder");
        value = args[++i];
      } else {
        value = arg.substr(9);
      }
      if (value.empty()) return Usage("--folder needs a folder");
      folder = AsProgramFolder(value);
      folderGiven = true;
    } else if (arg.rfind("--", 0) == 0) {
      return Usage("unknown option '" + arg + "'");
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() != 2 || operands[1].empty()) return Usage("needs PROJECT and DIR");

  Session session(folder, folderGiven);
  if (const Status loaded = session.Load(operands[0]); !loaded.ok()) {
    std::fprintf(stderr, "kestrel-cli: %s\n", loaded.error.c_str());
    return kNotLoaded;
  }
  const Status exported =
      session.form->publisher.Export(std::filesystem::absolute(operands[1]).string());
  if (!exported.ok()) {
    const std::string shown = session.TakeMessages();
    std::fprintf(stderr, "kestrel-cli: %s\n",
                 (shown.empty() ? ForTerminal(exported.error) : shown).c_str());
    return kNotExported;
  }
  return kExported;
}

}  // namespace kestrel::cli
