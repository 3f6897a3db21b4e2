// Paths in the messages a Windows user is shown take that system's
// separators; the rest of a message stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "core/text/files.h"

namespace kestrel {
namespace {

TEST(MessagePaths, AbsolutePathsTakeBackslashesAndNothingElseChanges) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      // A path at the end of a line, and one on a line of its own.
      {"ファイルを開けません: C:/作品/game/xml/data.xml",
       "ファイルを開けません: C:\\作品\\game\\xml\\data.xml"},
      {"書き出し先の xml フォルダがありません。\r\nZ:/tmp/game/xml\r\nもう一度: 1/2",
       "書き出し先の xml フォルダがありません。\r\nZ:\\tmp\\game\\xml\r\nもう一度: 1/2"},
      // The reason after the path keeps its own slashes; a folder named
      // with parentheses is a path still.
      {"ファイルに書き込めません: C:/game (1)/xml/data.xml (Input/output error)",
       "ファイルに書き込めません: C:\\game (1)\\xml\\data.xml (Input/output error)"},
      {"D:/game (2)/sub", "D:\\game (2)\\sub"},
      // A network path, and two paths on one line.
      {"//server/share/story.kps → //server/share/story.kps.unreadable",
       "\\\\server\\share\\story.kps → \\\\server\\share\\story.kps.unreadable"},
      // No path: fractions, URLs, relative names and words with a colon.
      {"ページ 1 / 30", "ページ 1 / 30"},
      {"https://example.com/page と xml/data.xml", "https://example.com/page と xml/data.xml"},
      {"note:/x", "note:/x"},
      // Never past a character no Windows path holds.
      {"C:/a/b \"c/d\"", "C:\\a\\b \"c/d\""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathsWithBackslashes(c.text), c.shown) << c.text;
  }
#ifdef _WIN32
  EXPECT_EQ(NativePathsIn(cases[0].text), cases[0].shown);
#else
  EXPECT_EQ(NativePathsIn(cases[0].text), cases[0].text);
#endif
}

}  // namespace
}  // namespace kestrel
