// An export into a mount point (filled from inside, since it cannot be
// swapped from beside) killed at every step: what the kill leaves is mended
// into the whole earlier game or the whole new one, and the next export
// finishes beside it with nothing temporary left.
// Left out of the Windows build (tests/CMakeLists.txt): it mounts a file system in a mount
// namespace and waits for killed children.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "cli/check_cli_runner.h"
#include "core/publish/game_folder.h"
#include "core/text/files.h"

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;

const std::string kProject = std::string(KESTREL_FIXTURES) + "/publish/doubled-chara/project.kps";

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Every file under `root` with its bytes, hidden ones too.
std::map<std::string, std::string> Contents(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), root).string()] = ReadWhole(entry.path());
    }
  }
  return files;
}

TEST(ExportMountCrash, AKillAtAnyStepIsMendedIntoTheOldGameOrTheNew) {
  if (::geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0) {
    GTEST_SKIP() << "needs root and mount namespaces to mount a file system";
  }
  bool sawNew = false, sawOld = false;
  for (std::string_view step : kExportInsideCrashSteps) {
    SCOPED_TRACE(std::string(step));
    TempFolder program, dest;
    program.MakeProgramFolders();
    program.Write("kpw.html", "<html></html>");
    program.Write("img/loading.jpg", "loading");
    for (const char* file : {"bgp/sky.jpg", "cha/a1.png", "cha/b1.png"}) program.Write(file, file);
    program.Write("player/kpw.js", "old();");
    program.Write("player/old.js", "only in the old game");
    fs::create_directories(dest / "mnt");
    const std::string exportCommand = Quote(KESTREL_CLI) + " export " + Quote(kProject) + " " +
                                      Quote(dest / "mnt") + " --folder " + Quote(program.path());
    // The first export, the program's player changed, the second one killed,
    // what it left copied out, and the second one again; in a mount
    // namespace of its own, so the mount goes with the process.
    const std::string script =
        "mount -t tmpfs none " + Quote(dest / "mnt") + " || exit 99; " + exportCommand + " 2>" +
        Quote(dest / "err1") + " || exit 1; cp -a " + Quote(dest / "mnt") + " " +
        Quote(dest / "old") + "; rm " + Quote(program / "player/old.js") + "; echo 'new();' >" +
        Quote(program / "player/kpw.js") + "; echo new >" + Quote(program / "player/new.js") +
        "; KESTREL_CRASH_AT=" + std::string(step) + " " + exportCommand + " 2>" +
        Quote(dest / "err2") + "; [ $? -eq " + std::to_string(kCrashExitStatus) +
        " ] || exit 2; cp -a " + Quote(dest / "mnt") + " " + Quote(dest / "killed") + "; " +
        exportCommand + " 2>" + Quote(dest / "err3") + " || exit 3; cp -a " + Quote(dest / "mnt") +
        " " + Quote(dest / "new");
    const int raw = std::system(("unshare -m sh -c " + Quote(script)).c_str());
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == 99) GTEST_SKIP() << "tmpfs cannot be mounted here";
    ASSERT_EQ(raw, 0) << dest.Read("err1") << dest.Read("err2") << dest.Read("err3");

    const auto oldGame = Contents(dest / "old");
    const auto newGame = Contents(dest / "new");
    ASSERT_TRUE(oldGame.contains("player/old.js"));
    ASSERT_TRUE(newGame.contains("player/new.js"));
    EXPECT_EQ(newGame.at("player/kpw.js"), "new();\n");
    // The next export left nothing temporary beside the game.
    for (const auto& [path, bytes] : newGame) {
      EXPECT_FALSE(IsTemporaryName(path.substr(0, path.find('/')))) << path;
    }

    // What the kill left, mended as the next export or start mends it.
    FinishInterruptedExport(dest / "killed");
    const auto mended = Contents(dest / "killed");
    EXPECT_TRUE(mended == oldGame || mended == newGame);
    sawNew = sawNew || mended == newGame;
    sawOld = sawOld || mended == oldGame;
  }
  EXPECT_TRUE(sawNew);
  EXPECT_TRUE(sawOld);
}

}  // namespace
}  // namespace kestrel::testing
