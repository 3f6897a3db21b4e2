// kestrel-cli check: the action check of the editor's button, printed.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"
#include "core/materials/material_report.h"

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
  Session session(programFolder);
  const Status loaded = session.Load(args[0]);
  if (!loaded.ok()) {
    WriteErr("kestrel-cli: " + loaded.error + "\n");
    return kNotLoaded;
  }
  const size_t first = session.platform.messages.size();
  session.form->actionCheck.ErrorCheckButton.Click();
  const auto& shown = session.platform.messages;
  for (size_t i = first; i < shown.size(); ++i) {
    WriteOut(ForTerminal(shown[i].text) + "\n\n");
  }
  // Material files that are there but are never read: a link that leads
  // out of the kind's folder, or no regular file.
  const MainForm& form = *session.form;
  bool unusable = false;
  for (const MaterialUse& m :
       BuildMaterialReport(form.mainDataGrid, form.materials, form.programFolder)) {
    if (m.fileState != FileInFolder::Outside && m.fileState != FileInFolder::NotRegular) continue;
    unusable = true;
    WriteOut("素材「" + m.name + (m.kind == MaterialKind::Cha ? " " + m.face : std::string()) +
             "」のファイル " + std::string(MaterialKindKey(m.kind)) + "/" + m.file + " は" +
             std::string(FileProblemText(m.fileState)) + "。読み込まず、書き出しもしません。\n\n");
  }
  if (!FinishOut()) return kNotLoaded;
  return shown.size() > first || unusable ? kErrorsFound : kClean;
}

}  // namespace kestrel::cli
