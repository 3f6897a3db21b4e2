// kestrel-cli publish, run as a process: the golden projects, the start
// page, and failures on standard error with exit status 1.
// Left out of the Windows build (tests/CMakeLists.txt): it waits for killed children with
// waitpid().
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

const std::string kGolden = std::string(KESTREL_FIXTURES) + "/publish/";

struct CliRun {
  int status = -1;
  std::string out, err;
};

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

CliRun Cli(const testing::TempFolder& scratch, const std::vector<std::string>& args) {
  std::string command = Quote(KESTREL_CLI);
  for (const auto& arg : args) command += " " + Quote(arg);
  command += " >" + Quote(scratch / "out.txt") + " 2>" + Quote(scratch / "err.txt");
  CliRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadAll(scratch / "out.txt");
  run.err = ReadAll(scratch / "err.txt");
  return run;
}

class PublishCli : public ::testing::Test {
 protected:
  PublishCli() {
    program.MakeProgramFolders();
    fs::create_directories(scratch.path());
  }
  void ExpectGolden(const std::string& name) {
    for (const char* file : {"bgp.xml", "bgm.xml", "cha.xml", "se.xml", "data.xml"}) {
      EXPECT_EQ(program.Read(std::string("xml/") + file),
                ReadAll(kGolden + name + "/expected/" + file))
          << name << " " << file;
    }
  }
  testing::TempFolder program, scratch;
};

TEST_F(PublishCli, PublishesGoldenProjectsSilently) {
  // Every golden project without options; the text display comes from the
  // project, through the loader and the editor showing row 1.
  for (const char* name : {"empty", "doubled-chara", "special-chars", "id-names", "wrapped-line",
                           "text-4", "text-10"}) {
    const CliRun run =
        Cli(scratch, {"publish", kGolden + name + "/project.kps", "--folder", program.path()});
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(run.err, "") << name;
    ExpectGolden(name);
  }
}

TEST_F(PublishCli, StartPageActsAsTheTickedOption) {
  const std::string project = kGolden + "start-page/project.kps";
  // The folder given without its trailing separator, the page as --start-page=N.
  std::string folder = program.path();
  folder.pop_back();
  const CliRun run = Cli(scratch, {"publish", "--start-page=3", project, "--folder=" + folder});
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectGolden("start-page");

  const CliRun beyond =
      Cli(scratch, {"publish", project, "--folder", program.path(), "--start-page", "9"});
  EXPECT_EQ(beyond.status, 1);
  EXPECT_NE(beyond.err.find("指定ページ 9 がありません"), std::string::npos) << beyond.err;
}

TEST_F(PublishCli, FailuresGoToStandardErrorWithStatusOne) {
  scratch.Write("bad.kps", "not a project\r\n");
  fs::create_directories(scratch / "folder.kps");
  const std::string good = kGolden + "empty/project.kps";
  testing::TempFolder noXml;
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string errPart;
    int status = 1;  // 2 for a usage error
  } cases[] = {
      {"unreadable project",
       {"publish", scratch / "bad.kps", "--folder", program.path()},
       "kestrel-cli: このファイルは読み込めません\n先頭が KestrelPageWork0.90 で始まっていません"},
      {"missing project",
       {"publish", scratch / "none.kps", "--folder", program.path()},
       "ファイルが見つかりません"},
      {"a folder named like a project",
       {"publish", scratch / "folder.kps", "--folder", program.path()},
       "ファイルではありません"},
      {"not a project file",
       {"publish", scratch / "out.txt", "--folder", program.path()},
       ".kps / .kpw"},
      {"no xml folder", {"publish", good, "--folder", noXml.path()}, "xml フォルダがありません"},
      {"no project", {"publish", "--folder", program.path()}, "PROJECT", 2},
      {"unknown option", {"publish", good, "--fast"}, "--fast", 2},
      {"start page not a number", {"publish", good, "--start-page", "x"}, "--start-page", 2},
      {"start page zero", {"publish", good, "--start-page", "0"}, "--start-page", 2},
      {"folder without value", {"publish", good, "--folder"}, "--folder", 2},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli(scratch, c.args);
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_NE(run.err.find(c.errPart), std::string::npos) << c.what << ": " << run.err;
  }
  // Nothing was written by the failed runs.
  EXPECT_TRUE(fs::is_empty(program / "xml"));
}

TEST_F(PublishCli, HelpExplainsPublish) {
  const CliRun run = Cli(scratch, {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("kestrel-cli publish PROJECT [--folder DIR] [--start-page N]"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("指定ページからKestrel生成"), std::string::npos);

  // Without a command the help is a usage error.
  const CliRun bare = Cli(scratch, {});
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_NE(bare.err.find("kestrel-cli publish PROJECT"), std::string::npos) << bare.err;
}

}  // namespace
}  // namespace kestrel
