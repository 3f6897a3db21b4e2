// kestrel-cli report and find, run as a black box against golden output.
#include <gtest/gtest.h>

#include "cli/check_cli_runner.h"
#include "support/temp_folder.h"

namespace kestrel {
namespace {

const std::string kFixtures = std::string(KESTREL_FIXTURES) + "/report/";
const std::string kStory = kFixtures + "story.kps";

TEST(CliReport, MaterialsAndStatisticsAsJsonAndAsText) {
  testing::TempFolder folder;
  folder.MakeProgramFolders();
  folder.Write("bgp/garden.jpg", "x");
  folder.Write("cha/alice_smile.png", "x");
  for (const auto& [json, golden] : {std::pair{true, "report.json"}, {false, "report.txt"}}) {
    std::vector<std::string> args = {"report", kStory, "--folder", folder.path()};
    if (json) args.push_back("--json");
    const testing::CliRun run = testing::RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, testing::ReadWhole(kFixtures + golden)) << golden;
    EXPECT_EQ(run.err, "");
  }
}

TEST(CliFind, MatchesAsJsonWithWidthFoldingOnRequest) {
  for (const auto& [fold, golden] : {std::pair{false, "find.json"}, {true, "find-fold.json"}}) {
    std::vector<std::string> args = {"find", kStory, "Alice", "--json"};
    if (fold) args.push_back("--fold-width");
    const testing::CliRun run = testing::RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, testing::ReadWhole(kFixtures + golden)) << golden;
  }
  const testing::CliRun text = testing::RunCli({"find", kStory, "門"});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "3ページ 1セクション 1行: ガーデンの門\n");
  const testing::CliRun none = testing::RunCli({"find", kStory, "Carol", "--json"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "{\"matches\": []}\n");
}

TEST(CliReportAndFind, UsageErrorsAndProjectsThatCannotBeLoaded) {
  testing::TempFolder folder;
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"report"}, "使い方"},
      {{"report", kStory, "extra"}, "使い方"},
      {{"report", kStory, "--folder"}, "使い方"},
      {{"report", folder / "missing.kps"}, "missing.kps"},
      {{"find", kStory}, "使い方"},
      {{"find", kStory, ""}, "使い方"},
      {{"find", kStory, "😀"}, "使用できません"},
      {{"find", folder / "missing.kps", "a"}, "missing.kps"},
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
