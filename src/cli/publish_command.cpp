// kestrel-cli publish: loads a project through the editor's own loader and
// runs the editor's publish command on it, with a chosen program folder.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"
#include "app/publish_service.h"
#include "core/scenario/row_helpers.h"
#include "core/text/numbers.h"

namespace kestrel::cli {

const char* const kPublishUsage =
    "  kestrel-cli publish PROJECT [--folder DIR] [--start-page N]\n"
    "      プロジェクト PROJECT (.kps または .kpw) をエディタの F12 と同じく公開し、\n"
    "      xml/bgp.xml、xml/bgm.xml、xml/cha.xml、xml/se.xml、xml/data.xml を\n"
    "      ゲームフォルダ DIR に書き出します (省略時は、素材フォルダがあれば\n"
    "      kestrel-cli のフォルダ、なければ PROJECT のフォルダ)。DIR には xml\n"
    "      フォルダが要り、プレイヤーページ kpw.html を置くところです。\n"
    "      --start-page N: 「指定ページからKestrel生成」にチェックを入れ開始ページを\n"
    "      N にしたときと同じく、N ページ目から公開します。\n"
    "      成功すれば何も出力せず 0、失敗すればエディタが出すメッセージを標準エラー\n"
    "      出力へ出して 1、使い方の誤りでは 2 で終わります。\n";

namespace {

struct PublishArgs {
  std::string project;
  std::string folder;
  std::optional<int> startPage;
};

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

int Fail(const std::string& message, int status = kFailed) {
  WriteErr(message + "\n");
  return status;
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
        return "kestrel-cli publish: '" + arg + "' というオプションはありません (kestrel-cli --help を参照)";
      }
      if (!hasValue) {
        if (i + 1 >= args.size()) return "kestrel-cli publish: " + name + " には値が要ります";
        value = args[++i];
      }
      if (name == "--folder") {
        if (value.empty()) return "kestrel-cli publish: --folder にはフォルダを指定してください";
        out.folder = value;
      } else {
        const auto page = TextToInt(value);
        if (!page || *page < 1) {
          return "kestrel-cli publish: --start-page にはページ番号 (1 以上) を指定してください: '" +
                 value + "'";
        }
        out.startPage = *page;
      }
      continue;
    }
    if (!out.project.empty()) return "kestrel-cli publish: PROJECT は1つだけ指定してください";
    out.project = arg;
  }
  if (out.project.empty())
    return "kestrel-cli publish: PROJECT がありません (kestrel-cli --help を参照)";
  return {};
}

}  // namespace

int RunPublish(const std::vector<std::string>& args, const std::string& programFolder) {
  PublishArgs parsed;
  if (const std::string problem = Parse(args, parsed); !problem.empty()) {
    return Fail(problem, kUsageError);
  }

  const auto opened =
      OpenProject(parsed.project, parsed.folder.empty() ? programFolder : AsProgramFolder(parsed.folder),
                  !parsed.folder.empty());
  if (!opened) {
    WriteFailure(opened);
    return kFailed;
  }
  const ReadProject& project = opened->read;

  int start = 0;
  if (parsed.startPage) {
    const int pages = NumberIn(project.pages, col::kPageCount, 1);
    if (*parsed.startPage > pages) {
      WriteFailure(
          Status::Fail(ErrorCode::kStartPageBeyond, {.number = *parsed.startPage, .high = pages}));
      return kFailed;
    }
    start = *parsed.startPage;
  }

  auto files = BuildPublishedFiles(project.pages, project.materials, start, {});
  const Status published =
      files ? WritePublishedFiles(opened->programFolder, *files) : files.AsStatus();
  if (!published.ok()) {
    WriteFailure(published);
    return kFailed;
  }
  return 0;
}

}  // namespace kestrel::cli
