// kestrel-cli convert: read a project as the editor's Open does and write it
// as its Save As does, with the page-length check and the naming rule of the
// editor.
#include <cstddef>
#include <cstdio>
#include <string>

#include "app/project_save.h"
#include "cli/commands.h"
#include "cli/session.h"
#include "core/project/save_file.h"
#include "core/scenario/sections.h"
#include "core/text/files.h"
#include "core/text/system_calls.h"

namespace kestrel::cli {

const char* const kConvertUsage =
    "  kestrel-cli convert INPUT OUTPUT.kps\n"
    "      INPUT (.kps または .kpw) をエディタの「開く」と同じく読み込み、「名前を\n"
    "      つけて保存」と同じく (ページの長さの確認も含めて) OUTPUT に保存します。\n"
    "      OUTPUT が \".kps\" で終わらないときは \".kps\" を付けます。成功すれば 0、\n"
    "      失敗すればメッセージを標準エラー出力へ出して 1、使い方の誤りでは 2 で\n"
    "      終わります。\n";

namespace {
constexpr int kConverted = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;
}  // namespace

int RunConvert(const std::vector<std::string>& args, const std::string& programFolder) {
  if (args.size() != 2) {
    WriteErr("使い方: kestrel-cli convert INPUT OUTPUT.kps\n");
    return kUsageError;
  }
  const auto opened = OpenProject(args[0], programFolder);
  if (!opened) {
    WriteFailure(opened);
    return kFailed;
  }
  const ReadProject& project = opened->read;
  // The editor's Save As: a page too long is refused first.
  if (const int row = FirstOverlongPageRow(project.pages); row >= 0) {
    WriteFailure(OverlongPage(project.pages.Cell(col::kPage, row)));
    return kFailed;
  }
  // The command line names the output: an existing file is replaced
  // without the question the editor asks. A name without a file part (empty,
  // or a folder) names no file; the extension alone would make a hidden one,
  // and a folder named without its last slash would get a ".kps" file beside
  // it ("/tmp" would write "/tmp.kps").
  if (NamePartOf(args[1]).empty()) {
    WriteFailure(Status::Fail(ErrorCode::kProjectNotSaved));
    return kFailed;
  }
  if (KindOf(args[1]) == FileKind::Folder) {
    WriteFailure(Status::Fail(ErrorCode::kSaveTargetIsFolder, {.path = args[1]}));
    return kFailed;
  }
  const std::string target = WithFileExtension(args[1], ".kps");
  const Status written =
      WriteComposedProject(target, ComposeProjectFileBytes(project.pages, project.materials));
  if (!written.ok()) {
    WriteFailure(NotSaved(written));
    return kFailed;
  }
  return kConverted;
}

}  // namespace kestrel::cli
