// The words made from a failure's code and details: the texts the editor's
// boxes and kestrel-cli show, with the file, the system's reason, the
// failure underneath and the lists in their places.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "app/messages.h"

namespace kestrel {
namespace {

std::string Errno(int error) { return std::strerror(error); }

TEST(Messages, AreMadeFromTheCodeAndItsDetails) {
  std::vector<std::string> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back("f" + std::to_string(i));
  const struct {
    const char* what;
    Status status;
    std::string words;
  } cases[] = {
      {"a file with the system's reason",
       Status::Fail(ErrorCode::kCannotWriteFile, {.path = "/p/a.kps", .systemError = ENOSPC}),
       "ファイルに書き込めません: /p/a.kps (" + Errno(ENOSPC) + ")"},
      {"a file without a reason", Status::Fail(ErrorCode::kCannotReadFile, {.path = "/p/a.kps"}),
       "ファイルを読み込めません: /p/a.kps"},
      {"a library's words in brackets",
       Status::Fail(ErrorCode::kCannotCreateFolder, {.path = "/r", .text = "Permission denied"}),
       "フォルダを作成できません: /r (Permission denied)"},
      {"a limit in kilobytes",
       Status::Fail(ErrorCode::kFileTooLarge, {.path = "/p/big", .number = 2048 * 1024}),
       "ファイルが大きすぎるため読み込みませんでした (上限 2048 KB): /p/big"},
      {"the failure underneath, on its own line",
       Status::Because(ErrorCode::kNotSaved, Status::Fail(ErrorCode::kCannotReplaceFile,
                                                          {.path = "/p/a.kps", .systemError = EACCES})),
       "ファイルを保存できませんでした。\r\nファイルを置き換えられません: /p/a.kps (" + Errno(EACCES) +
           ")"},
      {"a reason two levels down",
       Status::Because(ErrorCode::kGameFolderNotWritten,
                       Status::Because(ErrorCode::kCannotWriteGame,
                                       Status::Fail(ErrorCode::kCannotCreateFolder,
                                                    {.path = "/g/.t", .systemError = EEXIST}),
                                       {.path = "/g"})),
       "ゲームフォルダを書き出せません。\r\nゲームフォルダを書き出せません: /g (フォルダを作成できません: "
       "/g/.t (" + Errno(EEXIST) + "))"},
      {"line 1's item", Status::Fail(ErrorCode::kItemNotANumber, {.name = "行数", .text = "x", .number = 1}),
       "1行目の行数: 'x' は数値ではありません"},
      {"a page's blank item", Status::Fail(ErrorCode::kPageItemBlank, {.name = "ウェイト", .number = 3}),
       "3ページ目のウェイトが空欄です"},
      {"ten files listed, the rest counted",
       Status::Fail(ErrorCode::kForeignFiles, {.path = "/out", .items = twelve}),
       "書き出し先のフォルダには、以前の書き出しで書いたものではないファイルがあるため、"
       "書き出しを中止しました。\r\n/out\r\nf1\r\nf2\r\nf3\r\nf4\r\nf5\r\nf6\r\nf7\r\nf8\r\nf9\r\nf10"
       "\r\nほか 2 個\r\nこれらのファイルを移すか、別のフォルダを指定してください。"},
      {"missing and unusable materials",
       Status::Fail(ErrorCode::kMaterialFilesMissing,
                    {.items = {"/g/bgp/a.jpg"}, .others = {"/g/se/b.mp3（ファイルがありません）"}}),
       "次の素材ファイルが見つからないため、書き出しを中止しました。\r\n/g/bgp/a.jpg\r\n"
       "次の素材ファイルは使えないため、書き出しを中止しました。\r\n/g/se/b.mp3（ファイルがありません）"},
      {"unusable materials alone",
       Status::Fail(ErrorCode::kMaterialFilesMissing, {.others = {"/g/se/b.mp3"}}),
       "次の素材ファイルは使えないため、書き出しを中止しました。\r\n/g/se/b.mp3"},
      {"an unsaved project's export target",
       Status::Fail(ErrorCode::kTargetNotEmpty, {.path = "/out"}),
       "書き出し先のフォルダは空ではなく、このプロジェクトを書き出したフォルダでもないため、"
       "書き出しを中止しました。\r\n/out\r\n空のフォルダか、新しいフォルダ名を指定してください。"
       "\r\n（プロジェクトを保存してから書き出すと、同じフォルダへ書き出し直せます。）"},
      {"a saved project's export target",
       Status::Fail(ErrorCode::kTargetNotEmpty, {.path = "/out", .name = "/p/a.kps"}),
       "書き出し先のフォルダは空ではなく、このプロジェクトを書き出したフォルダでもないため、"
       "書き出しを中止しました。\r\n/out\r\n空のフォルダか、新しいフォルダ名を指定してください。"},
      {"a file set aside", Status::Because(ErrorCode::kSetAside,
                                           Status::Fail(ErrorCode::kNotRegularFile, {.path = "/c"}),
                                           {.path = "/c", .name = "/c.unreadable"}),
       "通常のファイルではない (FIFO やデバイスなど) ため読み込みませんでした: /c → /c.unreadable"},
      {"a file that could not be set aside",
       Status::Because(ErrorCode::kSetAside, Status::Fail(ErrorCode::kFolderNotReadable, {.path = "/c"}),
                       {.path = "/c", .systemError = EACCES}),
       "フォルダは読み込めません: /c (" + Errno(EACCES) + ")"},
      {"a cut with nothing left", Status::Fail(ErrorCode::kCannotCutAllPages),
       "すべてのページは切り取れません。"},
      {"the stored line break", Status::Fail(ErrorCode::kStoredBreak), "\\n は使用できません"},
      {"a success", Status::Ok(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Message(c.status), c.words) << c.what;
}

// The box of a project that was not opened names the file on a line of its
// own; a reason that ends with that file leaves it out, any other reason is
// shown whole.
TEST(Messages, AnOpenRefusalNamesTheFileOnce) {
  const std::string path = "/p/story.kps";
  const auto unreadable = [](Status reason) {
    return Status::Because(ErrorCode::kUnreadableProject, std::move(reason));
  };
  const struct {
    const char* what;
    Status status;
    std::string words;
  } cases[] = {
      {"the reason names the file",
       unreadable(Status::Fail(ErrorCode::kNotShiftJis, {.path = path})),
       "このファイルは読み込めません\r\n/p/story.kps\r\nShift-JIS のテキストではありません"},
      {"a folder in its place", unreadable(Status::Fail(ErrorCode::kFolderNotReadable, {.path = path})),
       "このファイルは読み込めません\r\n/p/story.kps\r\nフォルダは読み込めません"},
      {"the system's reason keeps the file",
       unreadable(Status::Fail(ErrorCode::kCannotOpenFile, {.path = path, .systemError = ENOENT})),
       "このファイルは読み込めません\r\n/p/story.kps\r\nファイルを開けません: /p/story.kps (" +
           Errno(ENOENT) + ")"},
      {"another file is named", unreadable(Status::Fail(ErrorCode::kFolderNotReadable, {.path = "/q"})),
       "このファイルは読み込めません\r\n/p/story.kps\r\nフォルダは読み込めません: /q"},
      {"a reason without a file",
       unreadable(Status::Fail(ErrorCode::kNoProjectMagic, {.name = "KestrelPageWork0.90"})),
       "このファイルは読み込めません\r\n/p/story.kps\r\n先頭が KestrelPageWork0.90 で始まっていません"},
      {"no reason", Status::Fail(ErrorCode::kUnreadableProject),
       "このファイルは読み込めません\r\n/p/story.kps"},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenRefusalMessage(c.status, path), c.words) << c.what;
  // Elsewhere the same failure says the file in full.
  EXPECT_EQ(Message(cases[0].status),
            "このファイルは読み込めません\r\nShift-JIS のテキストではありません: /p/story.kps");
}

}  // namespace
}  // namespace kestrel
