// kestrel-cli convert: open a project as the editor's Open does and write it
// with Save As, so the page-length check and the naming rule are the editor's.
#include <cstddef>
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/session.h"
#include "core/text/files.h"

namespace kestrel::cli {

const char* const kConvertUsage =
    "  kestrel-cli convert INPUT OUTPUT.kps\n"
    "      INPUT (.kps または .kpw) をエディタの「開く」と同じく読み込み、「名前を\n"
    "      つけて保存」と同じく (ページの長さの確認も含めて) OUTPUT に保存します。\n"
    "      OUTPUT が \".kps\" で終わらないときは \".kps\" を付けます。成功すれば 0、\n"
    "      失敗すればメッセージを標準エラー出力へ出して 1 で終わります。\n";

namespace {
constexpr int kConverted = 0;
constexpr int kFailed = 1;
}  // namespace

int RunConvert(const std::vector<std::string>& args, const std::string& programFolder) {
  if (args.size() != 2) {
    WriteErr("使い方: kestrel-cli convert INPUT OUTPUT.kps\n");
    return kFailed;
  }
  Session session(programFolder);
  const Status loaded = session.Load(args[0]);
  if (!loaded.ok()) {
    WriteErr("kestrel-cli: " + loaded.error + "\n");
    return kFailed;
  }
  // Save As asks for the name; the answer is the output name. Whatever it
  // shows (a page too long, a file that cannot be written) means the file
  // was not written.
  session.platform.saveAnswers.push_back(args[1]);
  const size_t asked = session.platform.saveRequests.size();
  // The command line names the output: an existing file is replaced
  // without the question the editor asks.
  auto& messages = session.platform.messages;
  const size_t before = messages.size();
  session.platform.messageAnswers.push_back(MessageAnswer::Yes);
  session.form->projectFiles.SaveAsClick();
  session.platform.messageAnswers.clear();
  if (messages.size() > before && messages[before].title == kReplaceFileTitle) {
    messages.erase(messages.begin() + static_cast<std::ptrdiff_t>(before));
  }
  const std::string shown = session.TakeMessages();
  if (!shown.empty()) {
    WriteErr("kestrel-cli: " + shown + "\n");
    return kFailed;
  }
  // Saved means the project now has the output's name (a name the editor
  // does not take, such as a folder, leaves it as it was).
  if (session.platform.saveRequests.size() == asked ||
      session.form->currentFileName != WithFileExtension(args[1], ".kps")) {
    WriteErr("kestrel-cli: プロジェクトを保存できませんでした\n");
    return kFailed;
  }
  return kConverted;
}

}  // namespace kestrel::cli
