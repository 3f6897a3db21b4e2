// Where the program folder is found, and a new game folder made from the
// installed template.
#include "core/project/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/recording_platform.h"
#include "core/text/files.h"
#include "core/text/system_calls.h"
#include "support/temp_folder.h"
#include "ui/main_model.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

void MakeGame(const std::string& folder) {
  for (const char* sub : {"bgp", "cha", "bgm", "se"})
    fs::create_directories(fs::path(folder) / sub);
}

TEST(ProgramFolder, TheProgramsOwnFolderFirstThenTheProjectsThenTheRemembered) {
  TempFolder root;
  MakeGame(root / "exe-game");
  fs::create_directories(root / "bin");
  MakeGame(root / "project-game");
  MakeGame(root / "remembered");
  fs::create_directories(root / "half/bgp");  // not all four folders: no game folder
  const std::string sep(1, kPathSeparator);
  const struct {
    std::string exe, project, remembered, found;
  } cases[] = {
      {root / "exe-game", root / "project-game/a.kps", root / "remembered",
       root / "exe-game" + sep},
      {root / "bin", root / "project-game/a.kps", root / "remembered", root / "project-game" + sep},
      {root / "bin", root / "half/a.kps", root / "remembered", root / "remembered" + sep},
      {root / "bin", "", root / "remembered/", root / "remembered" + sep},
      {root / "bin", root / "half/a.kps", root / "half", ""},
      {root / "bin", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindProgramFolder(c.exe, c.project, c.remembered), c.found)
        << c.exe << " | " << c.project << " | " << c.remembered;
  }
}

// The settings file is outside input: only plain absolute paths come back,
// each once, and no more of them than the editor keeps.
TEST(ProgramFolder, SettingsGiveBackPlainAbsolutePathsOnly) {
#ifdef _WIN32
  GTEST_SKIP() << "Left out on Windows: its absolute paths are POSIX ones";
#endif
  const std::string longest = "/" + std::string(kMaxPathBytes - 1, 'a');
  struct Case {
    std::string path;
    bool kept;
  };
  const Case cases[] = {
      {"/home/author/story.kps", true},
      {"/home/作者/物語.kps", true},
      {longest, true},
      {longest + "a", false},
      {"", false},
      {"story.kps", false},
      {"./game/", false},
      {"/home/a\nb.kps", false},
      {std::string("/home/a\0b.kps", 13), false},
      {"/home/\x1B[2J.kps", false},
      {"/home/\x7F.kps", false},
      {"/home/\xFF\xFE.kps", false},
      {"/home/\xE3\x81.kps", false},  // a character cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameFolderFromSettings(c.path), c.kept ? c.path : "") << c.path;
    EXPECT_EQ(RecentProjectsFromSettings({c.path}).size(), c.kept ? 1u : 0u) << c.path;
  }
  std::vector<std::string> many;
  for (int i = 0; i < 100000; ++i) many.push_back("/p/" + std::to_string(i % 50) + ".kps");
  const auto kept = RecentProjectsFromSettings(many);
  ASSERT_EQ(kept.size(), kRecentProjects);
  EXPECT_EQ(kept[0], "/p/0.kps");
  EXPECT_EQ(kept.back(), "/p/" + std::to_string(kRecentProjects - 1) + ".kps");
  EXPECT_EQ(RecentProjectsFromSettings({"/a.kps", "/a.kps", "x", "/b.kps"}),
            (std::vector<std::string>{"/a.kps", "/b.kps"}));
}

TEST(ProgramFolder, ANewGameFolderGetsThePlayerAndKeepsWhatIsThere) {
  TempFolder root;
  root.Write("template/kpw.html", "player");
  root.Write("template/player/kpw.js", "script");
  root.Write("template/img/loading.jpg", "jpeg");
  root.Write("game/kpw.html", "mine");
  ASSERT_TRUE(CreateGameFolder(root / "game", root / "template").ok());
  EXPECT_TRUE(IsGameFolder(root / "game"));
  for (const char* sub : kGameFolders) EXPECT_TRUE(fs::is_directory(root / "game/" + sub)) << sub;
  EXPECT_EQ(root.Read("game/kpw.html"), "mine");  // never replaced
  EXPECT_EQ(root.Read("game/player/kpw.js"), "script");
  EXPECT_EQ(root.Read("game/img/loading.jpg"), "jpeg");

  root.Write("file", "x");
  EXPECT_FALSE(CreateGameFolder(root / "file/game", root / "template").ok());
}

// An installed editor follows the project it opens into that project's game
// folder; one that runs from its own game folder stays there.
TEST(ProgramFolder, OpeningAProjectBringsItsGameFolderWhenTheProgramFollows) {
  TempFolder root;
  MakeGame(root / "own");
  MakeGame(root / "other");
  // A refused file is no project of that folder: the program stays.
  root.Write("other/broken.kps", "");
  for (const bool follows : {false, true}) {
    RecordingPlatform platform;
    MainForm form(platform, root / "own/");
    form.programFolderFollowsProjects = follows;
    form.FormCreate({});
    const auto fresh = form.projectFiles.ComposeProjectFile();
    ASSERT_TRUE(fresh.ok());
    root.Write("other/story.kps", *fresh);
    EXPECT_FALSE(form.projectFiles.OpenNamedProject(root / "other/broken.kps").ok());
    EXPECT_EQ(form.programFolder, root / "own/");
    ASSERT_TRUE(form.projectFiles.OpenNamedProject(root / "other/story.kps").ok());
    const std::string expected = follows ? root / "other/" : root / "own/";
    EXPECT_EQ(form.programFolder, expected);
    // Shown with the system's own separators.
    EXPECT_EQ(form.programFolderLabel.Caption(), "ゲームフォルダ: " + NativePath(expected));
  }
}

}  // namespace
}  // namespace kestrel
