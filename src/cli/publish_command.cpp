// kestrel-cli publish: loads a project through the editor's own loader and
// runs the editor's publish command on it, with a chosen program folder.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"
#include "text/numbers.h"

namespace kestrel::cli {

const char* const kPublishUsage =
    "  kestrel-cli publish PROJECT [--folder DIR] [--start-page N]\n"
    "      Publishes PROJECT (.kps, or .kpw) as the editor's F12 does: writes\n"
    "      xml/bgp.xml, xml/bgm.xml, xml/cha.xml, xml/se.xml and xml/data.xml into\n"
    "      the program folder DIR (default: the folder of kestrel-cli when it holds\n"
    "      the material folders, else the folder of PROJECT when it does), whose xml\n"
    "      folder must exist and where the player page kpw.html is expected.\n"
    "      --start-page N publishes from page N, as ticking\n"
    "      \"指定ページからKestrel生成\" with the start page at N does.\n"
    "      Prints nothing and exits 0 on success; on failure prints the message\n"
    "      the editor would show to standard error and exits 1.\n";

namespace {

struct PublishArgs {
  std::string project;
  std::string folder;
  std::optional<int> startPage;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

// Empty on success, else the message.
std::string Parse(const std::vector<std::string>& args, PublishArgs& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string name = arg, value;
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0) {
      if (const size_t eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        hasValue = true;
      }
      if (name != "--folder" && name != "--start-page") {
        return "kestrel-cli publish: unknown option '" + arg + "' (see kestrel-cli --help)";
      }
      if (!hasValue) {
        if (i + 1 >= args.size()) return "kestrel-cli publish: " + name + " needs a value";
        value = args[++i];
      }
      if (name == "--folder") {
        if (value.empty()) return "kestrel-cli publish: --folder needs a folder";
        out.folder = value;
      } else {
        const auto page = TextToInt(value);
        if (!page || *page < 1) {
          return "kestrel-cli publish: --start-page needs a page number (1 or more), not '" +
                 value + "'";
        }
        out.startPage = *page;
      }
      continue;
    }
    if (!out.project.empty()) return "kestrel-cli publish: only one PROJECT may be given";
    out.project = arg;
  }
  if (out.project.empty())
    return "kestrel-cli publish: PROJECT is missing (see kestrel-cli --help)";
  return {};
}

}  // namespace

int RunPublish(const std::vector<std::string>& args, const std::string& programFolder) {
  PublishArgs parsed;
  if (const std::string problem = Parse(args, parsed); !problem.empty()) return Fail(problem);

  Session session(parsed.folder.empty() ? programFolder : AsProgramFolder(parsed.folder),
                  !parsed.folder.empty());
  if (const Status loaded = session.Load(parsed.project); !loaded.ok()) {
    return Fail("kestrel-cli: " + loaded.error);
  }
  MainForm& form = *session.form;

  if (parsed.startPage) {
    const int pages = PageCount(form);
    if (*parsed.startPage > pages) {
      return Fail("kestrel-cli: 指定ページ " + IntToText(*parsed.startPage) + " がありません（" +
                  IntToText(pages) + " ページのプロジェクトです）。");
    }
    form.options.startBar.SetRange(1, pages);
    form.options.startBar.SetPosition(*parsed.startPage);
    form.options.startCheckBox.SetChecked(true);
  }

  const Status published = form.publisher.Publish();
  if (!published.ok()) {
    const std::string shown = session.TakeMessages();
    return Fail("kestrel-cli: " + (shown.empty() ? ForTerminal(published.error) : shown));
  }
  return 0;
}

}  // namespace kestrel::cli
