// kestrel-cli on a shared story folder that someone else prepared: links in
// xml/ and in the material folders lead into the reader's home, a material
// is a FIFO, names and page texts carry terminal control sequences. Nothing
// is written or read through a link out of the game folder, and nothing
// reaches the terminal raw.
// Left out of the Windows build (tests/CMakeLists.txt): it plants FIFOs and symbolic links and
// waits for children with waitpid().
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include <filesystem>
#include <functional>
#include <string>

#include "cli/check_cli_runner.h"
#include "core/text/sjis.h"

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;

const std::string kGolden = std::string(KESTREL_FIXTURES) + "/publish/";
const std::string kProject = kGolden + "doubled-chara/project.kps";

// A scratch folder that plays the reader's home, with the shared story
// folder inside it.
struct SharedFolder {
  SharedFolder() {
    home.Write(".bashrc", "the reader's own");
    home.Write(".ssh/id_rsa", "SECRET KEY");
    home.Write("docs/data.xml", "the reader's document");
    for (const char* sub :
         {"game/bgp", "game/cha", "game/bgm", "game/se", "game/xml", "game/img", "out"}) {
      fs::create_directories(home / sub);
    }
    home.Write("game/kpw.html", "<html></html>");
    home.Write("game/bgp/sky.jpg", "sky");
    home.Write("game/cha/b1.png", "b1");
    home.Write("game/cha/a1.png", "a1");
  }
  std::string game() const { return home / "game"; }
  CliRun Run(std::vector<std::string> args) const { return RunCli(args); }

  TempFolder home;
};

TEST(HostileFolder, PublishingReplacesLinksInXmlAndNeverWritesThroughThem) {
  SharedFolder t;
  const std::string xml = t.home / "game/xml/";
  fs::create_symlink("../../.bashrc", xml + "data.xml");
  fs::create_symlink(t.home / ".bashrc", xml + "cha.xml");
  fs::create_symlink("../../nowhere", xml + "se.xml");
  const CliRun run = t.Run({"publish", kProject, "--folder", t.game()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(t.home.Read(".bashrc"), "the reader's own");
  EXPECT_FALSE(fs::exists(t.home / "nowhere"));
  for (const char* name : {"data.xml", "bgp.xml", "bgm.xml", "cha.xml", "se.xml"}) {
    EXPECT_FALSE(fs::is_symlink(xml + name)) << name;
    EXPECT_EQ(t.home.Read(std::string("game/xml/") + name),
              ReadWhole(kGolden + "doubled-chara/expected/" + name))
        << name;
  }
}

TEST(HostileFolder, AnXmlFolderThatIsALinkIsRefusedAndLeftAsItWas) {
  SharedFolder t;
  fs::remove(t.home / "game/xml");
  fs::create_symlink("../docs", t.home / "game/xml");
  struct stat before {};
  ASSERT_EQ(::stat((t.home / "docs").c_str(), &before), 0);
  const CliRun run = t.Run({"publish", kProject, "--folder", t.game()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(t.home / "game/xml"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("シンボリックリンク"), std::string::npos) << run.err;
  struct stat after {};
  ASSERT_EQ(::stat((t.home / "docs").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the folder is the same one";
  EXPECT_EQ(t.home.Read("docs/data.xml"), "the reader's document");
  EXPECT_EQ(FilesUnder(t.home / "docs"), (std::set<std::string>{"data.xml"}));
}

TEST(HostileFolder, MaterialsLinkedOutOfTheirFolderAreReportedAndNeverExported) {
  const struct {
    const char* what;
    std::function<void(const SharedFolder&)> arrange;
    const char* named;  // the material the messages name
  } cases[] = {
      {"a link to a file in the reader's home",
       [](const SharedFolder& t) {
         fs::remove(t.home / "game/cha/a1.png");
         fs::create_symlink("../../.ssh/id_rsa", t.home / "game/cha/a1.png");
       },
       "cha/a1.png"},
      {"the kind's folder a link into the reader's home",
       [](const SharedFolder& t) {
         fs::rename(t.home / "game/cha", t.home / ".ssh/cha");
         fs::create_symlink("../.ssh/cha", t.home / "game/cha");
       },
       "cha/a1.png"},
      {"a link to another kind's folder",
       [](const SharedFolder& t) {
         fs::remove(t.home / "game/bgp/sky.jpg");
         fs::create_symlink("../cha/b1.png", t.home / "game/bgp/sky.jpg");
       },
       "bgp/sky.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SharedFolder t;
    c.arrange(t);
    const CliRun folder = t.Run({"export", kProject, t.home / "out/game", "--folder", t.game()});
    EXPECT_EQ(folder.status, 1) << folder.err;
    EXPECT_NE(folder.err.find(c.named), std::string::npos) << folder.err;
    EXPECT_NE(folder.err.find("外を指すリンク"), std::string::npos) << folder.err;
    const CliRun zip =
        t.Run({"export", kProject, "--zip", t.home / "out/game.zip", "--folder", t.game()});
    EXPECT_EQ(zip.status, 1) << zip.err;
    EXPECT_NE(zip.err.find(c.named), std::string::npos) << zip.err;
    EXPECT_TRUE(fs::is_empty(t.home / "out")) << "nothing was written";

    const CliRun report = t.Run({"report", kProject, "--folder", t.game()});
    EXPECT_EQ(report.status, 0) << report.err;
    const size_t outside = report.out.find("外を指すリンクの素材");
    ASSERT_NE(outside, std::string::npos) << report.out;
    EXPECT_NE(report.out.find(std::string(c.named).substr(4), outside), std::string::npos)
        << report.out;
    const CliRun json = t.Run({"report", kProject, "--json", "--folder", t.game()});
    EXPECT_NE(json.out.find("\"outside\": true"), std::string::npos) << json.out;

    // check works in the folder of the program: a copy of it in the game.
    fs::copy_file(KESTREL_CLI, t.home / "game/kestrel-cli");
    const std::string command = "'" + t.home / "game/kestrel-cli" + "' check '" + kProject +
                                "' >'" + t.home / "check.txt" + "'";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    const std::string checked = t.home.Read("check.txt");
    EXPECT_NE(checked.find(c.named), std::string::npos) << checked;
    EXPECT_NE(checked.find("外を指すリンク"), std::string::npos) << checked;
  }
}

TEST(HostileFolder, APlayerPageOrPlayerFileLinkedOutOfTheGameFolderIsNeverExported) {
  for (const char* linked : {"kpw.html", "player/kpw.js", "img/loading.jpg"}) {
    SCOPED_TRACE(linked);
    SharedFolder t;
    fs::create_directories(t.home / "game/player");
    fs::remove(t.home / (std::string("game/") + linked));
    fs::create_symlink(t.home / ".ssh/id_rsa", t.home / (std::string("game/") + linked));
    for (const bool zip : {false, true}) {
      const CliRun run =
          zip ? t.Run({"export", kProject, "--zip", t.home / "out/game.zip", "--folder", t.game()})
              : t.Run({"export", kProject, t.home / "out/game", "--folder", t.game()});
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err.find(linked), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("外を指すリンク"), std::string::npos) << run.err;
      EXPECT_TRUE(fs::is_empty(t.home / "out"));
    }
  }
}

// Folders of the reader's own beside the export that look like this
// program's leftovers, an hour old and more, are never removed.
TEST(HostileFolder, AnExportLeavesTheReadersLookalikeFoldersAlone) {
  SharedFolder t;
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  const char* const lookalikes[] = {".photos.export-backup", ".site.publish-2019ab",
                                    ".game.export-Ab12Cd"};
  for (const char* name : lookalikes) {
    t.home.Write(std::string("out/") + name + "/img1.jpg", "the reader's photo");
    fs::last_write_time(t.home / (std::string("out/") + name), old);
  }
  for (int run = 0; run < 2; ++run) {
    const CliRun folder = t.Run({"export", kProject, t.home / "out/game", "--folder", t.game()});
    EXPECT_EQ(folder.status, 0) << folder.err;
  }
  const CliRun zip =
      t.Run({"export", kProject, "--zip", t.home / "out/game.zip", "--folder", t.game()});
  EXPECT_EQ(zip.status, 0) << zip.err;
  for (const char* name : lookalikes) {
    EXPECT_EQ(t.home.Read(std::string("out/") + name + "/img1.jpg"), "the reader's photo") << name;
  }
}

TEST(HostileFolder, AFifoMaterialIsReportedAsNoRegularFileAndNeverOpened) {
  SharedFolder t;
  fs::remove(t.home / "game/cha/a1.png");
  ASSERT_EQ(::mkfifo((t.home / "game/cha/a1.png").c_str(), 0600), 0);
  const CliRun report = t.Run({"report", kProject, "--folder", t.game()});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_NE(report.out.find("通常のファイルではない素材"), std::string::npos) << report.out;
  EXPECT_EQ(report.out.find("ファイルが見つからない素材"), std::string::npos) << report.out;
  const CliRun json = t.Run({"report", kProject, "--json", "--folder", t.game()});
  EXPECT_NE(json.out.find("\"notRegularFile\": true"), std::string::npos) << json.out;
  const CliRun exported = t.Run({"export", kProject, t.home / "out/game", "--folder", t.game()});
  EXPECT_EQ(exported.status, 1);
  EXPECT_NE(exported.err.find("通常のファイルではありません"), std::string::npos) << exported.err;
}

// The fixture with `from` replaced by `to` in its text, saved as `path`.
void WriteVariant(const std::string& path, const std::string& from, const std::string& to,
                  const std::string& fixture = kGolden + "../report/story.kps") {
  std::string text = *DecodeCp932(ReadWhole(fixture));
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  std::ofstream(path, std::ios::binary) << *EncodeCp932(text);
}

TEST(HostileFolder, ControlCharactersInNamesAndTextsNeverReachTheTerminalRaw) {
  TempFolder folder;
  const std::string hostile = "\x1b]0;owned\x07\x1b[31m\x7f";
  // Quoted, as comma text keeps control characters only inside quotes.
  WriteVariant(folder / "story.kps", "garden,garden.jpg", "\"" + hostile + "garden\",garden.jpg");
  const std::string cell = "アリスは庭に出た。\\n「Ａｌｉｃｅ！」と呼ぶ声がする。";
  WriteVariant(folder / "text.kps", cell,
               "\"アリスは" + hostile + cell.substr(std::string("アリスは").size()) + "\"");
  const CliRun report = RunCli({"report", folder / "story.kps"});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_NE(report.out.find("\\x1b]0;owned\\x07\\x1b[31m\\x7fgarden"), std::string::npos)
      << report.out;
  const CliRun find = RunCli({"find", folder / "text.kps", "アリス"});
  EXPECT_EQ(find.status, 0) << find.err;
  EXPECT_NE(find.out.find("アリスは\\x1b]0;owned\\x07\\x1b[31m\\x7f庭に出た。"), std::string::npos)
      << find.out;
  for (const std::string& out : {report.out, find.out}) {
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_EQ(out.find('\x7f'), std::string::npos);
  }
  // JSON stays JSON: its own escapes.
  const CliRun json = RunCli({"find", folder / "text.kps", "アリス", "--json"});
  EXPECT_NE(json.out.find("\\u001b]0;owned\\u0007\\u001b[31m\\u007f"), std::string::npos)
      << json.out;
  // A name given on the command line is escaped in the message too.
  // A name given on the command line is escaped in the message too, the
  // C1 controls and bytes that are not UTF-8 as well.
  const CliRun missing = RunCli({"report", folder / "\x1b[31m\xc2\x9b"
                                                    "2J\xff.kps"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << missing.err;
  EXPECT_EQ(missing.err.find("\xc2\x9b"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("\\x1b[31m\\u009b2J\\xff.kps"), std::string::npos) << missing.err;
}

TEST(HostileFolder, AZipIsRefusedForAFileNameWindowsCannotUnpack) {
  for (const char* name :
       {"a<1.png", "a?1.png", "a|1.png", "a1.png.", "CON.png", "con", "lpt9.png", "Aux.tar.png"}) {
    SCOPED_TRACE(name);
    SharedFolder t;
    t.home.Write(std::string("game/cha/") + name, "a1");
    WriteVariant(t.home / "project.kps", "a1.png", name, kProject);
    const CliRun zip = t.Run(
        {"export", t.home / "project.kps", "--zip", t.home / "out/game.zip", "--folder", t.game()});
    EXPECT_EQ(zip.status, 1) << zip.err;
    EXPECT_NE(zip.err.find(std::string("cha/") + name), std::string::npos) << zip.err;
    EXPECT_NE(zip.err.find("Windows"), std::string::npos) << zip.err;
    EXPECT_TRUE(fs::is_empty(t.home / "out"));
  }
  // Names that only look alike are fine.
  SharedFolder t;
  t.home.Write("game/cha/console.png", "a1");
  WriteVariant(t.home / "project.kps", "a1.png", "console.png", kProject);
  const CliRun zip = t.Run(
      {"export", t.home / "project.kps", "--zip", t.home / "out/game.zip", "--folder", t.game()});
  EXPECT_EQ(zip.status, 0) << zip.err;
}

TEST(HostileFolder, UsageErrorsAndHelpThatCannotBeWrittenExitWithTwo) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {""}, {"--"}, {"publsh"}, {"--", "publish"}}) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 2) << (args.empty() ? "(none)" : args[0]);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_EQ(RunCli({"--help"}).status, 0);
  // Standard output on a full disk.
  const int raw =
      std::system((std::string("'") + KESTREL_CLI + "' --help >/dev/full 2>/dev/null").c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << raw;
}

}  // namespace
}  // namespace kestrel::testing
