// kestrel-cli export, run as a process: a golden project becomes a game
// folder with the golden published files; refusals and usage errors leave
// the target as it was, with their exit statuses.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "cli/check_cli_runner.h"
#include "core/text/files.h"
#include "core/text/system_calls.h"
#include "support/base64_decode.h"

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;

const std::string kProject = std::string(KESTREL_FIXTURES) + "/publish/doubled-chara/project.kps";
const std::string kExpected = std::string(KESTREL_FIXTURES) + "/publish/doubled-chara/expected/";

// A program folder with the player and the fixture's materials, and an
// empty folder to export into.
struct ExportCli {
  ExportCli() {
    program.MakeProgramFolders();
    program.Write("kpw.html", "<html></html>");
    program.Write("player/kpw.js", "play();");
    program.Write("img/loading.jpg", "loading");
    program.Write("img/load_complete.jpg", "complete");
    for (const char* file : {"bgp/sky.jpg", "cha/a1.png", "cha/b1.png", "bgp/unused.jpg"}) {
      program.Write(file, file);
    }
  }
  CliRun Export(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"export", kProject, out(), "--folder", program.path()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCli(args);
  }
  std::string out() const { return dest / "game"; }

  TempFolder program, dest;
};

TEST(ExportCli, WritesTheGameFolderSilentlyAndAgainOverItself) {
  ExportCli t;
  for (int run = 0; run < 2; ++run) {
    const CliRun result = t.Export();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
  }
  EXPECT_EQ(FilesUnder(t.out()),
            (std::set<std::string>{".kestrel-export", "kpw.html", "index.html", "player/kpw.js",
                                   "img/loading.jpg", "img/load_complete.jpg", "xml/data.xml",
                                   "xml/bgp.xml", "xml/bgm.xml", "xml/cha.xml", "xml/se.xml",
                                   "xml/published.js", "bgp/sky.jpg", "cha/a1.png", "cha/b1.png"}));
  const std::string script = t.dest.Read("game/xml/published.js");
  for (const char* name : {"data.xml", "bgp.xml", "bgm.xml", "cha.xml", "se.xml"}) {
    const std::string expected = ReadWhole(kExpected + name);
    EXPECT_EQ(t.dest.Read(std::string("game/xml/") + name), expected) << name;
    const std::string key = std::string("\"") + name + "\":\"";
    const size_t at = script.find(key);
    ASSERT_NE(at, std::string::npos) << name;
    const size_t begin = at + key.size();
    EXPECT_EQ(DecodeBase64(script.substr(begin, script.find('"', begin) - begin)), expected)
        << name;
  }
  EXPECT_TRUE(FilesUnder(t.program / "xml").empty()) << "the program folder is not published to";
}

// An exported game published into again gets its script anew, so a reader
// who opens it from disk plays what the five files hold.
TEST(ExportCli, PublishingIntoAnExportedGameWritesItsScriptAnew) {
  ExportCli t;
  ASSERT_EQ(t.Export().status, 0);
  const CliRun published = RunCli({"publish", kProject, "--folder", t.out(), "--start-page", "2"});
  ASSERT_EQ(published.status, 0) << published.err;
  const std::string data = t.dest.Read("game/xml/data.xml");
  ASSERT_NE(data, ReadWhole(kExpected + "data.xml")) << "the start page changes data.xml";
  const std::string script = t.dest.Read("game/xml/published.js");
  const std::string key = "\"data.xml\":\"";
  const size_t begin = script.find(key) + key.size();
  ASSERT_NE(script.find(key), std::string::npos);
  EXPECT_EQ(DecodeBase64(script.substr(begin, script.find('"', begin) - begin)), data);
  // A program folder that never held the script does not get one.
  ASSERT_EQ(RunCli({"publish", kProject, "--folder", t.program.path()}).status, 0);
  EXPECT_FALSE(fs::exists(t.program / "xml/published.js"));
}

TEST(ExportCli, RefusalsAndUsageErrorsLeaveTheTargetAsItWas) {
  const struct {
    const char* what;
    std::function<void(ExportCli&)> arrange;
    std::vector<std::string> args;  // empty: the usual export
    int status;
    std::vector<std::string> errParts;
  } cases[] = {
      {"missing material files",
       [](ExportCli& t) {
         fs::remove(t.program / "cha/b1.png");
         fs::remove(t.program / "bgp/sky.jpg");
       },
       {},
       1,
       {"kestrel-cli: ", "cha/b1.png", "bgp/sky.jpg", "見つからない"}},
      {"a folder that is not an export",
       [](ExportCli& t) { t.dest.Write("game/mine.txt", "mine"); },
       {},
       1,
       {"空ではなく"}},
      {"no player page",
       [](ExportCli& t) { fs::remove(t.program / "kpw.html"); },
       {},
       1,
       {"kpw.html"}},
      // The legacy sample's pages 2 and 3 show 花子, whom no list holds.
      {"a material no list holds",
       [](ExportCli&) {},
       {"export", std::string(KESTREL_FIXTURES) + "/legacy/sample.kpw", "OUT", "--folder", "PROGRAM"},
       1,
       {"kestrel-cli: ", "素材登録にありません", "立ち絵「花子」（ページ 2, 3）"}},
      {"DIR missing", [](ExportCli&) {}, {"export", kProject}, 2, {"PROJECT と DIR"}},
      {"DIR empty", [](ExportCli&) {}, {"export", kProject, ""}, 2, {"PROJECT と DIR"}},
      {"unknown option", [](ExportCli&) {}, {"export", kProject, "x", "--fast"}, 2, {"'--fast' というオプションはありません"}},
      {"a project that is not there",
       [](ExportCli&) {},
       {"export", "/nonexistent/p.kps", "OUT"},
       2,
       {"見つかりません"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExportCli fresh;
    c.arrange(fresh);
    const std::set<std::string> before = FilesUnder(fresh.dest.path());
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
      if (arg == "OUT") arg = fresh.out();
      if (arg == "PROGRAM") arg = fresh.program.path();
    }
    const CliRun result = args.empty() ? fresh.Export() : RunCli(args);
    EXPECT_EQ(result.status, c.status) << result.err;
    for (const std::string& part : c.errParts) {
      EXPECT_NE(result.err.find(part), std::string::npos) << part << "\n" << result.err;
    }
    EXPECT_EQ(FilesUnder(fresh.dest.path()), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(fresh.dest.path()), fs::directory_iterator()),
              static_cast<long>(before.empty() ? 0 : 1))
        << "nothing left beside the target";
  }
}

TEST(ExportCli, AReExportNeverDeletesWhatItDidNotWrite) {
#ifdef _WIN32
  GTEST_SKIP() << "Left out on Windows: copies a tree with fs::copy into a folder that exists, "
                  "which mingw's library refuses";
#endif
  ExportCli t;
  ASSERT_EQ(t.Export().status, 0);
  // The program folder moved into the earlier export, then a file added.
  fs::copy(t.program.path(), t.out() + "/prog", fs::copy_options::recursive);
  const std::set<std::string> before = FilesUnder(t.out());
  CliRun result = RunCli({"export", kProject, t.out(), "--folder", t.out() + "/prog"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("書き出しに使うファイルやフォルダ"), std::string::npos) << result.err;
  EXPECT_EQ(FilesUnder(t.out()), before);

  fs::remove_all(t.out() + "/prog");
  t.dest.Write("game/bgp/mine.jpg", "mine");
  result = t.Export();
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("bgp/mine.jpg"), std::string::npos) << result.err;
  EXPECT_EQ(t.dest.Read("game/bgp/mine.jpg"), "mine");
}

TEST(ExportCli, AKilledReExportLeavesAWholeExportAndItsLeftoverGoesAtTheNext) {
#ifdef _WIN32
  GTEST_SKIP() << "Left out on Windows: kills the swap of two folders in one step, which Windows "
                  "has not";
#endif
  ExportCli t;
  ASSERT_EQ(t.Export().status, 0);
  t.program.Write("player/odd\nname.js", "a name the marker must carry");
  kestrel::testing::SetEnv("KESTREL_CRASH_AT", "export-exchanged");
  const CliRun killed = t.Export();
  kestrel::testing::UnsetEnv("KESTREL_CRASH_AT");
  EXPECT_EQ(killed.status, kCrashExitStatus) << killed.err;
  EXPECT_EQ(t.dest.Read("game/player/odd\nname.js"), "a name the marker must carry");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(t.dest.path())) {
    if (entry.path().filename() != "game") left.push_back(Utf8FromPath(entry.path()));
  }
  ASSERT_EQ(left.size(), 1u) << "the earlier export, swapped out";

  // Every file is one the marker lists, so the next export goes ahead; the
  // leftover of the killed process goes with it.
  const CliRun again = t.Export();
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_FALSE(fs::exists(left[0]));
}

}  // namespace
}  // namespace kestrel::testing
