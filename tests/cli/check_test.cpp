// kestrel-cli check, run as a black box on legacy fixtures.
#include <gtest/gtest.h>

#include "cli/check_cli_runner.h"
#include "support/temp_folder.h"

namespace kestrel {
namespace {

const std::string kLegacyFixtures = std::string(KESTREL_FIXTURES) + "/legacy/";

TEST(CliCheck, CleanProjectPrintsNothing) {
  const testing::CliRun run =
      testing::RunCli({"check", std::string(KESTREL_FIXTURES) + "/kps/new-project.kps"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

// The sample's pages 2 and 3 show 花子, a character its list never had.
TEST(CliCheck, WarnsOfAMaterialNoListHolds) {
  const testing::CliRun run = testing::RunCli({"check", kLegacyFixtures + "sample.kpw"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "ページが使う次の素材は素材登録にありません。登録するか、ページから外してください。\n"
            "立ち絵「花子」（ページ 2, 3）\n"
            "\n");
  EXPECT_EQ(run.err, "");
}

TEST(CliCheck, PrintsEveryBoxInOrder) {
  const testing::CliRun run = testing::RunCli({"check", kLegacyFixtures + "action_errors.kpw"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "1ページ目の右の立ち絵にアクションエラーがあります。\n"
            "ここではフェードインとカットインのみ指定できます。\n"
            "\n"
            "3ページ目のBGMにアクションエラーがあります。\n"
            "カットインかフェードインしていないものをキープは出来ません。\n"
            "\n");
  EXPECT_EQ(run.err, "");
}

TEST(CliCheck, ProjectsThatCannotBeLoaded) {
  testing::TempFolder folder;
  folder.Write("notes.txt", "hello\r\n");
  folder.Write("broken.kps", "KestrelPageWork0.90,2\r\n\x81\r\n");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"check", kLegacyFixtures + "bad_wait.kpw"},
       "このファイルは読み込めません\n2ページ目のウェイト: '1.5秒' は数値ではありません"},
      {{"check", folder / "missing.kpw"}, "missing.kpw"},
      // The editor's box and the reason.
      {{"check", folder / "broken.kps"},
       "このファイルは読み込めません\nShift-JIS のテキストではありません: " +
           folder / "broken.kps"},
      {{"check", folder / "notes.txt"}, "notes.txt"},
      {{"check"}, "使い方"},
      {{"check", kLegacyFixtures + "sample.kpw", "extra"}, "使い方"},
  };
  for (const auto& [args, expected] : cases) {
    const testing::CliRun run = testing::RunCli(args);
    EXPECT_EQ(run.status, 2) << expected;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kestrel
