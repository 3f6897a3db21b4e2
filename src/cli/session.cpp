// A headless editor session for the command-line tool.
#include "cli/session.h"

#include <cstdio>
#include <filesystem>

#include "core/project/program_folder.h"
#include "core/text/files.h"
#include "core/text/system_calls.h"

namespace kestrel::cli {

Session::Session(std::string programFolder, bool folderGiven) {
  platform.decodePictures = false;
  const bool follow = !folderGiven && !IsGameFolder(programFolder);
  form = std::make_unique<MainForm>(platform, std::move(programFolder));
  form->programFolderFollowsProjects = follow;
  form->FormCreate({});
}

Status Session::Load(const std::string& path) {
  if (!HasFileExtension(path, ".kps") && !HasFileExtension(path, ".kpw")) {
    return Status::Fail("プロジェクトファイル (.kps / .kpw) ではありません: " + path);
  }
  std::error_code ec;
  if (!std::filesystem::exists(PathFromUtf8(path), ec))
    return Status::Fail("ファイルが見つかりません: " + path);
  if (!std::filesystem::is_regular_file(PathFromUtf8(path), ec)) {
    return Status::Fail("ファイルではありません: " + path);
  }
  form->projectFiles.OpenKPWDataDialogFileName =
      Utf8FromPath(std::filesystem::absolute(PathFromUtf8(path)));
  const Status status = form->projectFiles.DropData();
  // The boxes the editor showed are the editor's; the tool reports the
  // failure itself, whose detail carries the reason.
  TakeMessages();
  if (!status.ok()) return Status::Fail(status.code, ForTerminal(status.error));
  return Status::Ok();
}

std::string Session::TakeMessages() {
  std::string text;
  for (; taken_ < platform.messages.size(); ++taken_) {
    if (!text.empty()) text += "\n";
    text += ForTerminal(platform.messages[taken_].text);
  }
  return text;
}

std::string AsProgramFolder(const std::string& folder) {
  return WithTrailingSeparator(
      Utf8FromPath(std::filesystem::absolute(PathFromUtf8(folder)).lexically_normal()));
}

std::string ProgramFolderOf(const char* argv0) {
  return WithTrailingSeparator(Utf8FromPath(PathFromUtf8(ProgramFile(argv0)).parent_path()));
}

void WriteOut(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

bool FinishOut() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fputs("kestrel-cli: 結果を標準出力に書き込めませんでした。\n", stderr);
  return false;
}

std::string ForTerminal(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace kestrel::cli
