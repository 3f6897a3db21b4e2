// Autosave into recovery files, restoring after a crash, and the kept
// versions of saved projects.
// Left out of the Windows build (tests/CMakeLists.txt): it kills a child made with fork() and
// plants FIFOs and links to /dev/zero.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/editor/editor_fixture.h"
#include "core/project/project_lock.h"
#include "core/text/files.h"
#include "support/ended_process.h"
#include "ui/services/recovery.h"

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
            std::deque<MessageAnswer> answers, std::vector<std::string> args = {}) {
      platform.decodePictures = false;
      platform.userDataFolder = data;
      platform.messageAnswers = std::move(answers);
      form = std::make_unique<MainForm>(platform, program);
      form->FormCreate(args);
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
  EXPECT_TRUE(RecoveryFiles().empty()) << "a declined recovery is not offered again";
  EXPECT_FALSE(declined.form->project.Unsaved());
  // ... but kept a while among the project's versions, in case "No" was a slip.
  const auto versions = form.recovery.VersionsOf(folder / "story.kps");
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_NE(ReadFileBytes(versions.back())->find("left behind"), std::string::npos);
  EXPECT_NE(declined.platform.Status().find("以前の版"), std::string::npos);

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

  // A damaged name beside the versions names no project.
  const std::string named = form.recovery.VersionsFolder(folder / "story.kps") + "/project.path";
  ASSERT_TRUE(WriteFileAtomic(named, folder / "sto\x01ry.kps").ok());
  form.project.MarkSaved();
  platform.openAnswers = {versions[1]};
  form.Run(Command::OpenVersion);
  EXPECT_EQ(ed.MainTxt.Text(), "version 3");
  EXPECT_EQ(form.currentFileName, "");
}

// Versions are ordered by a number that only grows: when the clock went
// back (the five kept ones carry times from the future), the one just kept
// is still the newest and the oldest is pruned; saves within one
// millisecond keep each their own.
TEST_F(RecoveryTest, VersionsAreOrderedByTheirNumberWhateverTheClockSays) {
  platform.saveAnswers = {folder / "story.kps"};
  form.Run(Command::SaveAs);
  const std::string versions = form.recovery.VersionsFolder(folder / "story.kps");
  for (const std::string& name : form.recovery.VersionsOf(folder / "story.kps")) {
    fs::remove(name);
  }
  // Kept by an earlier edition, named by the time alone, and ahead of the clock.
  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(WriteFileAtomic(versions + "/2099010" + std::to_string(i) + "-120000-000.kps",
                                "future " + std::to_string(i))
                    .ok());
  }
  ed.MainTxt.UserSetText("now");
  form.Run(Command::Save);
  auto kept = form.recovery.VersionsOf(folder / "story.kps");
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(*ReadFileBytes(kept.back()), folder.Read("story.kps"));
  EXPECT_EQ(*ReadFileBytes(kept.front()), "future 2") << "the oldest went";

  for (int i = 1; i <= 8; ++i) {
    ed.MainTxt.UserSetText("quick " + std::to_string(i));
    form.Run(Command::Save);
  }
  kept = form.recovery.VersionsOf(folder / "story.kps");
  ASSERT_EQ(kept.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NE(ReadFileBytes(kept[i])->find("quick " + std::to_string(i + 4)), std::string::npos)
        << kept[i];
  }
}

// An export that its editor was killed in is finished at the next start.
TEST_F(RecoveryTest, TheNextStartFinishesAnExportThatWasKilled) {
  // The game folder as a kill left it: the earlier game in place, the new
  // one complete in its hidden folder, the folder for the earlier entries
  // made.
  const long ended = testing::EndedProcessId();
  const std::string target = folder / "game";
  const std::string temp = target + "/" + TemporaryName("game", "export", ended);
  folder.Write("game/kpw.html", "old page");
  folder.Write("game/.kestrel-export", "Kestrel Page Work export\n\nkpw.html\n");
  folder.Write(temp.substr(folder.path().size()) + "/kpw.html", "new page");
  folder.Write(temp.substr(folder.path().size()) + "/.kestrel-export",
               "Kestrel Page Work export\n\nkpw.html\n");
  fs::create_directories(temp + ".old");
  fs::create_directories(data / "exports");
  ASSERT_TRUE(WriteFileAtomic(data / ("exports/" + std::to_string(ended) + ".path"), target).ok());
  ASSERT_TRUE(
      WriteFileAtomic(data / ("exports/" + std::to_string(::getpid()) + ".path"), "/elsewhere")
          .ok());

  form.OpenStartFiles({});
  EXPECT_EQ(folder.Read("game/kpw.html"), "new page");
  EXPECT_EQ(testing::FilesUnder(target), (std::set<std::string>{".kestrel-export", "kpw.html"}));
  EXPECT_FALSE(fs::exists(data / ("exports/" + std::to_string(ended) + ".path")));
  EXPECT_TRUE(fs::exists(data / ("exports/" + std::to_string(::getpid()) + ".path")))
      << "the note of an export under way here";
}

// A publish killed between the two renames of its swap (on systems that
// cannot swap two folders in one step) left the program folder without
// xml/: the next start of the editor puts the new set in its place, before
// any save could tidy both halves away.
TEST_F(RecoveryTest, TheNextStartFinishesAPublishKilledBetweenTheRenamesOfItsSwap) {
  const std::string fresh = TemporaryName("xml", "publish", testing::EndedProcessId());
  fs::remove_all(folder / "xml");
  folder.Write(fresh + ".old/data.xml", "old set");
  folder.Write(fresh + "/data.xml", "new set");

  form.OpenStartFiles({});
  EXPECT_EQ(testing::FilesUnder(folder / "xml"), std::set<std::string>{"data.xml"});
  EXPECT_EQ(folder.Read("xml/data.xml"), "new set");
  EXPECT_FALSE(fs::exists(folder / (fresh + ".old")));
}

// The recovery file of the project in hand, and its `.path` beside it.
struct RecoveryPair {
  fs::path kps, path;
};

// Every way a recovery set can be broken: the next start names the file,
// moves it aside so that it is never offered again, and still opens the
// project named on the command line.
TEST_F(RecoveryTest, AnUnreadableRecoveryFileIsPutAsideAndTheNamedProjectStillOpens) {
  platform.saveAnswers = {folder / "story.kps"};
  ed.MainTxt.UserSetText("the saved story");
  form.Run(Command::SaveAs);
  struct Case {
    const char* what;
    std::function<void(const RecoveryPair&)> spoil;
  };
  const auto write = [](const fs::path& file, const std::string& bytes) {
    fs::remove(file);
    ASSERT_TRUE(WriteFileAtomic(file.string(), bytes).ok());
  };
  const Case cases[] = {
      {"a control byte in the name",
       [&](const RecoveryPair& p) { write(p.path, folder / "sto\x1Bry.kps"); }},
      {"a relative name", [&](const RecoveryPair& p) { write(p.path, "story.kps"); }},
      {"not a project's name", [&](const RecoveryPair& p) { write(p.path, folder / "story.txt"); }},
      {"another project's name", [&](const RecoveryPair& p) { write(p.path, folder / "other.kps"); }},
      {"a name of 210 kB", [&](const RecoveryPair& p) { write(p.path, std::string(210000, 'a')); }},
      {"no name",
       [&](const RecoveryPair& p) {
         fs::remove(p.path);
       }},
      {"a FIFO for the name",
       [&](const RecoveryPair& p) {
         fs::remove(p.path);
         ASSERT_EQ(::mkfifo(p.path.c_str(), 0600), 0);
       }},
      {"the recovery file linked to /dev/zero",
       [&](const RecoveryPair& p) {
         fs::remove(p.kps);
         fs::create_symlink("/dev/zero", p.kps);
       }},
      {"a broken recovery file", [&](const RecoveryPair& p) { write(p.kps, "not a project\r\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ed.MainTxt.UserSetText(std::string("unsaved work: ") + c.what);
    Tick();
    ASSERT_EQ(RecoveryFiles().size(), 1u);
    RecoveryPair pair{RecoveryFiles()[0], RecoveryFiles()[0]};
    pair.path.replace_extension(".path");
    c.spoil(pair);

    NextRun next(folder.path(), data.path(), {}, {folder / "story.kps"});
    ASSERT_EQ(next.platform.messages.size(), 1u);
    const RecordedMessage& shown = next.platform.messages[0];
    EXPECT_NE(shown.text.find("読み込めない復元ファイル"), std::string::npos) << shown.text;
    EXPECT_NE(shown.text.find(pair.kps.string()), std::string::npos) << shown.text;
    EXPECT_NE(shown.text.find("unreadable"), std::string::npos) << shown.text;
    EXPECT_EQ(shown.icon, MessageIcon::Warning);
    EXPECT_EQ(next.form->currentFileName, folder / "story.kps");
    EXPECT_EQ(next.form->editor.MainTxt.Text(), "the saved story");
    EXPECT_FALSE(next.form->project.Unsaved());
    EXPECT_TRUE(RecoveryFiles().empty());

    NextRun again(folder.path(), data.path(), {}, {folder / "story.kps"});
    EXPECT_TRUE(again.platform.messages.empty()) << "asked again";
    // This run's own recovery file is written afresh.
    form.project.MarkSaved();
  }
}

// However many there are, the broken recovery files are named in one
// message, never in a box each.
TEST_F(RecoveryTest, ManyUnreadableRecoveryFilesAreToldAboutOnce) {
  fs::create_directories(data / "recovery");
  for (int i = 0; i < 30; ++i) {
    const std::string project = folder / ("story" + std::to_string(i) + ".kps");
    const std::string base = data / "recovery/" + RecoveryFileKey(project, ::getpid());
    ASSERT_TRUE(WriteFileAtomic(base + ".path", project).ok());
    ASSERT_TRUE(WriteFileAtomic(base + ".kps", "garbage").ok());
  }
  // A name written just before a crash, without its recovery file.
  const std::string orphan =
      data / "recovery/" + RecoveryFileKey(folder / "orphan.kps", ::getpid()) + ".path";
  ASSERT_TRUE(WriteFileAtomic(orphan, folder / "orphan.kps").ok());
  NextRun next(folder.path(), data.path(), {});
  ASSERT_EQ(next.platform.messages.size(), 1u);
  EXPECT_NE(next.platform.messages[0].text.find("ほか 20 件"), std::string::npos)
      << next.platform.messages[0].text;
  EXPECT_EQ(next.platform.messages[0].text.find("orphan"), std::string::npos);
  EXPECT_TRUE(RecoveryFiles().empty());
  EXPECT_FALSE(fs::exists(orphan)) << "a name alone is removed";
}

// Autosave that cannot write says so on the status bar, asks nothing and
// keeps trying at every tick; once it can write again, it does.
TEST_F(RecoveryTest, AutosaveThatCannotWriteSaysSoAndKeepsTrying) {
  struct Case {
    const char* what;
    std::function<void()> block, unblock;
  };
  const std::string recovery = data / "recovery";
  std::unique_ptr<ScopedDiskSpace> full;
  const Case cases[] = {
      {"the folder is a file", [&] { data.Write("recovery", "x"); },
       [&] { fs::remove(recovery); }},
      {"the folder is a dangling link",
       [&] { fs::create_symlink(data / "gone", recovery); }, [&] { fs::remove(recovery); }},
      {"the disk is full", [&] { full = std::make_unique<ScopedDiskSpace>(0); },
       [&] { full.reset(); }},
  };
  int edit = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(recovery);
    c.block();
    ed.MainTxt.UserSetText("work " + std::to_string(++edit));
    Tick();
    EXPECT_NE(platform.Status().find("自動保存できませんでした"), std::string::npos)
        << platform.Status();
    Tick();
    EXPECT_NE(platform.Status().find("自動保存できませんでした"), std::string::npos);
    EXPECT_TRUE(platform.messages.empty());
    c.unblock();
    Tick();
    ASSERT_EQ(RecoveryFiles().size(), 1u);
    EXPECT_NE(ReadFileBytes(RecoveryFiles()[0].string())->find("work " + std::to_string(edit)),
              std::string::npos);
    EXPECT_EQ(platform.Status(), "自動保存できました");
  }
}

long DeadPid() { return testing::EndedProcessId(); }

// A second editor on a project is told that another has it open; a lock
// whose editor died, or that is no lock at all, is taken over silently.
TEST_F(RecoveryTest, ASecondEditorIsToldTheProjectIsOpenElsewhere) {
  form.lockOpenProjects = true;
  platform.saveAnswers = {folder / "story.kps"};
  form.Run(Command::SaveAs);
  const std::string lock = LockFileOf(folder / "story.kps");
  const LockHolder me = ThisEditor();
  EXPECT_EQ(folder.Read(".story.kps.lock"), std::to_string(me.pid) + "\n" + me.host + "\n");
  form.Run(Command::New);
  EXPECT_FALSE(fs::exists(lock)) << "released when the project is left";

  struct Case {
    const char* what;
    std::string lock;
    bool told;
  };
  const Case cases[] = {
      {"a live editor on this host",
       std::to_string(::getppid()) + "\n" + me.host + "\n", true},
      {"an editor on another host", "1\nanother-host\n", true},
      {"an editor that died", std::to_string(DeadPid()) + "\n" + me.host + "\n", false},
      {"no lock at all", "garbage", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write(".story.kps.lock", c.lock);
    platform.messages.clear();
    platform.openAnswers = {folder / "story.kps"};
    form.Run(Command::Open);
    EXPECT_EQ(form.currentFileName, folder / "story.kps") << "it opens all the same";
    if (c.told) {
      ASSERT_EQ(platform.messages.size(), 1u);
      EXPECT_NE(platform.messages[0].text.find("ほかのエディタでも開かれています"),
                std::string::npos);
      EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
      // Nothing is being restored: the box goes under the program's own title.
      EXPECT_EQ(platform.messages[0].title, "");
      Tick();
      EXPECT_EQ(folder.Read(".story.kps.lock"), c.lock) << "the holder keeps it while it runs";
      EXPECT_NE(platform.messages[0].text.find(lock), std::string::npos);
      // Saving is not news: told at the open only.
      ed.MainTxt.UserSetText(std::string("saved while ") + c.what);
      form.Run(Command::Save);
      form.Run(Command::Save);
      const auto texts = platform.MessageTexts();
      EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                              [](const std::string& text) {
                                return text.find("ほかのエディタ") != std::string::npos;
                              }),
                1);
      form.project.MarkSaved();
      form.Run(Command::New);
      EXPECT_EQ(folder.Read(".story.kps.lock"), c.lock) << "another editor's lock stays";
    } else {
      EXPECT_TRUE(platform.messages.empty()) << platform.MessageTexts()[0];
      EXPECT_EQ(folder.Read(".story.kps.lock"), std::to_string(me.pid) + "\n" + me.host + "\n");
      form.Run(Command::New);
      EXPECT_FALSE(fs::exists(lock));
    }
  }
}

// Something in the lock's place that cannot be read as a lock is set
// aside, with a warning, and this editor's lock takes its place.
TEST_F(RecoveryTest, WhatCannotBeReadAsALockIsSetAsideAndReplaced) {
  form.lockOpenProjects = true;
  platform.saveAnswers = {folder / "story.kps"};
  form.Run(Command::SaveAs);
  form.Run(Command::New);
  const std::string lock = LockFileOf(folder / "story.kps");
  const LockHolder me = ThisEditor();
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
      {"a folder", [&] { folder.Write(".story.kps.lock/inside", "mine"); }},
      {"a link that leads nowhere", [&] { fs::create_symlink(folder / "nowhere", lock); }},
      {"a link to the device of zeros", [&] { fs::create_symlink("/dev/zero", lock); }},
      {"a huge file", [&] { folder.Write(".story.kps.lock", std::string(1 << 20, '1')); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      if (entry.path().filename().string().starts_with(".story.kps.lock")) fs::remove_all(entry);
    }
    c.plant();
    platform.messages.clear();
    platform.openAnswers = {folder / "story.kps"};
    form.Run(Command::Open);
    EXPECT_EQ(form.currentFileName, folder / "story.kps");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    EXPECT_NE(platform.messages[0].text.find(lock + ".unreadable"), std::string::npos)
        << platform.messages[0].text;
    EXPECT_EQ(folder.Read(".story.kps.lock"), std::to_string(me.pid) + "\n" + me.host + "\n");
    EXPECT_TRUE(fs::exists(fs::symlink_status(lock + ".unreadable")));
    form.Run(Command::New);
    EXPECT_FALSE(fs::exists(fs::symlink_status(lock)));
  }
  // What was set aside before is never replaced.
  ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
  platform.openAnswers = {folder / "story.kps"};
  form.Run(Command::Open);
  EXPECT_TRUE(fs::is_fifo(lock + ".unreadable.2"));
  EXPECT_EQ(folder.Read(".story.kps.lock.unreadable"), std::string(1 << 20, '1'));
}

// When the editor that held the lock leaves the project, the one that was
// warned takes the lock over, so that a third editor is warned as well.
TEST_F(RecoveryTest, TheWarnedEditorHoldsTheLockOnceTheOtherLetsGo) {
  form.lockOpenProjects = true;
  const std::string project = folder / "story.kps";
  platform.saveAnswers = {project};
  form.Run(Command::SaveAs);
  const LockHolder me = ThisEditor();
  const std::string other = std::to_string(::getppid()) + "\n" + me.host + "\n";
  form.Run(Command::New);
  folder.Write(".story.kps.lock", other);
  platform.messages.clear();
  platform.openAnswers = {project};
  form.Run(Command::Open);
  ASSERT_EQ(platform.messages.size(), 1u);
  Tick();
  EXPECT_EQ(folder.Read(".story.kps.lock"), other);
  fs::remove(LockFileOf(project));  // the other editor closes the project
  Tick();
  EXPECT_EQ(folder.Read(".story.kps.lock"), std::to_string(me.pid) + "\n" + me.host + "\n");
  form.Run(Command::New);
  EXPECT_FALSE(fs::exists(LockFileOf(project))) << "and lets it go when it leaves";
}

// Each editor writes a recovery file of its own; one whose editor still
// runs is neither offered nor removed by another start.
TEST_F(RecoveryTest, TheRecoveryFileOfAnEditorStillRunningIsLeftAlone) {
  platform.saveAnswers = {folder / "story.kps"};
  form.Run(Command::SaveAs);
  ed.MainTxt.UserSetText("still being written");
  Tick();
  ASSERT_EQ(RecoveryFiles().size(), 1u);
  const fs::path mine = RecoveryFiles()[0];
  const std::string stem = mine.stem().string();
  EXPECT_EQ(stem.substr(stem.rfind('-') + 1), std::to_string(::getpid()));
  // As if the editor that runs this test's parent had written it.
  const std::string other = stem.substr(0, stem.rfind('-') + 1) + std::to_string(::getppid());
  fs::rename(mine, mine.parent_path() / (other + ".kps"));
  fs::path named = mine;
  fs::rename(named.replace_extension(".path"), mine.parent_path() / (other + ".path"));
  NextRun next(folder.path(), data.path(), {});
  EXPECT_TRUE(next.platform.messages.empty());
  EXPECT_EQ(RecoveryFiles().size(), 1u);
  EXPECT_TRUE(fs::exists(mine.parent_path() / (other + ".path")));
}

}  // namespace
}  // namespace kestrel
