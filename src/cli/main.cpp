// kestrel-cli: the app's services without a window (reading, checking,
// publishing, exporting, saving a project), for scripts and build pipelines.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/session.h"
#include "core/text/system_calls.h"

namespace {

void PrintHelp(std::FILE* out) {
  std::fprintf(out,
               "kestrel-cli: Kestrel Page Work のプロジェクトを公開・確認・変換・書き出し・\n"
               "報告・検索をします。\n"
               "\n"
               "使い方:\n"
               "%s%s%s%s%s%s"
               "  kestrel-cli --help\n"
               "      この説明を出力します。コマンドがない、知らないコマンドなど使い方の\n"
               "      誤りと、この説明を書き込めないときは 2 で終わります。\n"
               "\n"
               "詳しくは man kestrel-cli。\n",
               kestrel::cli::kPublishUsage, kestrel::cli::kCheckUsage, kestrel::cli::kConvertUsage,
               kestrel::cli::kExportUsage, kestrel::cli::kReportUsage, kestrel::cli::kFindUsage);
}

}  // namespace

// Exit statuses of the tool itself: usage errors (no command, an unknown
// one) and help that could not be written.
constexpr int kUsageError = 2;

int main(int argc, char** argv) {
  kestrel::SetUpConsole();
  std::vector<std::string> args = kestrel::ProgramArguments(argc, argv);
  if (!args.empty()) args.erase(args.begin());
  if (args.empty()) {
    // Called without a command: the help goes where errors go.
    PrintHelp(stderr);
    return kUsageError;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    PrintHelp(stdout);
    // Help that did not reach its reader (a closed pipe, a full disk) is
    // not a success.
    return kestrel::cli::FinishOut() ? 0 : kUsageError;
  }
  const std::string folder = kestrel::cli::ProgramFolderOf(argv[0]);
  if (command == "publish") return kestrel::cli::RunPublish(args, folder);
  if (command == "check") return kestrel::cli::RunCheck(args, folder);
  if (command == "convert") return kestrel::cli::RunConvert(args, folder);
  if (command == "export") return kestrel::cli::RunExport(args, folder);
  if (command == "report") return kestrel::cli::RunReport(args, folder);
  if (command == "find") return kestrel::cli::RunFind(args, folder);
  kestrel::cli::WriteErr(
      command.empty() ? std::string("kestrel-cli: コマンドが空です (kestrel-cli --help を参照)\n")
                      : "kestrel-cli: '" + command +
                            "' というコマンドはありません (kestrel-cli --help を参照)\n");
  return kUsageError;
}
