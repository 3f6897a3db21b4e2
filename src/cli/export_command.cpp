// kestrel-cli export: the editor's export of a game folder for readers, run
// on a project loaded through the editor's own loader.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"
#include "app/export_service.h"
#include "core/text/files.h"
#include "core/text/system_calls.h"

namespace kestrel::cli {

const char* const kExportUsage =
    "  kestrel-cli export PROJECT DIR [--title TEXT] [--folder PROGRAMDIR]\n"
    "  kestrel-cli export PROJECT --zip FILE.zip [--title TEXT] [--folder PROGRAMDIR]\n"
    "      エディタの「ゲーム書き出し」と同じく、読者に渡すゲームフォルダを DIR に\n"
    "      書き出します: kpw.html と index.html としてのプレイヤーページ、F12 で\n"
    "      公開する 5 つのファイル (最初のページから) と xml/published.js を入れた\n"
    "      xml/、img/、シナリオが使う素材ファイル。--zip では同じファイルを 1 つの\n"
    "      ZIP ファイルに書き出します。--title はゲームのタイトル (ページのタイトルと\n"
    "      タイトル画面。省略時はプロジェクトのファイル名から拡張子を除いたもの)。\n"
    "      プレイヤーと素材はゲームフォルダ PROGRAMDIR から取ります (省略時は、素材\n"
    "      フォルダがあれば kestrel-cli のフォルダ、なければ PROJECT のフォルダ)。\n"
    "      DIR はまだないか、空か、同じプロジェクトを前に書き出したフォルダで、その後\n"
    "      ファイルが足されていないもの (置き換えます) でなければならず、PROJECT も\n"
    "      PROGRAMDIR もその中にあってはなりません。FILE.zip は新しいファイルか ZIP\n"
    "      ファイルです。成功すれば何も出力せず 0、書き出せなかったときは 1 (素材\n"
    "      ファイルがない、このプロジェクトの書き出しではないフォルダ、書き出して\n"
    "      いないファイルがあるフォルダ、書き込みの失敗などのメッセージを標準エラー\n"
    "      出力へ)、使い方の誤りやプロジェクトを読み込めないときは 2 で終わります。\n";

namespace {
constexpr int kExported = 0;
constexpr int kNotExported = 1;
constexpr int kNotLoaded = 2;

int Usage(const std::string& problem) {
  WriteErr("kestrel-cli export: " + problem + " (kestrel-cli --help を参照)\n");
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
          return Usage(name + " には値が要ります");
        }
        value = args[++i];
      } else {
        value = arg.substr(name.size() + 1);
      }
      if (value.empty() && name != "--title") return Usage(name + " には値が要ります");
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
    if (arg.rfind("--", 0) == 0) return Usage("'" + arg + "' というオプションはありません");
    operands.push_back(arg);
  }
  const size_t wanted = zip ? 1 : 2;
  if (operands.size() != wanted || operands.back().empty()) {
    return Usage(zip ? "--zip では PROJECT だけを指定し、DIR は指定しません"
                     : "PROJECT と DIR を指定してください");
  }

  const auto opened = OpenProject(operands[0], folder, folderGiven);
  if (!opened) {
    WriteFailure(opened);
    return kNotLoaded;
  }
  ExportChoice choice;
  choice.target = AbsolutePath(zip ? *zip : operands[1]);
  choice.zip = zip.has_value();
  choice.title = title.value_or("");
  // Nothing is asked: the command line said where.
  const Status exported = ExportGame({opened->read.pages, opened->read.materials,
                                      opened->programFolder, opened->read.fileName, choice},
                                     {});
  if (!exported.ok()) {
    WriteFailure(exported);
    return kNotExported;
  }
  return kExported;
}

}  // namespace kestrel::cli
