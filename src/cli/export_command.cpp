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
    "      エディタの「ゲーム書き出し」と同じく、読者に渡すゲームフォルダを DIR に\n"
    "      書き出します: プレイヤーページ、F12 で公開する 5 つのファイル (最初の\n"
    "      ページから) と xml/published.js を入れた xml/、img/、シナリオが使う\n"
    "      素材ファイル。プレイヤーと素材はゲームフォルダ PROGRAMDIR から取ります\n"
    "      (省略時は、素材フォルダがあれば kestrel-cli のフォルダ、なければ PROJECT\n"
    "      のフォルダ)。DIR はまだないか、空か、同じプロジェクトを前に書き出した\n"
    "      フォルダ (置き換えます) でなければなりません。成功すれば何も出力せず 0、\n"
    "      書き出せなかったときは 1 (素材ファイルがない、このプロジェクトの書き出し\n"
    "      ではないフォルダ、書き込みの失敗などのメッセージを標準エラー出力へ)、\n"
    "      使い方の誤りやプロジェクトを読み込めないときは 2 で終わります。\n";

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
