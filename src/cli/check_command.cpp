// kestrel-cli check: the action check of the editor's button, printed.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"

namespace kestrel::cli {

const char* const kCheckUsage =
    "  kestrel-cli check PROJECT\n"
    "      プロジェクト PROJECT (.kps または .kpw) にエディタの「エラーチェック」を\n"
    "      かけ、警告ごとにその文を順に、空行を挟んで出力します。問題がなければ 0、\n"
    "      見つかれば 1、プロジェクトを読み込めないときや結果を書き込めないときは 2 で\n"
    "      終わります (そのときメッセージは標準エラー出力へ)。\n";

namespace {
// Exit statuses: nothing found, errors found, project not checked.
constexpr int kClean = 0;
constexpr int kErrorsFound = 1;
constexpr int kNotLoaded = 2;
}  // namespace

int RunCheck(const std::vector<std::string>& args, const std::string& programFolder) {
  if (args.size() != 1) {
    std::fputs("使い方: kestrel-cli check PROJECT\n", stderr);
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
    WriteOut(ForTerminal(shown[i].text) + "\n\n");
  }
  if (!FinishOut()) return kNotLoaded;
  return shown.size() > first ? kErrorsFound : kClean;
}

}  // namespace kestrel::cli
