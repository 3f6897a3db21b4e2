// The editor killed (kill -9) after a user's moves and an autosave: the next
// start offers the work left behind and restores it exactly, unsaved.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/recording_platform.h"
#include "core/project/project_lock.h"
#include "core/text/files.h"
#include "support/temp_folder.h"
#include "ui/main_model.h"

extern char** environ;

namespace kestrel {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Recoveries(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".kps") files.push_back(entry.path().string());
  }
  return files;
}

// The editor started as a user starts it, on `project`, with its home,
// data and config folders in `home`; it plays a user's moves and writes the
// project as it stands to `expected`.
pid_t StartEditor(const testing::TempFolder& home, const std::string& data,
                  const std::string& project, const std::string& expected, int autosaveMs = 200) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "HOME" && name != "XDG_DATA_HOME" && name != "XDG_CONFIG_HOME" &&
        name != "QT_QPA_PLATFORM" && name != "KESTREL_AUTOSAVE_MS") {
      env.push_back(entry);
    }
  }
  env.push_back("HOME=" + home.path());
  env.push_back("XDG_DATA_HOME=" + data);
  env.push_back("XDG_CONFIG_HOME=" + (home / "config"));
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("KESTREL_AUTOSAVE_MS=" + std::to_string(autosaveMs));
  env.push_back("KESTREL_CRASH_EXPECTED=" + expected);
  std::vector<char*> envp;
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = KESTREL_CRASH_CHILD;
  std::string argument = project;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return child;
}

// A new project saved as story.kps in the game folder.
std::string SaveNewProject(const testing::TempFolder& game) {
  const std::string project = game / "story.kps";
  RecordingPlatform platform;
  MainForm form(platform, game.path());
  form.FormCreate({});
  platform.saveAnswers = {project};
  form.Run(Command::SaveAs);
  EXPECT_TRUE(fs::exists(project));
  return project;
}

TEST(CrashRecovery, WorkAutosavedBeforeAKillIsRestoredOnTheNextStart) {
  testing::TempFolder game, home;
  game.MakeProgramFolders();
  const std::string project = SaveNewProject(game);
  const std::string data = home / "data";
  const std::string recovery = data + "/Kestrel/Kestrel Page Work/recovery";
  const std::string expected = home / "expected.kps";
  const pid_t child = StartEditor(home, data, project, expected);
  ASSERT_GT(child, 0);

  // Waits (with a generous limit, not a measure) for the autosave of the
  // moves the program reports.
  bool autosaved = false;
  for (int i = 0; i < 1200 && !autosaved; ++i) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the program ended by itself";
    const auto files = Recoveries(recovery);
    const auto want = ReadFileBytes(expected);
    if (files.size() == 1 && want) {
      const auto written = ReadFileBytes(files[0]);
      autosaved = written && *written == *want;
    }
    if (!autosaved) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(autosaved) << "no autosave of the moves";
  EXPECT_TRUE(WIFSIGNALED(status));

  // The next start, answering Yes to the offer.
  RecordingPlatform platform;
  platform.userDataFolder = data + "/Kestrel/Kestrel Page Work";
  platform.decodePictures = false;
  MainForm form(platform, game.path());
  form.FormCreate({});
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find(project), std::string::npos);
  EXPECT_EQ(form.currentFileName, project);
  EXPECT_TRUE(form.project.Unsaved());
  const auto restored = form.projectFiles.ComposeProjectFile();
  ASSERT_TRUE(restored);
  EXPECT_EQ(*restored, *ReadFileBytes(expected));
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 1), "first page");
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 2), "second page");
  EXPECT_NE(*ReadFileBytes(project), *ReadFileBytes(expected)) << "the project file is as saved";
}

// A desktop that logs out ends the editor with SIGTERM or SIGHUP: the work
// not saved yet is in the recovery file (no autosave has run), the lock
// beside the project is gone, and the next start offers the work without
// speaking of another editor.
TEST(CrashRecovery, SigtermAndSighupKeepTheWorkAndGiveUpTheLock) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    testing::TempFolder game, home;
    game.MakeProgramFolders();
    const std::string project = SaveNewProject(game);
    const std::string data = home / "data";
    const std::string recovery = data + "/Kestrel/Kestrel Page Work/recovery";
    const std::string expected = home / "expected.kps";
    const pid_t child = StartEditor(home, data, project, expected, 3600 * 1000);
    ASSERT_GT(child, 0);
    bool played = false;
    for (int i = 0; i < 1200 && !played; ++i) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the program ended by itself";
      played = fs::exists(expected) && fs::exists(LockFileOf(project));
      if (!played) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(played) << "the editor never played its moves";
    EXPECT_TRUE(Recoveries(recovery).empty());
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(LockFileOf(project)));
    const auto files = Recoveries(recovery);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(*ReadFileBytes(files[0]), *ReadFileBytes(expected));

    RecordingPlatform platform;
    platform.userDataFolder = data + "/Kestrel/Kestrel Page Work";
    platform.decodePictures = false;
    MainForm form(platform, game.path());
    form.lockOpenProjects = true;
    form.FormCreate({});
    ASSERT_EQ(platform.messages.size(), 1u) << platform.messages.back().text;
    EXPECT_NE(platform.messages[0].text.find(project), std::string::npos);
    EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 2), "second page");
  }
}

// A FIFO where the settings file belongs would keep Qt waiting for a writer
// before any window appears: it is moved aside and the editor starts.
TEST(CrashRecovery, AFifoAsTheSettingsFileDoesNotKeepTheEditorFromStarting) {
  testing::TempFolder game, home;
  game.MakeProgramFolders();
  {
    RecordingPlatform platform;
    MainForm form(platform, game.path());
    form.FormCreate({});
    platform.saveAnswers = {game / "story.kps"};
    form.Run(Command::SaveAs);
  }
  const std::string settings = home / "config/Kestrel/Kestrel Page Work.conf";
  fs::create_directories(fs::path(settings).parent_path());
  ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
  const std::string expected = home / "expected.kps";
  const pid_t child = StartEditor(home, home / "data", game / "story.kps", expected);
  ASSERT_GT(child, 0);
  // Waits, with a generous limit, for the editor to have played its moves.
  bool started = false;
  for (int i = 0; i < 600 && !started; ++i) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the program ended by itself";
    started = fs::exists(expected);
    if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(started) << "the editor never started";
  EXPECT_TRUE(fs::is_fifo(settings + ".unreadable"));
}

}  // namespace
}  // namespace kestrel
