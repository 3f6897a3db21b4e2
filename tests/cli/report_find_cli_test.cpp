// kestrel-cli report and find, run as a black box against golden output.
// Left out of the Windows build (tests/CMakeLists.txt): it runs the tool under setrlimit() in a
// fork()ed child and writes to /dev/full.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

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
    // The folder may also be given as --folder=DIR, as for publish and export.
    std::vector<std::string> args = {"report", kStory};
    if (json) {
      args.insert(args.end(), {"--json", "--folder=" + folder.path()});
    } else {
      args.insert(args.end(), {"--folder", folder.path()});
    }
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
      {{"report", kStory, "--folder", folder / "no-such-folder"}, "no-such-folder"},
      {{"report", kStory, "--folder=" + kStory}, "ゲームフォルダがありません"},
      {{"report", kStory, "--folder="}, "使い方"},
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


// Runs kestrel-cli with its standard output on `outPath` and, when
// `addressLimit` is not 0, no more address space than that; the exit status,
// or -1 when it did not exit normally.
int RunCliInto(const std::vector<std::string>& args, const char* outPath, rlim_t addressLimit) {
  std::vector<std::string> words = {KESTREL_CLI};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath, O_WRONLY);
    const int devNull = open("/dev/null", O_WRONLY);
    if (out < 0 || devNull < 0 || dup2(out, 1) < 0 || dup2(devNull, 2) < 0) _exit(125);
    if (addressLimit != 0) {
      const rlimit limit{addressLimit, addressLimit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    }
    execv(argv[0], argv.data());
    _exit(126);
  }
  int wstatus = 0;
  if (pid < 0 || waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) return -1;
  return WEXITSTATUS(wstatus);
}

TEST(CliReportAndFind, OutputThatCannotBeWrittenIsAFailure) {
  const std::vector<std::vector<std::string>> commands = {
      {"find", kStory, "Alice"}, {"find", kStory, "Alice", "--json"},
      {"report", kStory},        {"report", kStory, "--json"},
      {"check", std::string(KESTREL_FIXTURES) + "/legacy/action_errors.kpw"}};
  for (const auto& args : commands) {
    EXPECT_EQ(RunCliInto(args, "/dev/full", 0), 2) << args[0] << " " << args.back();
  }
}

// The story with page 3's line ガーデンの門 replaced by `line` (CP932).
std::string StoryWithLine(const testing::TempFolder& folder, const std::string& line) {
  std::string story = testing::ReadWhole(kStory);
  const std::string written = "\x83\x4b\x81\x5b\x83\x66\x83\x93\x82\xcc\x96\xe5";  // ガーデンの門
  const size_t at = story.find(written);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) story.replace(at, written.size(), line);
  const std::string project = folder / "story.kps";
  std::ofstream(project, std::ios::binary) << story;
  return project;
}

// A line is listed once however often it holds the text, at its first
// match and with the number of matches; a line wrapped over two display
// lines too. A text that begins with a line break shows the line it ends.
TEST(CliFind, ALineWithSeveralMatchesIsListedOnce) {
  testing::TempFolder folder;
  const std::string gate = "\x96\xe5";  // 門
  const std::string to = "\x82\xc6";    // と
  const std::string project = StoryWithLine(folder, gate + to + gate + "\\n" + gate);
  const testing::CliRun text = testing::RunCli({"find", project, "門"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out,
            "3ページ 1セクション 1行 (2か所): 門と門\n"
            "3ページ 1セクション 2行: 門\n");
  const testing::CliRun json = testing::RunCli({"find", project, "門", "--json"});
  EXPECT_EQ(json.out,
            "{\"matches\": [\n"
            "  {\"page\": 3, \"section\": 1, \"line\": 1, \"text\": \"門と門\", \"count\": 2},\n"
            "  {\"page\": 3, \"section\": 1, \"line\": 2, \"text\": \"門\", \"count\": 1}\n"
            "]}\n");
  const testing::CliRun wrapped = testing::RunCli({"find", kStory, "x", "--json"});
  EXPECT_EQ(wrapped.out,
            "{\"matches\": [\n  {\"page\": 3, \"section\": 1, \"line\": 2, \"text\": \"" +
                std::string(50, 'x') + "Alice\", \"count\": 50}\n]}\n");
  const testing::CliRun across = testing::RunCli({"find", project, "門\n門"});
  EXPECT_EQ(across.out, "3ページ 1セクション 1行: 門と門\n");
  testing::TempFolder other;
  const std::string blankFirst = StoryWithLine(other, "\\n" + gate);
  const testing::CliRun atBreak = testing::RunCli({"find", blankFirst, "\n門"});
  EXPECT_EQ(atBreak.out, "3ページ 1セクション 1行: \n") << "the empty line the text begins on";
}

#if defined(__SANITIZE_ADDRESS__)
#define KESTREL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTREL_UNDER_ASAN 1
#endif
#endif

// One long line with a match in every character: the line is cut out of
// the page once for all its matches, which need little memory beside it.
TEST(CliFind, ManyMatchesOnALongLineNeedLittleMemory) {
#ifdef KESTREL_UNDER_ASAN
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#else
  testing::TempFolder folder;
  std::string line;
  for (int i = 0; i < 12000; ++i) line += "\x96\xe5";  // 門
  const std::string project = StoryWithLine(folder, line);
  // Listed match by match, the output would take some 430 MB.
  EXPECT_EQ(RunCliInto({"find", project, "門"}, "/dev/null", rlim_t{256} << 20), 0);
#endif
}

}  // namespace
}  // namespace kestrel
