// Writing a project file, and why a save did not happen.
#include "app/project_save.h"

#include "core/text/files.h"

namespace kestrel {

Status WriteComposedProject(const std::string& path, const Result<std::string>& composed) {
  if (!composed) return Status::Fail("Shift-JIS で保存できない文字が含まれています: " + path);
  return WriteFileAtomic(path, *composed);
}

std::string OverlongPageMessage(std::string_view page) {
  return std::string(page) + "ページ目の文字数が多すぎます。\r450文字程度に収めて下さい。";
}

std::string WriteFailureMessage(std::string_view error) {
  return "ファイルを保存できませんでした。\r\n" + std::string(error);
}

}  // namespace kestrel
