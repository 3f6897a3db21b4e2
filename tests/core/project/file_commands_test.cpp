// The file commands: Save, Save As and their naming, write failures, the
// page-length check, the leave check and opening from the command line.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "core/editor/editor_fixture.h"
#include "core/text/files.h"

namespace kestrel {
namespace {

struct FileCommands : testing::EditorFixture {
  bool Exists(const std::string& path) const { return std::filesystem::exists(path); }
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (const auto& m : platform.messages) out.push_back(m.title);
    return out;
  }
};

TEST_F(FileCommands, SaveAsAppendsTheExtensionWhenItIsNotExactlyKps) {
  struct Case {
    std::string chosen, written;
  };
  const Case cases[] = {
      {"story", "story.kps"},
      {"story.kps", "story.kps"},
      {"story.KPS", "story.KPS.kps"},
      {"story.kpw", "story.kpw.kps"},
  };
  for (const auto& c : cases) {
    platform.saveAnswers = {folder / c.chosen};
    form.Run(Command::SaveAs);
    EXPECT_TRUE(Exists(folder / c.written)) << c.chosen;
    EXPECT_EQ(form.currentFileName, folder / c.written);
    EXPECT_EQ(platform.saveRequests.back().filter, "kpsファイル|*.kps");
  }
  // Only story.kps was there already (from the first case): asked once.
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].title, kReplaceFileTitle);
  // The dialog keeps the name it last held.
  platform.saveAnswers = {std::nullopt};
  form.Run(Command::SaveAs);
  EXPECT_EQ(platform.saveRequests.back().fileName, folder / "story.kpw");
  EXPECT_EQ(form.currentFileName, folder / "story.kpw.kps") << "cancel changes nothing";
}

// A name without a file part (a folder, as a script may give; a dialog
// never does) is no name: nothing is written and the project keeps its name.
TEST_F(FileCommands, SaveAsWithoutAFileNameWritesNothing) {
  platform.saveAnswers = {folder.path()};
  form.Run(Command::SaveAs);
  EXPECT_FALSE(Exists(folder / ".kps"));
  EXPECT_EQ(form.currentFileName, "");
  EXPECT_TRUE(platform.messages.empty());
}

// The question is about the file that will be written, whether or not the
// typed name carried the extension; No shows the dialog again.
TEST_F(FileCommands, SaveAsAsksBeforeReplacingTheFileItWillWrite) {
  folder.Write("taken.kps", "old");
  folder.Write("notes.txt", "old");
  struct Case {
    std::string typed;
    std::vector<MessageAnswer> answers;
    bool replaced;
    size_t dialogs;
  };
  const Case cases[] = {
      {"taken", {MessageAnswer::Yes}, true, 1},
      {"taken.kps", {MessageAnswer::Yes}, true, 1},
      {"taken", {MessageAnswer::No}, false, 2},  // asked again, then cancelled
  };
  for (const Case& c : cases) {
    folder.Write("taken.kps", "old");
    platform.messages.clear();
    platform.saveRequests.clear();
    platform.messageAnswers = {c.answers.begin(), c.answers.end()};
    platform.saveAnswers = {folder / c.typed};
    form.Run(Command::SaveAs);
    ASSERT_EQ(platform.messages.size(), 1u) << c.typed;
    EXPECT_NE(platform.messages[0].text.find("「taken.kps」"), std::string::npos);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(folder.Read("taken.kps") != "old", c.replaced) << c.typed;
    EXPECT_EQ(platform.saveRequests.size(), c.dialogs) << c.typed;
    if (c.dialogs == 2) EXPECT_EQ(platform.saveRequests[1].fileName, folder / c.typed);
  }

  // The import text's dialog asks the same way.
  form.importTab.ImportTxt.SetText("text");
  platform.messages.clear();
  platform.messageAnswers = {MessageAnswer::No};
  platform.saveAnswers = {folder / "notes", std::nullopt};
  form.importTab.Button7.Click();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find("「notes.txt」"), std::string::npos);
  EXPECT_EQ(folder.Read("notes.txt"), "old");
}

TEST_F(FileCommands, TheProjectDialogsOpenWhereTheLastProjectWasAndOfferRecentOnes) {
  EXPECT_EQ(platform.saveRequests.size(), 0u);
  platform.saveAnswers = {folder / "sub/a.kps"};
  std::filesystem::create_directories(folder / "sub");
  form.Run(Command::SaveAs);
  platform.saveAnswers = {folder / "b.kps"};
  form.currentFileName.clear();
  form.Run(Command::SaveAs);
  EXPECT_EQ(platform.saveRequests[1].folder, folder / "sub");
  form.Run(Command::Open);  // cancelled
  EXPECT_EQ(platform.openRequests.back().folder, folder.path().substr(0, folder.path().size() - 1));
  EXPECT_EQ(platform.openRequests.back().recent,
            (std::vector<std::string>{folder / "b.kps", folder / "sub/a.kps"}));
}

TEST_F(FileCommands, SaveOverwritesAKpsFileAndAsksForANameOtherwise) {
  // A new project: Save is Save As.
  platform.saveAnswers = {folder / "one"};
  form.Run(Command::Save);
  ASSERT_EQ(platform.saveRequests.size(), 1u);
  EXPECT_EQ(form.currentFileName, folder / "one.kps");
  EXPECT_TRUE(platform.messages.empty());

  form.Run(Command::Save);
  EXPECT_EQ(platform.saveRequests.size(), 1u);
  // Success needs no decision: the status bar says it.
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(platform.Status(), "上書き保存しました: one.kps");
  EXPECT_EQ(form.status.Detail(), folder / "one.kps") << "the whole path in the tooltip";

  // A project opened from a legacy file asks for a new name.
  form.currentFileName = folder / "old.kpw";
  platform.saveAnswers = {folder / "new.kps"};
  form.Run(Command::Save);
  EXPECT_EQ(platform.saveRequests.size(), 2u);
  EXPECT_EQ(form.currentFileName, folder / "new.kps");
  EXPECT_FALSE(Exists(folder / "old.kpw"));
}

TEST_F(FileCommands, AFailedWriteIsReportedAndKeepsTheName) {
  const std::string missing = folder / "no such folder/story.kps";
  form.currentFileName = folder / "keep.kps";
  platform.saveAnswers = {missing};
  form.Run(Command::SaveAs);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
  EXPECT_NE(platform.messages[0].text.find("保存できませんでした"), std::string::npos);
  EXPECT_EQ(form.currentFileName, folder / "keep.kps");

  platform.messages.clear();
  form.currentFileName = missing;
  form.Run(Command::Save);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(form.currentFileName, missing);
  EXPECT_EQ(t.RowCount(), 2) << "the tables are restored after a failure too";
}

// A save replaces the project's content only: a private file stays private
// and a project reached through a link stays linked.
TEST_F(FileCommands, SaveKeepsTheModeOfTheProjectAndTheLinkToIt) {
#ifdef _WIN32
  GTEST_SKIP() << "Left out on Windows: needs POSIX permission bits and symbolic links";
#endif
  folder.Write("real/story.kps", "old");
  const std::string real = folder / "real/story.kps";
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  std::filesystem::create_symlink(real, folder / "story.kps");
  form.currentFileName = folder / "story.kps";
  form.Run(Command::Save);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(platform.Status().rfind("上書き保存しました", 0), 0u);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "story.kps"));
  EXPECT_EQ(folder.Read("real/story.kps").rfind("KestrelPageWork0.90,2,", 0), 0u);
  struct stat st;
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "real"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(FileCommands, PageLengthCheckStopsAtTheFirstLongPageAndShowsIt) {
  TenLines();
  GrowTo(3);
  const std::string exactly1000(1000, 'a');
  t.SetCell(col::kText, 1, exactly1000);
  // Page 2 is 1001 bytes: 500 double-byte characters and one more.
  std::string long1001;
  for (int i = 0; i < 500; ++i) long1001 += "あ";
  long1001 += "a";
  t.SetCell(col::kText, 2, long1001);
  t.SetCell(col::kText, 3, long1001);
  ASSERT_EQ(form.Row(), 3);
  const std::string target = folder / "story.kps";
  folder.Write("story.kps", "untouched");
  form.currentFileName = target;

  for (Command command : {Command::Save, Command::SaveAs}) {
    platform.messages.clear();
    form.project.SetCursor(AtPageTop(3));
    ed.SetMainDataToEdit();
    form.Run(command);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "2ページ目の文字数が多すぎます。\r450文字程度に収めて下さい。");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(form.Row(), 2);
    EXPECT_EQ(form.PageTop(), 2);
    EXPECT_EQ(nav.currentPageLabel.Caption(), "2");
    EXPECT_EQ(ed.MainTxt.Text(), long1001);
    EXPECT_TRUE(platform.saveRequests.empty());
    EXPECT_EQ(folder.Read("story.kps"), "untouched");
  }

  // Exactly 1000 bytes passes.
  t.SetCell(col::kText, 2, exactly1000);
  t.SetCell(col::kText, 3, "");
  platform.messages.clear();
  form.Run(Command::Save);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(platform.Status().rfind("上書き保存しました", 0), 0u);
}

TEST_F(FileCommands, SaveOnTheImportTabSavesNoProject) {
  form.Run(Command::ImportSheet);
  form.Run(Command::Save);
  EXPECT_TRUE(platform.saveRequests.empty() ||
              platform.saveRequests.back().filter != "kpsファイル|*.kps");
  EXPECT_EQ(form.currentFileName, "");
}

TEST_F(FileCommands, LeavingAProjectWithoutAFileAsksOnlyAboutUnsavedWork) {
  // Nothing entered: nothing to lose, nothing asked.
  form.Run(Command::Exit);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(form.exitRequested);
  form.exitRequested = false;

  form.editor.MainTxt.UserSetText("a page");
  platform.messageAnswers = {MessageAnswer::No};
  form.Run(Command::Exit);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text.rfind("内容を保存しますか？\r\n", 0), 0u);
  EXPECT_EQ(platform.messages[0].title, "保存確認");
  EXPECT_EQ(platform.messages[0].icon, MessageIcon::Question);
  EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNoCancel);
  EXPECT_TRUE(form.exitRequested);
  EXPECT_TRUE(platform.saveRequests.empty());
  // The window then closes without asking again.
  EXPECT_TRUE(form.projectFiles.FormCloseQuery());
  EXPECT_EQ(platform.messages.size(), 1u);
  form.exitRequested = false;

  // Cancel keeps the window open; so does a Save As that was cancelled.
  platform.messageAnswers = {MessageAnswer::Cancel, MessageAnswer::Cancel};
  EXPECT_FALSE(form.projectFiles.FormCloseQuery());
  form.Run(Command::Exit);
  EXPECT_FALSE(form.exitRequested);
  platform.messageAnswers = {MessageAnswer::Yes};
  platform.saveAnswers = {std::nullopt};
  EXPECT_FALSE(form.projectFiles.FormCloseQuery());
  EXPECT_EQ(platform.saveRequests.size(), 1u);
  // Yes with a name saves and closes.
  platform.messageAnswers = {MessageAnswer::Yes};
  platform.saveAnswers = {folder / "kept"};
  EXPECT_TRUE(form.projectFiles.FormCloseQuery());
  EXPECT_TRUE(Exists(folder / "kept.kps"));

  // A legacy project with changes is asked about the same way.
  platform.messages.clear();
  form.currentFileName = folder / "old.kpw";
  form.editor.MainTxt.UserSetText("another page");
  platform.messageAnswers = {MessageAnswer::No};
  EXPECT_TRUE(form.projectFiles.FormCloseQuery());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text.rfind("内容を保存しますか？\r\n", 0), 0u);
}

TEST_F(FileCommands, AnUnreadableProjectFileAsksAtClose) {
  form.currentFileName = folder / "gone.kps";
  platform.messageAnswers = {MessageAnswer::Yes};
  form.projectFiles.FormCloseQuery();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text.rfind("内容を上書き保存しますか？\r\n", 0), 0u);
  EXPECT_EQ(platform.messages[0].title, "保存確認");
  EXPECT_EQ(platform.Status().rfind("上書き保存しました", 0), 0u);
  EXPECT_TRUE(Exists(folder / "gone.kps"));
}

TEST_F(FileCommands, LeaveCheckAsksOnlyWhenTheProjectDiffersFromItsFile) {
  AddBackgrounds({"sky"});
  t.SetCell(col::kText, 1, "a page, with \"quotes\"\\nand a break");
  platform.saveAnswers = {folder / "story"};
  form.Run(Command::SaveAs);
  ASSERT_EQ(form.currentFileName, folder / "story.kps");

  // Nothing changed since the save: nothing to ask.
  form.Run(Command::Exit);
  EXPECT_TRUE(platform.messages.empty());
  form.exitRequested = false;

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"page table", [&] { form.editor.MainTxt.UserSetText("changed"); }},
      {"material list",
       [&] {
         form.materialTab.ViewOf(MaterialKind::Bgp).UserSelectCell(0, 0);
         form.materialTab.materialNameEdit.UserSetText("cloud");
         form.materialTab.renameMaterialButton.Click();
       }},
      {"option", [&] { form.options.txtSpeedBar.UserSetPosition(60); }},
  };
  for (const auto& change : changes) {
    const Grid saved = t;
    change.apply();
    ASSERT_FALSE(saved == t && form.BGPMaterialGrid.Cell(0, 0) == "sky") << change.what;
    platform.messages.clear();
    platform.messageAnswers = {MessageAnswer::No};
    form.projectFiles.FormCloseQuery();
    ASSERT_EQ(platform.messages.size(), 1u) << change.what;
    EXPECT_EQ(platform.messages[0].text.rfind("内容を上書き保存しますか？\r\n", 0), 0u)
        << change.what;
    EXPECT_EQ(platform.messages[0].title, "保存確認");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNoCancel);
    // Undone, the project is what was saved: nothing to ask.
    form.Run(Command::Undo);
    EXPECT_EQ(t, saved) << change.what;
    EXPECT_EQ(form.BGPMaterialGrid.Cell(0, 0), "sky");
    platform.messages.clear();
    form.projectFiles.FormCloseQuery();
    EXPECT_TRUE(platform.messages.empty()) << change.what << " undone";
  }

  // A file changed outside the program is asked about although nothing
  // changed here.
  folder.Write("story.kps", folder.Read("story.kps") + "\r\n");
  platform.messageAnswers = {MessageAnswer::No};
  form.projectFiles.FormCloseQuery();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text.rfind("内容を上書き保存しますか？\r\n", 0), 0u);

  // Yes overwrites, without the page-length check.
  t.SetCell(col::kText, 1, std::string(1200, 'x'));
  platform.messages.clear();
  platform.messageAnswers = {MessageAnswer::Yes};
  form.projectFiles.FormCloseQuery();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.Status().rfind("上書き保存しました", 0), 0u);
  EXPECT_NE(folder.Read("story.kps").find(std::string(1200, 'x')), std::string::npos);
}

// The file is compared line for line, whatever its line ends, and to its
// last byte.
TEST_F(FileCommands, LeaveCheckComparesTheFileLineForLine) {
  AddBackgrounds({"sky"});
  t.SetCell(col::kText, 1, "a page");
  platform.saveAnswers = {folder / "story"};
  form.Run(Command::SaveAs);
  const std::string saved = folder.Read("story.kps");
  std::string lf = saved;
  for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  const struct {
    const char* what;
    std::string file;
    bool asks;
  } cases[] = {
      {"as saved", saved, false},
      {"LF line ends", lf, false},
      {"no last line end", saved.substr(0, saved.size() - 2), false},
      {"cut inside the last line", saved.substr(0, saved.size() - 3), true},
      {"one line more", saved + "x\r\n", true},
      {"one byte changed in the first line", "k" + saved.substr(1), true},
      {"empty", "", true},
  };
  for (const auto& c : cases) {
    folder.Write("story.kps", c.file);
    platform.messages.clear();
    platform.messageAnswers = {MessageAnswer::Cancel};
    form.projectFiles.FormCloseQuery();
    EXPECT_EQ(platform.messages.size(), c.asks ? 1u : 0u) << c.what;
  }
}

TEST_F(FileCommands, LeaveCheckAfterOpeningAsksNothing) {
  AddBackgrounds({"sky", "sea"});
  AddCharacters({{"X", "smile", "x.png"}});
  TenLines();
  ApplyMarkers({2});
  Choose(ed.BGPCombo, "sea");
  GrowTo(2);
  platform.saveAnswers = {folder / "story.kps"};
  form.Run(Command::SaveAs);
  ASSERT_TRUE(platform.messages.empty());

  RecordingPlatform again;
  again.decodePictures = false;
  MainForm reopened(again, folder.path());
  reopened.FormCreate({folder / "story.kps"});
  EXPECT_EQ(reopened.currentFileName, folder / "story.kps");
  EXPECT_EQ(reopened.mainDataGrid, t);
  EXPECT_EQ(reopened.editor.BGPCombo.Text(), "sea");
  again.messages.clear();
  reopened.Run(Command::Exit);
  EXPECT_TRUE(again.messages.empty()) << again.messages.front().text;
}

TEST_F(FileCommands, LeaveCheckKeepsThePageTablesRowCount) {
  AddBackgrounds({"a", "b", "c", "d", "e"});
  platform.saveAnswers = {folder / "story.kps"};
  form.Run(Command::SaveAs);
  ASSERT_EQ(t.RowCount(), 2);
  platform.messageAnswers = {MessageAnswer::No};
  form.projectFiles.FormCloseQuery();
  EXPECT_EQ(t.RowCount(), 2);
  for (int c = col::kSaveCharaName; c <= col::kSaveSeFile; ++c) {
    EXPECT_EQ(t.Cell(c, 1), "") << c;
  }
  form.Run(Command::Save);
  const auto lines = SplitLines(folder.Read("story.kps"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].substr(0, 22), "KestrelPageWork0.90,2,");
}

TEST_F(FileCommands, CommandLineOpensAKpsProject) {
  t.SetCell(col::kText, 1, "from the file");
  GrowTo(2);
  platform.saveAnswers = {folder / "story.kps"};
  form.Run(Command::SaveAs);
  folder.Write("story.KPS", folder.Read("story.kps"));

  RecordingPlatform p;
  MainForm opened(p, folder.path());
  opened.FormCreate({folder / "story.kps"});
  EXPECT_EQ(opened.mainDataGrid.RowCount(), 3);
  EXPECT_EQ(opened.editor.MainTxt.Text(), "from the file");
  EXPECT_EQ(opened.navigation.maxPageLabel.Caption(), "2");
  EXPECT_EQ(opened.currentFileName, folder / "story.kps");

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{folder / "story.KPS"},
        std::vector<std::string>{folder / "story.kps", folder / "story.kps"}}) {
    RecordingPlatform q;
    MainForm fresh(q, folder.path());
    fresh.FormCreate(args);
    EXPECT_EQ(fresh.mainDataGrid.RowCount(), 2);
    EXPECT_EQ(fresh.currentFileName, "");
    EXPECT_TRUE(q.messages.empty());
  }
}

}  // namespace
}  // namespace kestrel
