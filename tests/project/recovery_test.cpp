// Autosave into recovery files, restoring after a crash, and the kept
// versions of saved projects.
#include <filesystem>

#include "editor/editor_fixture.h"
#include "text/files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

struct RecoveryTest : testing::EditorFixture {
  testing::TempFolder data;
  RecoveryTest() { platform.userDataFolder = data.path(); }

  std::vector<fs::path> RecoveryFiles() const {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(data / "recovery", error)) {
      if (entry.path().extension() == ".kps") files.push_back(entry.path());
    }
    return files;
  }
  void Tick() { form.recovery.autosaveTimer.Tick(); }

  // A second run of the program on the same data folder, as after a crash.
  struct NextRun {
    RecordingPlatform platform;
    std::unique_ptr<MainForm> form;
    NextRun(const std::string& program, const std::string& data,
            std::deque<MessageAnswer> answers) {
      platform.decodePictures = false;
      platform.userDataFolder = data;
      platform.messageAnswers = std::move(answers);
      form = std::make_unique<MainForm>(platform, program);
      form->FormCreate({});
    }
  };
};

TEST_F(RecoveryTest, AutosaveWritesOnlyUnsavedWorkAndNeverTheProjectFile) {
  Tick();
  EXPECT_TRUE(RecoveryFiles().empty()) << "nothing to keep";
  ed.MainTxt.UserSetText("first words");
  Tick();
  ASSERT_EQ(RecoveryFiles().size(), 1u);
  const auto recovery = RecoveryFiles()[0];
  EXPECT_NE(ReadFileBytes(recovery.string())->find("first words"), std::string::npos);

  // Saved: the project file has it, the recovery file goes.
  platform.saveAnswers = {folder / "story.kps"};
  form.Run(Command::SaveAs);
  EXPECT_TRUE(RecoveryFiles().empty());
  const std::string saved = folder.Read("story.kps");
  ed.MainTxt.UserSetText("second words");
  Tick();
  ASSERT_EQ(RecoveryFiles().size(), 1u);
  EXPECT_EQ(folder.Read("story.kps"), saved) << "autosave never writes the project file";
  EXPECT_EQ(platform.MessageTexts(), std::vector<std::string>{}) << "autosave asks nothing";
  EXPECT_TRUE(form.project.Unsaved());

  // A clean exit leaves nothing behind, also when the work is given up.
  platform.messageAnswers = {MessageAnswer::No};
  form.Run(Command::Exit);
  EXPECT_TRUE(form.exitRequested);
  EXPECT_TRUE(RecoveryFiles().empty());
}

TEST_F(RecoveryTest, ANewRunOffersTheLeftWorkAndRestoresItUnsaved) {
  platform.saveAnswers = {folder / "story.kps"};
  form.Run(Command::SaveAs);
  AddBackgrounds({"sky"});
  Choose(ed.BGPCombo, "sky");
  ed.MainTxt.UserSetText("left behind");
  Tick();
  const MaterialLists lists = form.materials;
  // The program is killed here: no exit, the recovery file stays.

  NextRun declined(folder.path(), data.path(), {MessageAnswer::No});
  ASSERT_EQ(declined.platform.messages.size(), 1u);
  EXPECT_NE(declined.platform.messages[0].text.find(folder / "story.kps"), std::string::npos);
  EXPECT_TRUE(RecoveryFiles().empty()) << "a declined recovery is removed";
  EXPECT_FALSE(declined.form->project.Unsaved());

  ed.MainTxt.UserSetText("left behind again");
  Tick();
  const Grid editedAgain = t;
  NextRun taken(folder.path(), data.path(), {MessageAnswer::Yes});
  ASSERT_EQ(taken.platform.messages.size(), 1u);
  EXPECT_EQ(taken.platform.messages[0].icon, MessageIcon::Question);
  EXPECT_EQ(taken.form->mainDataGrid, editedAgain);
  EXPECT_EQ(taken.form->materials, lists);
  EXPECT_EQ(taken.form->currentFileName, folder / "story.kps");
  EXPECT_TRUE(taken.form->project.Unsaved()) << "restored work is unsaved until saved";
  EXPECT_EQ(taken.form->windowTitle.Caption(), "story.kps* - Kestrel Page Work");
  EXPECT_EQ(taken.form->editor.MainTxt.Text(), "left behind again");

  // Saving the restored project removes its recovery file.
  taken.form->Run(Command::Save);
  EXPECT_TRUE(RecoveryFiles().empty());
  EXPECT_NE(folder.Read("story.kps").find("left behind again"), std::string::npos);
}

// An installed editor that starts in another game folder restores the work
// into its project's own, where its materials are.
TEST_F(RecoveryTest, RestoredWorkBringsItsProjectsGameFolder) {
  platform.saveAnswers = {folder / "story.kps"};
  form.Run(Command::SaveAs);
  ed.MainTxt.UserSetText("left behind");
  Tick();

  testing::TempFolder other;
  other.MakeProgramFolders();
  RecordingPlatform nextPlatform;
  nextPlatform.decodePictures = false;
  nextPlatform.userDataFolder = data.path();
  nextPlatform.messageAnswers = {MessageAnswer::Yes};
  MainForm next(nextPlatform, other.path());
  next.programFolderFollowsProjects = true;
  next.FormCreate({});
  ASSERT_EQ(next.editor.MainTxt.Text(), "left behind");
  EXPECT_EQ(next.programFolder, folder.path());
  EXPECT_EQ(next.programFolderLabel.Caption(), "ゲームフォルダ: " + folder.path());
  // Kept at once, so the next start finds it even after another crash.
  EXPECT_EQ(nextPlatform.rememberedGameFolder, folder.path());
}

TEST_F(RecoveryTest, ARecoveryFileOlderThanItsProjectIsNotOffered) {
  platform.saveAnswers = {folder / "story.kps"};
  form.Run(Command::SaveAs);
  ed.MainTxt.UserSetText("autosaved");
  Tick();
  ASSERT_EQ(RecoveryFiles().size(), 1u);
  // The project file is written later (by another run of the program).
  const auto later = fs::last_write_time(RecoveryFiles()[0]) + std::chrono::seconds(5);
  fs::last_write_time(folder / "story.kps", later);
  NextRun next(folder.path(), data.path(), {});
  EXPECT_TRUE(next.platform.messages.empty());
  EXPECT_TRUE(RecoveryFiles().empty());
}

TEST_F(RecoveryTest, AnUnnamedProjectIsRecoveredWithoutAName) {
  ed.MainTxt.UserSetText("never saved");
  Tick();
  // Another process wrote it: the name carries this run's id, which a new
  // run of the program does not have.
  ASSERT_EQ(RecoveryFiles().size(), 1u);
  const fs::path written = RecoveryFiles()[0];
  fs::path moved = written.parent_path() / "untitled-999999999.kps";
  fs::rename(written, moved);
  fs::path name = written;
  name.replace_extension(".path");
  fs::rename(name, moved.replace_extension(".path"));
  NextRun next(folder.path(), data.path(), {MessageAnswer::Yes});
  ASSERT_EQ(next.platform.messages.size(), 1u);
  EXPECT_NE(next.platform.messages[0].text.find("無題"), std::string::npos);
  EXPECT_EQ(next.form->editor.MainTxt.Text(), "never saved");
  EXPECT_EQ(next.form->currentFileName, "");
  EXPECT_TRUE(next.form->project.Unsaved());
}

TEST_F(RecoveryTest, TheLastFiveSavesAreKeptAndReopenAsTheProject) {
  platform.saveAnswers = {folder / "story.kps"};
  form.Run(Command::SaveAs);
  for (int i = 1; i <= 6; ++i) {
    ed.MainTxt.UserSetText("version " + std::to_string(i));
    form.Run(Command::Save);
  }
  const auto versions = form.recovery.VersionsOf(folder / "story.kps");
  ASSERT_EQ(versions.size(), 5u);
  EXPECT_NE(ReadFileBytes(versions.back())->find("version 6"), std::string::npos);
  EXPECT_EQ(*ReadFileBytes(versions.back()), folder.Read("story.kps")) << "byte for byte";
  EXPECT_NE(ReadFileBytes(versions.front())->find("version 2"), std::string::npos);

  platform.openAnswers = {versions[2]};
  form.Run(Command::OpenVersion);
  EXPECT_EQ(platform.openRequests.back().folder,
            form.recovery.VersionsFolder(folder / "story.kps"));
  EXPECT_EQ(ed.MainTxt.Text(), "version 4");
  EXPECT_EQ(form.currentFileName, folder / "story.kps");
  EXPECT_TRUE(form.project.Unsaved());
  EXPECT_NE(folder.Read("story.kps").find("version 6"), std::string::npos) << "until saved";
}

}  // namespace
}  // namespace kestrel
