// Atomic writes of one file and of a set of files: hostile names in the
// folder, permission bits, symlinked targets and a disk that fills up.
// Left out of the Windows build (tests/CMakeLists.txt): it checks POSIX permission bits, lstat()
// kinds, FIFOs and utimensat() ages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/messages.h"
#include "core/text/files.h"
#include "support/ended_process.h"
#include "support/temp_folder.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(AtomicWrite, NeverWritesThroughANamePlantedBesideTheTarget) {
  testing::TempFolder folder;
  folder.Write("project.kps", "old");
  folder.Write("victim", "secret");
  // Names a writer with a fixed temporary name might use, planted as links.
  for (const char* planted : {"project.kps.tmp~", "project.kps.tmp", ".project.kps.tmp"}) {
    fs::create_symlink(folder / "victim", folder / planted);
  }
  ASSERT_TRUE(WriteFileAtomic(folder / "project.kps", "new").ok());
  EXPECT_EQ(folder.Read("victim"), "secret");
  EXPECT_EQ(folder.Read("project.kps"), "new");
  EXPECT_FALSE(fs::is_symlink(folder / "project.kps"));
  EXPECT_EQ(Names(folder.path()),
            (std::set<std::string>{"project.kps", "victim", "project.kps.tmp~", "project.kps.tmp",
                                   ".project.kps.tmp"}));
}

TEST(AtomicWrite, KeepsThePermissionBitsOfTheTarget) {
  testing::TempFolder folder;
  for (const mode_t mode : {0600, 0640, 0604, 0755, 0444}) {
    const std::string path = folder / "project.kps";
    folder.Write("project.kps", "old");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(WriteFileAtomic(path, "new").ok());
    EXPECT_EQ(folder.Read("project.kps"), "new");
    EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
    fs::remove(path);
  }
  // A new file gets what the umask leaves of 0666.
  const mode_t mask = ::umask(027);
  ASSERT_TRUE(WriteFileAtomic(folder / "fresh.kps", "x").ok());
  ::umask(mask);
  EXPECT_EQ(ModeOf(folder / "fresh.kps"), 0640u);
}

TEST(AtomicWrite, ReplacesTheFileBehindASymlinkAndKeepsTheLink) {
  struct Case {
    const char* what;
    std::string points;  // what project.kps links to; empty: the file's absolute path
    std::string file;    // the file that gets the content
    bool exists;
  };
  const Case cases[] = {
      {"absolute link", "", "real/project.kps", true},
      {"relative link into another folder", "real/project.kps", "real/project.kps", true},
      {"chain of links", "middle.kps", "real/project.kps", true},
      {"link to a file not there yet", "real/later.kps", "real/later.kps", false},
  };
  for (const Case& c : cases) {
    testing::TempFolder folder;
    fs::create_directories(folder / "real");
    if (c.exists) {
      folder.Write(c.file, "old");
      ::chmod((folder / c.file).c_str(), 0600);
    }
    fs::create_symlink(folder / c.file, folder / "middle.kps");
    fs::create_symlink(c.points.empty() ? folder / c.file : c.points, folder / "project.kps");

    ASSERT_TRUE(WriteFileAtomic(folder / "project.kps", "new").ok()) << c.what;
    EXPECT_TRUE(fs::is_symlink(folder / "project.kps")) << c.what;
    EXPECT_EQ(folder.Read(c.file), "new") << c.what;
    if (c.exists) EXPECT_EQ(ModeOf(folder / c.file), 0600u) << c.what;
    EXPECT_EQ(Names(folder / "real").size(), 1u) << c.what << ": a temporary file is left";
  }
}

TEST(AtomicWrite, RefusesALoopOfLinksAndAFolderAsTarget) {
  testing::TempFolder folder;
  fs::create_symlink(folder / "b", folder / "a");
  fs::create_symlink(folder / "a", folder / "b");
  fs::create_directories(folder / "folder.kps");
  for (const char* target : {"a", "folder.kps"}) {
    const Status status = WriteFileAtomic(folder / target, "new");
    EXPECT_FALSE(status.ok()) << target;
    EXPECT_NE(Message(status).find(target), std::string::npos) << Message(status);
  }
  EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"a", "b", "folder.kps"}));
}

TEST(AtomicWrite, SavesBesideTheLeftoversOfEarlierSaves) {
  testing::TempFolder folder;
  folder.Write("project.kps", "old");
  // What killed saves of this program and of its earlier versions leave.
  folder.Write("project.kps.tmp~", "half");
  folder.Write(".project.kps.abcdefghijkl.tmp", "half");
  ASSERT_TRUE(WriteFileAtomic(folder / "project.kps", "new").ok());
  EXPECT_EQ(folder.Read("project.kps"), "new");
  EXPECT_EQ(Names(folder.path()).size(), 3u);
}

TEST(AtomicWrite, AFullDiskLeavesTheTargetAsItWas) {
  testing::TempFolder folder;
  folder.Write("project.kps", "old content");
  for (const size_t space : {size_t{0}, size_t{5}}) {
    ScopedDiskSpace disk(space);
    const Status status = WriteFileAtomic(folder / "project.kps", std::string(100, 'n'));
    EXPECT_FALSE(status.ok());
    EXPECT_NE(Message(status).find("project.kps"), std::string::npos) << Message(status);
  }
  EXPECT_EQ(folder.Read("project.kps"), "old content");
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"project.kps"});
  {
    ScopedDiskSpace disk(100);
    EXPECT_TRUE(WriteFileAtomic(folder / "project.kps", std::string(100, 'n')).ok());
  }
  EXPECT_EQ(folder.Read("project.kps"), std::string(100, 'n'));
}

TEST(AtomicFileSet, AllOrNothing) {
  testing::TempFolder folder;
  const std::vector<std::string> names = {"a.xml", "b.xml", "c.xml"};
  std::vector<FileContent> files;
  for (const std::string& name : names) {
    folder.Write(name, "old " + name);
    files.push_back({folder / name, "new " + name});
  }
  // The disk fills up while the last file is written.
  {
    ScopedDiskSpace disk(files[0].bytes.size() + files[1].bytes.size() + 2);
    EXPECT_FALSE(WriteFileSetAtomic(files).ok());
  }
  for (const std::string& name : names) EXPECT_EQ(folder.Read(name), "old " + name);
  EXPECT_EQ(Names(folder.path()).size(), names.size()) << "temporary files left";

  // A target that cannot be replaced refuses the set before anything moves.
  fs::create_directories(folder / "d.xml");
  files.push_back({folder / "d.xml", "new d.xml"});
  EXPECT_FALSE(WriteFileSetAtomic(files).ok());
  for (const std::string& name : names) EXPECT_EQ(folder.Read(name), "old " + name);
  files.pop_back();

  ASSERT_TRUE(WriteFileSetAtomic(files).ok());
  for (const std::string& name : names) EXPECT_EQ(folder.Read(name), "new " + name);
  EXPECT_EQ(Names(folder.path()).size(), names.size() + 1);
}

TEST(CreateFile, WritesOnlyUnderAFreeName) {
  testing::TempFolder folder;
  folder.Write("taken.png", "theirs");
  folder.Write("victim", "secret");
  fs::create_symlink(folder / "victim", folder / "link.png");

  auto created = CreateFileAtomic(folder / "new.png", "ours");
  ASSERT_TRUE(created.ok()) << Message(created);
  EXPECT_TRUE(*created);
  EXPECT_EQ(folder.Read("new.png"), "ours");

  // A file or a link of that name is left exactly as it is.
  for (const char* name : {"taken.png", "link.png", "new.png"}) {
    created = CreateFileAtomic(folder / name, "other");
    ASSERT_TRUE(created.ok()) << name << ": " << Message(created);
    EXPECT_FALSE(*created) << name;
  }
  EXPECT_EQ(folder.Read("taken.png"), "theirs");
  EXPECT_EQ(folder.Read("victim"), "secret");
  EXPECT_EQ(folder.Read("new.png"), "ours");
  EXPECT_EQ(Names(folder.path()).size(), 4u) << "temporary files left";

  // A full disk creates nothing.
  {
    ScopedDiskSpace disk(1);
    EXPECT_FALSE(CreateFileAtomic(folder / "full.png", "bytes").ok());
  }
  EXPECT_FALSE(fs::exists(folder / "full.png"));
  EXPECT_EQ(Names(folder.path()).size(), 4u) << "temporary files left";
}

// Reads open regular files only and never block: a FIFO with no writer, a
// device that never ends, a folder and a file past its limit are refused
// at once, each with the file's name and the reason.
TEST(FileRead, RefusesWhatIsNotARegularFileOfAFittingSize) {
  testing::TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "pipe.kps").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder / "zero.kps");
  fs::create_symlink(folder / "pipe.kps", folder / "link-to-pipe.jpg");
  fs::create_directory(folder / "folder.kps");
  folder.Write("big.path", std::string(5000, 'x'));
  struct Case {
    const char* name;
    size_t limit;
    const char* reason;
  };
  const Case cases[] = {
      {"pipe.kps", kMaxProjectFileBytes, "通常のファイルではない"},
      {"zero.kps", kMaxProjectFileBytes, "通常のファイルではない"},
      {"link-to-pipe.jpg", kMaxProjectFileBytes, "通常のファイルではない"},
      {"folder.kps", kMaxProjectFileBytes, "フォルダ"},
      {"big.path", 4096, "大きすぎる"},
      {"missing.kps", kMaxProjectFileBytes, "開けません"},
  };
  for (const Case& c : cases) {
    const auto read = ReadFileBytes(folder / c.name, c.limit);
    ASSERT_FALSE(read) << c.name;
    EXPECT_NE(Message(read).find(c.reason), std::string::npos) << c.name << ": " << Message(read);
    EXPECT_NE(Message(read).find(folder / c.name), std::string::npos) << Message(read);
  }
  EXPECT_FALSE(ReadCp932File(folder / "pipe.kps"));
  // At the limit is still fine.
  folder.Write("fits.path", std::string(4096, 'x'));
  const auto fits = ReadFileBytes(folder / "fits.path", 4096);
  ASSERT_TRUE(fits) << Message(fits);
  EXPECT_EQ(fits->size(), 4096u);
}

// What another library would read blindly is moved out of its way when it
// is not a regular file of a fitting size; a fine or missing file stays.
TEST(FileRead, SetsAsideWhatCannotBeReadSafely) {
  testing::TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "fifo.conf").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder / "zero.conf");
  folder.Write("huge.conf", std::string(2000, 'x'));
  fs::create_directory(folder / "folder.conf");
  for (const char* name : {"fifo.conf", "zero.conf", "huge.conf", "folder.conf"}) {
    const auto note = SetAsideUnreadable(folder / name, 1000);
    ASSERT_TRUE(note) << name;
    EXPECT_NE(Message(*note).find(folder / name + ".unreadable"), std::string::npos)
        << Message(*note);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / name))) << name;
    EXPECT_TRUE(fs::exists(fs::symlink_status(folder / name + ".unreadable"))) << name;
  }
  folder.Write("fine.conf", "[General]\n");
  EXPECT_FALSE(SetAsideUnreadable(folder / "fine.conf", 1000));
  EXPECT_EQ(folder.Read("fine.conf"), "[General]\n");
  EXPECT_FALSE(SetAsideUnreadable(folder / "missing.conf", 1000));
  fs::create_symlink(folder / "gone", folder / "dangling.conf");
  EXPECT_FALSE(SetAsideUnreadable(folder / "dangling.conf", 1000));
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

void MakeOld(const std::string& path) {
  const struct timespec times[2] = {{std::time(nullptr) - kStaleTemporarySeconds - 60, 0},
                                    {std::time(nullptr) - kStaleTemporarySeconds - 60, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(AtomicWrite, ASaveRemovesOnlyLeftoversThatCarryTheMarkerOfAnEndedProcess) {
  testing::TempFolder folder;
  const long ended = testing::EndedProcessId();
  // Leftovers of killed saves, exports and publishes, young ones too: their
  // process has ended.
  const std::string zipTemp = TemporaryName("game.zip", "tmp", ended);
  const std::string exportTemp = TemporaryName("game", "export", ended);
  const std::set<std::string> stale = {TemporaryName("story.kps", "tmp", ended),
                                       zipTemp + ".Xy12Z9", exportTemp, exportTemp + ".old",
                                       TemporaryName("xml", "publish", ended)};
  for (const std::string& name : stale) {
    EXPECT_TRUE(IsTemporaryName(name)) << name;
    if (name.find(".tmp") != std::string::npos) {
      folder.Write(name, "left");
    } else {
      folder.Write(name + "/xml/data.xml", "left");
    }
  }
  // The user's own folders and files that only look like ours (an hour
  // old and more), the names of a running process's temporaries, a marker
  // that does not check, and a marked name on the wrong kind of entry.
  std::string forged = TemporaryName("story.kps", "tmp", ended);
  forged[forged.size() - 5] = forged[forged.size() - 5] == '0' ? '1' : '0';
  const std::set<std::string> keptFolders = {
      ".photos.export-backup", ".site.publish-2019ab", ".game.export-Ab12Cd",
      TemporaryName("story.kps", "tmp", ended) /* a folder under a file's name */};
  const std::set<std::string> keptFiles = {".story.kps.abcdefghij01.tmp",
                                           forged,
                                           TemporaryName("story.kps", "tmp", ::getpid()),
                                           TemporaryName("story.kps", "tmp", ::getppid()),
                                           TemporaryName("game", "export", ended) /* a file */,
                                           "story.kps"};
  for (const std::string& name : keptFolders) folder.Write(name + "/img1.jpg", "mine");
  for (const std::string& name : keptFiles) folder.Write(name, "mine");
  // The game the export swapped in: its leftovers are of a finished swap.
  folder.Write("game/kpw.html", "mine");
  const std::string link = TemporaryName("link.kps", "tmp", ended);
  fs::create_symlink(folder / "story.kps", folder / link);
  for (const std::string& name : keptFolders) MakeOld(folder / name);
  for (const std::string& name : keptFiles) MakeOld(folder / name);
  MakeOld(folder / link);

  ASSERT_TRUE(WriteFileAtomic(folder / "story.kps", "saved").ok());
  std::set<std::string> expected = keptFiles;
  expected.insert(keptFolders.begin(), keptFolders.end());
  expected.insert(link);
  expected.insert("game");
  EXPECT_EQ(Names(folder.path()), expected);
  for (const std::string& name : keptFolders) {
    EXPECT_EQ(folder.Read(name + "/img1.jpg"), "mine") << name;
  }
  EXPECT_FALSE(IsTemporaryName(".photos.export-backup"));
  EXPECT_FALSE(IsTemporaryName(forged));
}

// A save killed while it removes leftovers leaves the rest whole, and the
// next save removes them; the user's own files stay throughout.
TEST(AtomicWrite, ACleanupKilledHalfWayIsFinishedByTheNextSave) {
  testing::TempFolder folder;
  const long ended = testing::EndedProcessId();
  const std::string first = TemporaryName("game", "export", ended);
  const std::string second = TemporaryName("xml", "publish", ended);
  folder.Write(first + "/xml/data.xml", "left");
  folder.Write(second + "/data.xml", "left");
  folder.Write(".photos.export-backup/img1.jpg", "mine");
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("KESTREL_CRASH_AT", "cleanup-removed-one", 1);
    (void)WriteFileAtomic(folder / "story.kps", "saved");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kCrashExitStatus);
  EXPECT_EQ(Names(folder.path()).size(), 2u) << "one leftover went, the user's folder stayed";
  EXPECT_FALSE(fs::exists(folder / "story.kps"));

  ASSERT_TRUE(WriteFileAtomic(folder / "story.kps", "saved").ok());
  EXPECT_EQ(Names(folder.path()), (std::set<std::string>{".photos.export-backup", "story.kps"}));
  EXPECT_EQ(folder.Read(".photos.export-backup/img1.jpg"), "mine");
}

// A folder swapped by two renames (where a system cannot swap folders in
// one step) and killed between them: the name is missing, the earlier
// folder lies aside as ".old" and the fresh one beside it. The next tidying
// finishes the swap, or puts the earlier folder back when the fresh one is
// gone; a swap of a running process, and the entries an export moves
// inside a mount point, are left alone.
TEST(AtomicWrite, TheNextTidyingFinishesASwapKilledBetweenItsRenames) {
  struct Case {
    const char* name;
    bool fresh, ended;
    const char* inPlace;  // what xml/data.xml then holds; "" for no xml/
  };
  const Case cases[] = {{"the fresh folder takes the name", true, true, "new"},
                        {"the earlier folder goes back", false, true, "old"},
                        {"a running swap is left as it is", true, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    const std::string fresh =
        TemporaryName("xml", "publish", c.ended ? testing::EndedProcessId() : ::getpid());
    folder.Write(fresh + ".old/data.xml", "old");
    folder.Write(fresh + ".old/notes.txt", "the author's");
    if (c.fresh) folder.Write(fresh + "/data.xml", "new");
    if (c.fresh) folder.Write(fresh + "/notes.txt", "the author's");

    RemoveStaleTemporaries(folder.path());
    if (*c.inPlace) {
      EXPECT_EQ(Names(folder.path()), std::set<std::string>{"xml"});
      EXPECT_EQ(folder.Read("xml/data.xml"), c.inPlace);
      EXPECT_EQ(folder.Read("xml/notes.txt"), "the author's");
    } else {
      EXPECT_FALSE(fs::exists(folder / "xml"));
      EXPECT_EQ(Names(folder.path()).size(), 2u);
    }
  }
  // Inside a mount point an export moves the earlier entries into a
  // folder named after the target itself; no folder of that name is made.
  testing::TempFolder folder;
  const std::string inside = "game/" + TemporaryName("game", "export", testing::EndedProcessId());
  folder.Write(inside + ".old/kpw.html", "old page");
  folder.Write(inside + "/kpw.html", "new page");
  RemoveStaleTemporaries(folder / "game");
  EXPECT_TRUE(Names(folder / "game").empty());
}

TEST(AtomicWrite, ATemporaryNameStaysWithinTheLimitForALongName) {
  testing::TempFolder folder;
  // 80 characters of three bytes each: 240 bytes, near the system's 255.
  std::string name;
  for (int i = 0; i < 80; ++i) name += "あ";
  name += ".kps";
  ASSERT_TRUE(WriteFileAtomic(folder / name, "saved").ok());
  EXPECT_EQ(folder.Read(name), "saved");
  const std::string temp = TemporaryName(name, "tmp", 1234567);
  EXPECT_LE(temp.size() + 7, 255u);
  EXPECT_TRUE(IsTemporaryName(temp)) << temp;
  EXPECT_TRUE(IsTemporaryName(TemporaryName(name, "export", 1) + ".old"));
}

TEST(AtomicWrite, ReplacingALinkNeverWritesThroughIt) {
  testing::TempFolder folder;
  folder.Write("home/.bashrc", "the reader's");
  fs::create_directories(folder / "xml");
  fs::create_symlink("../home/.bashrc", folder / "xml/data.xml");
  ASSERT_TRUE(WriteFileAtomic(folder / "xml/data.xml", "<data />", LinkRule::Replace).ok());
  EXPECT_FALSE(fs::is_symlink(folder / "xml/data.xml"));
  EXPECT_EQ(folder.Read("xml/data.xml"), "<data />");
  EXPECT_EQ(folder.Read("home/.bashrc"), "the reader's");
  fs::create_symlink("../home/.bashrc", folder / "xml/bgp.xml");
  ASSERT_TRUE(WriteFileSetAtomic({{folder / "xml/bgp.xml", "b"}}, LinkRule::Replace).ok());
  EXPECT_EQ(folder.Read("home/.bashrc"), "the reader's");
  EXPECT_FALSE(fs::is_symlink(folder / "xml/bgp.xml"));
}

// Copies from a folder never leave it, and a FIFO is refused at once
// rather than waited on.
TEST(FileInFolderCheck, ACopyFromAFolderReadsOnlyWhatIsInsideIt) {
  testing::TempFolder folder;
  folder.Write("home/.ssh/id_rsa", "secret");
  folder.Write("game/bgm/song.mp3", "song");
  fs::create_symlink("song.mp3", folder / "game/bgm/again.mp3");
  fs::create_symlink("../../home/.ssh/id_rsa", folder / "game/bgm/link.mp3");
  ASSERT_EQ(::mkfifo((folder / "game/bgm/fifo.mp3").c_str(), 0600), 0);
  const std::string bgm = folder / "game/bgm";
  ASSERT_TRUE(CopyFileFromFolderAtomic(bgm, "again.mp3", folder / "out.mp3").ok());
  EXPECT_EQ(folder.Read("out.mp3"), "song");
  for (const char* name : {"link.mp3", "fifo.mp3", "none.mp3"}) {
    const Status copied = CopyFileFromFolderAtomic(bgm, name, folder / "refused.mp3");
    EXPECT_FALSE(copied.ok()) << name;
    EXPECT_NE(Message(copied).find(name), std::string::npos) << Message(copied);
  }
  EXPECT_FALSE(CopyFileAtomic(folder / "game/bgm/fifo.mp3", folder / "refused.mp3").ok());
  EXPECT_FALSE(fs::exists(folder / "refused.mp3"));
}

TEST(FileInFolderCheck, TellsARegularFileInsideFromLinksOutAndOtherFiles) {
  testing::TempFolder folder;
  folder.Write("home/.ssh/id_rsa", "secret");
  folder.Write("game/bgm/song.mp3", "song");
  folder.Write("game/se/bell.mp3", "bell");
  fs::create_symlink("song.mp3", folder / "game/bgm/again.mp3");
  fs::create_symlink("../../home/.ssh/id_rsa", folder / "game/bgm/link.mp3");
  fs::create_symlink("../se/bell.mp3", folder / "game/bgm/bell.mp3");
  fs::create_symlink("nowhere.mp3", folder / "game/bgm/dangling.mp3");
  fs::create_directories(folder / "game/bgm/sub");
  ASSERT_EQ(::mkfifo((folder / "game/bgm/fifo.mp3").c_str(), 0600), 0);
  fs::create_symlink("../home/.ssh", folder / "game/cha");
  const std::string bgm = folder / "game/bgm";
  const struct {
    const char* name;
    FileInFolder state;
  } cases[] = {{"song.mp3", FileInFolder::Regular},      {"again.mp3", FileInFolder::Regular},
               {"link.mp3", FileInFolder::Outside},      {"bell.mp3", FileInFolder::Outside},
               {"dangling.mp3", FileInFolder::Missing},  {"none.mp3", FileInFolder::Missing},
               {"sub", FileInFolder::NotRegular},        {"fifo.mp3", FileInFolder::NotRegular},
               {"../se/bell.mp3", FileInFolder::Outside}};
  for (const auto& c : cases) EXPECT_EQ(CheckFileInFolder(bgm, c.name), c.state) << c.name;
  EXPECT_EQ(CheckFileInFolder(folder / "game/cha", "id_rsa"), FileInFolder::Outside);
  EXPECT_EQ(CheckFileInFolder(folder / "game/none", "a.png"), FileInFolder::Missing);
}

TEST(AtomicWrite, ACopyIsWholeOrAbsentAndNamesWhatFailed) {
  testing::TempFolder folder;
  const std::string big(100000, 'x');
  folder.Write("source.jpg", big);
  folder.Write("target.jpg", "old");
  {
    ScopedDiskSpace disk(1000);
    const Status full = CopyFileAtomic(folder / "source.jpg", folder / "target.jpg");
    ASSERT_FALSE(full.ok());
    EXPECT_NE(Message(full).find(folder / "target.jpg"), std::string::npos) << Message(full);
    EXPECT_NE(Message(full).find(std::strerror(ENOSPC)), std::string::npos) << Message(full);
  }
  EXPECT_EQ(folder.Read("target.jpg"), "old");
  EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"source.jpg", "target.jpg"}));

  const Status missing = CopyFileAtomic(folder / "none.jpg", folder / "target.jpg");
  EXPECT_NE(Message(missing).find(folder / "none.jpg"), std::string::npos) << Message(missing);
  ASSERT_TRUE(CopyFileAtomic(folder / "source.jpg", folder / "target.jpg").ok());
  EXPECT_EQ(folder.Read("target.jpg"), big);
}

}  // namespace
}  // namespace kestrel
