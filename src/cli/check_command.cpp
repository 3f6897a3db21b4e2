// kestrel-cli check: the action check of the editor's button, printed.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"
#include "app/project_check.h"

namespace kestrel::cli {

const char* const kCheckUsage =
    "  kestrel-cli check PROJECT\n"
    "      プロジェクト PROJECT (.kps または .kpw) にエディタの「エラーチェック」を\n"
    "      かけ、警告ごとにその文を順に、空行を挟んで出力します。素材フォルダの外を\n"
    "      指すリンクや通常のファイルではない素材ファイルも報告します。問題がなければ 0、\n"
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
    WriteErr("使い方: kestrel-cli check PROJECT\n");
    return kNotLoaded;
  }
  const auto opened = OpenProject(args[0], programFolder);
  if (!opened) {
    WriteFailure(opened);
    return kNotLoaded;
  }
  // The findings themselves, not the editor's boxes: the same check, from
  // the project.
  const ReadProject& project = opened->read;
  const ProjectFindings found =
      CheckProject(project.pages, project.materials, opened->programFolder);
  for (const std::string& text : found.check) WriteOut(ForTerminal(text) + "\n\n");
  for (const std::string& text : found.unusable) WriteOut(text + "\n\n");
  if (!FinishOut()) return kNotLoaded;
  return !found.check.empty() || !found.unusable.empty() ? kErrorsFound : kClean;
}

}  // namespace kestrel::cli
