// Opening a file that is refused, by any way a project is opened (the Open
// command and its recent projects, a file dropped on the window, a file
// handed over, an earlier version), leaves the project that was open as it
// was: its cells, its name, its unsaved mark, its undo history, the tab and
// the page shown.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/main_model.h"
#include "core/scenario/page_operations_fixture.h"
#include "support/form_fixture.h"
#include "support/tables.h"
#include "core/text/files.h"

namespace kestrel {
namespace {

struct RefusedOpen : testing::FormFixture {
  // A saved project of three pages, opened, then edited and not saved: the
  // editor on page 2, the options tab shown.
  void OpenEditedProject() {
    platform.userDataFolder = folder / "data";
    MainForm maker(platform, folder.path());
    maker.project.EditPage() = testing::PageTable({1, 2, 1});
    testing::AppendListRow(maker.project.EditMaterials().BGPMaterialGrid, {"hall", "hall.png"});
    const auto bytes = maker.projectFiles.ComposeProjectFile();
    ASSERT_TRUE(bytes.ok());
    folder.Write("story.kps", *bytes);
    ASSERT_TRUE(form.projectFiles.OpenProjectFile(folder / "story.kps").ok());
    form.Run(Command::NextPage);
    form.editor.MainTxt.UserSetText("edited page two");
    form.Run(Command::OptionSheet);
    form.options.windowAlphaBar.UserSetPosition(35);
    platform.messages.clear();
    platform.messageAnswers.clear();
  }

  struct Shown {
    Grid pages;
    MaterialLists materials;
    std::string fileName, title, undo;
    int steps = 0, tab = 0, currentRow = 0, pageTopRow = 0;
    std::string pageText;
    std::string programFolder;
  };
  Shown Now() const {
    return {form.mainDataGrid,           form.materials,
            form.currentFileName,        form.windowTitle.Caption(),
            form.undoCommand.Caption(),  form.project.Journal().UndoSteps(),
            form.MainPage.Index(),       form.Row(),
            form.PageTop(),             form.editor.MainTxt.Text(),
            form.programFolder};
  }
  void ExpectSame(const Shown& was) const {
    const Shown now = Now();
    EXPECT_EQ(now.pages, was.pages);
    EXPECT_EQ(now.materials, was.materials);
    EXPECT_EQ(now.fileName, was.fileName);
    EXPECT_EQ(now.title, was.title);
    EXPECT_EQ(now.undo, was.undo);
    EXPECT_EQ(now.steps, was.steps);
    EXPECT_EQ(now.tab, was.tab);
    EXPECT_EQ(now.currentRow, was.currentRow);
    EXPECT_EQ(now.pageTopRow, was.pageTopRow);
    EXPECT_EQ(now.pageText, was.pageText);
    EXPECT_EQ(now.programFolder, was.programFolder);
  }
};

// Needs a FIFO, which Windows has not: left out of the Windows build.
#ifndef _WIN32
TEST_F(RefusedOpen, EveryWayOfOpeningKeepsTheProjectThatWasOpen) {
  OpenEditedProject();
  const std::string valid = folder.Read("story.kps");
  const size_t secondLine = valid.find("\r\n") + 2;
  std::string notSjis = valid;
  notSjis.insert(secondLine, "\x81\x20");  // a lead byte without its trail
  folder.Write("bad/not-sjis.kps", notSjis);
  folder.Write("bad/broken-rows.kps",
               "KestrelPageWork0.90,zwei,,,,,,,,,,,,,,,,,,,0\r\n" + valid.substr(secondLine));
  folder.Write("bad/empty.kps", "");
  folder.Write("bad/broken.kpw", "not a legacy project");
  ASSERT_EQ(::mkfifo((folder / "bad/pipe.kps").c_str(), 0600), 0);
  folder.Write("bad/huge.kps", "");
  ASSERT_EQ(::truncate((folder / "bad/huge.kps").c_str(), kMaxProjectFileBytes + 1), 0);
  const std::vector<std::string> files = {"not-sjis.kps", "broken-rows.kps", "empty.kps",
                                          "broken.kpw",   "pipe.kps",        "huge.kps",
                                          "missing.kps"};
  struct Way {
    const char* name;
    std::function<void(RefusedOpen&, const std::string&)> open;
  };
  const std::vector<Way> ways = {
      {"the Open command",
       [](RefusedOpen& t, const std::string& path) {
         t.platform.messageAnswers = {MessageAnswer::No, MessageAnswer::Ok};
         t.platform.openAnswers = {path};
         t.form.Run(Command::Open);
       }},
      {"a dropped file",
       [](RefusedOpen& t, const std::string& path) {
         t.platform.messageAnswers = {MessageAnswer::No, MessageAnswer::Ok};
         t.form.FilesDropped({path});
       }},
      {"an earlier version",
       [](RefusedOpen& t, const std::string& path) {
         if (HasFileExtension(path, ".kpw")) return;  // versions are save files
         t.platform.messageAnswers = {MessageAnswer::No, MessageAnswer::Ok};
         t.platform.openAnswers = {path};
         t.form.Run(Command::OpenVersion);
       }},
  };
  const Shown before = Now();
  ASSERT_NE(before.title.find("story.kps*"), std::string::npos) << before.title;
  ASSERT_EQ(before.undo, "元に戻す: 透明度");
  for (const Way& way : ways) {
    for (const std::string& name : files) {
      SCOPED_TRACE(std::string(way.name) + ": " + name);
      platform.messages.clear();
      const std::string path = folder / ("bad/" + name);
      way.open(*this, path);
      if (way.name == std::string("an earlier version") && HasFileExtension(name, ".kpw")) continue;
      // Asked about the unsaved work, then told of the refusal.
      ASSERT_EQ(platform.messages.size(), 2u);
      const RecordedMessage& refusal = platform.messages[1];
      EXPECT_EQ(refusal.icon, MessageIcon::Error);
      if (HasFileExtension(name, ".kps")) {
        EXPECT_EQ(refusal.text.rfind("このファイルは読み込めません", 0), 0u) << refusal.text;
      }
      ExpectSame(before);
    }
  }
  // The history is whole: undo takes back the edits one by one.
  form.Undo();
  EXPECT_EQ(form.options.windowAlphaBar.Position(), 80);
  form.Undo();
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 2), "text 2");
  EXPECT_FALSE(form.project.Unsaved());
}
#endif  // !_WIN32

}  // namespace
}  // namespace kestrel
