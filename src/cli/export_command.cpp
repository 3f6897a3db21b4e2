// kestrel-cli export: the editor's export of a game folder for readers, run
// on a project loaded through the editor's own loader.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"

namespace kestrel::cli {

const char* const kExportUsage =
    "  kestrel-cli export PROJECT DIR [--title TEXT] [--folder PROGRAMDIR]\n"
    "  kestrel-cli export PROJECT --zip FILE.zip [--title TEXT] [--folder PROGRAMDIR]\n"
    "      Writes a game folder for readers into DIR, as the editor's\n"
    "      \"ゲーム書き出し\" does: the player page as kpw.html and index.html,\n"
    "      xml/ with the five files F12 publishes (from the first page) and\n"
    "      xml/published.js, img/, and the material files the scenario uses.\n"
    "      With --zip, writes the same files as one ZIP file instead. --title\n"
    "      sets the game's title (the page's title and its title screen;\n"
    "      default: the project's file name without its extension). The player\n"
    "      and the materials come from the program folder PROGRAMDIR (default:\n"
    "      the folder of kestrel-cli when it holds the material folders, else\n"
    "      the folder of PROJECT when it does). DIR must not exist yet, be\n"
    "      empty, or hold an earlier export of the same project with no files\n"
    "      added since, which is replaced; neither PROJECT nor PROGRAMDIR may\n"
    "      lie inside it. FILE.zip must be new or a ZIP file. Prints nothing and\n"
    "      exits 0 on success; exits 1 when nothing was written (the message on\n"
    "      standard error: missing material files, a folder that is not an\n"
    "      export of this project or holds files it did not write, a write\n"
    "      error), 2 on a usage error or a project that could not be loaded.\n";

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
  std::optional<std::string> zip, title;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    bool taken = false;
    for (const char* option : {"--folder", "--zip", "--title"}) {
      const std::string name = option;
      if (arg != name && arg.rfind(name + "=", 0) != 0) continue;
      if (arg == name) {
        // "--zip --title T" is a missing value, not a file named "--title".
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
          return Usage(name + " needs a value");
        }
        value = args[++i];
      } else {
        value = arg.substr(name.size() + 1);
      }
      if (value.empty() && name != "--title") return Usage(name + " needs a value");
      if (name == "--folder") {
        folder = AsProgramFolder(value);
        folderGiven = true;
      } else if (name == "--zip") {
        zip = value;
      } else {
        title = value;
      }
      taken = true;
    }
    if (taken) continue;
    if (arg.rfind("--", 0) == 0) return Usage("unknown option '" + arg + "'");
    operands.push_back(arg);
  }
  const size_t wanted = zip ? 1 : 2;
  if (operands.size() != wanted || operands.back().empty()) {
    return Usage(zip ? "needs PROJECT, and no DIR beside --zip" : "needs PROJECT and DIR");
  }

  Session session(folder, folderGiven);
  if (const Status loaded = session.Load(operands[0]); !loaded.ok()) {
    std::fprintf(stderr, "kestrel-cli: %s\n", loaded.error.c_str());
    return kNotLoaded;
  }
  ExportChoice choice;
  choice.target = std::filesystem::absolute(zip ? *zip : operands[1]).string();
  choice.zip = zip.has_value();
  choice.title = title.value_or("");
  const Status exported = session.form->publisher.Export(choice);
  if (!exported.ok()) {
    const std::string shown = session.TakeMessages();
    std::fprintf(stderr, "kestrel-cli: %s\n",
                 (shown.empty() ? ForTerminal(exported.error) : shown).c_str());
    return kNotExported;
  }
  return kExported;
}

}  // namespace kestrel::cli
