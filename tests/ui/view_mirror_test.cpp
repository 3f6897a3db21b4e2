// One session over every tab, step by step as an author works: after each
// change, its undo and its redo, and after opening, starting anew and a
// restored recovery, every view of the form (every control of every tab,
// the overview's tiles, the material report, the find bar, the status bar)
// equals that of a freshly built form shown the same document at the same
// place; and what F12 publishes equals what publishing the saved file gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/project_open.h"
#include "app/publish_service.h"
#include "app/recording_platform.h"
#include "support/shown_state.h"
#include "support/temp_folder.h"
#include "ui/main_model.h"

namespace kestrel {
namespace {

// Views known to differ from a fresh form's: the start of the line of the
// difference, and what is stale. A difference found here is left out of
// the comparison; any other fails it. (Empty: every view the session below
// reaches is as fresh.)
struct KnownStaleView {
  const char* line;
  const char* stale;
};
const std::vector<KnownStaleView> kKnownStaleViews = {};

// One run of the program on the session's folders.
struct ProgramRun {
  RecordingPlatform platform;
  std::unique_ptr<MainForm> form;
  ProgramRun(const std::string& program, const std::string& data, std::vector<std::string> args = {}) {
    platform.decodePictures = false;
    platform.userDataFolder = data;
    form = std::make_unique<MainForm>(platform, program);
    form->FormCreate(args);
  }
};

struct ViewMirror : ::testing::Test {
  testing::TempFolder folder;
  testing::TempFolder data;
  std::vector<std::unique_ptr<ProgramRun>> runs;

  ViewMirror() {
    folder.MakeProgramFolders();
    // The materials' and the loading pictures' files are there: a fresh
    // form finds every one.
    for (const char* file : {"bgp/sky.jpg", "bgp/room.jpg", "cha/alice_smile.png",
                             "cha/alice_angry.png", "bgm/tune.mp3", "se/bell.mp3",
                             "img/loading.jpg", "img/load_complete.jpg"}) {
      folder.Write(file, "data");
    }
    runs.push_back(std::make_unique<ProgramRun>(folder.path(), data.path()));
  }

  ProgramRun& Now() { return *runs.back(); }
  MainForm& F() { return *Now().form; }
  RecordingPlatform& P() { return Now().platform; }

  std::string Stale() {
    std::string stale;
    std::istringstream lines(testing::StaleViews(F(), folder / "fresh.kps"));
    for (std::string line; std::getline(lines, line);) {
      const bool known = std::any_of(kKnownStaleViews.begin(), kKnownStaleViews.end(),
                                     [&](const KnownStaleView& k) { return line.starts_with(k.line); });
      if (!known) stale += line + "\n";
    }
    const std::string uncovered = testing::Uncovered(testing::ShownState(F()));
    if (!uncovered.empty()) stale += "models of a kind the snapshot does not know:\n" + uncovered;
    if (F().project.Journal().ChangedOutsideScope()) stale += "a write outside every edit scope\n";
    return stale;
  }

  void ExpectFresh(const std::string& when) {
    const std::string stale = Stale();
    EXPECT_TRUE(stale.empty()) << when << ":\n" << stale;
  }

  // What F12 published, file by file, against what publishing the saved
  // document gives; then back to the tab the author was on.
  void ExpectF12PublishesTheSavedFile(const std::string& when) {
    const int tab = F().MainPage.Index();
    testing::WriteDocument(F(), folder / "published.kps");
    auto read = ReadProjectFile(folder / "published.kps");
    ASSERT_TRUE(read.ok()) << Message(read);
    SettleReadProject(*read);
    const Project::PublishStart start = F().project.publishStart;
    auto files = BuildPublishedFiles(read->pages, read->materials, start.fromPage ? start.page : 0, {});
    const std::set<std::string> before = testing::FilesUnder(folder / "xml");
    F().Run(Command::Publish);
    if (!files.ok()) {
      // Refused alike (a start page the story no longer has), and nothing
      // was written.
      ASSERT_FALSE(P().messages.empty()) << when;
      EXPECT_EQ(P().messages.back().text, Message(files)) << when;
      EXPECT_EQ(testing::FilesUnder(folder / "xml"), before) << when;
      return;
    }
    std::set<std::string> expected;
    for (const PublishedFile& file : *files) {
      expected.insert(file.name);
      EXPECT_EQ(folder.Read("xml/" + file.name), file.bytes) << when << ": " << file.name;
    }
    EXPECT_EQ(testing::FilesUnder(folder / "xml"), expected) << when;
    ExpectFresh(when + ", published");
    const Command sheets[] = {Command::MainSheet,  Command::MaterialSheet, Command::ImportSheet,
                              Command::CheckSheet, Command::OptionSheet,   Command::OverviewSheet};
    F().Run(sheets[tab]);
  }

  static void Choose(ComboBox& combo, const std::string& text) {
    const auto& items = combo.Items();
    const auto it = std::find(items.begin(), items.end(), text);
    ASSERT_NE(it, items.end()) << "no item '" << text << "'";
    combo.UserSelect(static_cast<int>(it - items.begin()));
  }
  void Register(int kind, const std::string& file) {
    MaterialTab& m = F().materialTab;
    m.MaterialPage.UserSelect(kind);
    P().openAnswers = {folder / file};
    m.enrollMaterialButton.Click();
  }
};

struct Step {
  const char* name;
  std::function<void(ViewMirror&)> act;
  // A move may carry nothing over: it changes only where the editor stands.
  bool edits = true;
};

TEST_F(ViewMirror, EveryViewOfEveryTabEqualsAFreshOneAfterEachStep) {
  // Each step is the author's; each is undone and redone, and the session
  // goes on from its redo.
  const std::vector<Step> steps = {
      {"register a background", [](ViewMirror& m) {
         m.F().Run(Command::MaterialSheet);
         m.Register(0, "bgp/sky.jpg");
       }},
      {"register another background", [](ViewMirror& m) { m.Register(0, "bgp/room.jpg"); }},
      {"register a character", [](ViewMirror& m) { m.Register(1, "cha/alice_smile.png"); }},
      {"register a face", [](ViewMirror& m) { m.Register(1, "cha/alice_angry.png"); }},
      {"register music", [](ViewMirror& m) { m.Register(2, "bgm/tune.mp3"); }},
      {"register a sound", [](ViewMirror& m) { m.Register(3, "se/bell.mp3"); }},
      {"move a material down", [](ViewMirror& m) {
         MaterialTab& t = m.F().materialTab;
         t.MaterialPage.UserSelect(0);
         t.gridViews[0].UserSelectCell(0, 0);
         t.materialDownButton.Click();
       }},
      {"and up again", [](ViewMirror& m) {
         m.F().materialTab.gridViews[0].UserSelectCell(0, 1);
         m.F().materialTab.materialUpButton.Click();
       }},
      {"background", [](ViewMirror& m) {
         m.F().Run(Command::MainSheet);
         Choose(m.F().editor.BGPCombo, "sky.jpg");
       }},
      {"background action", [](ViewMirror& m) { m.F().editor.BGPActCombo.UserSelect(1); }},
      {"character", [](ViewMirror& m) { m.F().editor.slots[0].name.UserSelect(0); }},
      {"face", [](ViewMirror& m) { m.F().editor.slots[0].pattern.UserSelect(0); }},
      {"character action", [](ViewMirror& m) { m.F().editor.slots[0].action.UserSelect(1); }},
      {"music", [](ViewMirror& m) { Choose(m.F().editor.BGMCombo, "tune.mp3"); }},
      {"sound", [](ViewMirror& m) { m.F().editor.SECombo.UserSelect(0); }},
      {"effect", [](ViewMirror& m) { m.F().editor.EffectCombo.UserSelect(1); }},
      {"effect type", [](ViewMirror& m) { m.F().editor.effectTypeCombo.UserSelect(2); }},
      {"effect time", [](ViewMirror& m) { m.F().editor.EffectBar.UserSetPosition(30); }},
      {"stage colour", [](ViewMirror& m) {
         m.P().colorAnswers = {0x00FF00};
         m.F().editor.StageColorPanel.Click();
       }},
      {"page text", [](ViewMirror& m) { m.F().editor.MainTxt.UserSetText("hello\nworld"); }},
      {"hide the text window", [](ViewMirror& m) { m.F().Run(Command::DisplayWindow); }, false},
      {"show it again", [](ViewMirror& m) { m.F().Run(Command::DisplayWindow); }, false},
      {"next page", [](ViewMirror& m) { m.F().navigation.nextPageButton.Click(); }},
      {"text of page 2", [](ViewMirror& m) { m.F().editor.MainTxt.UserSetText("the world again"); }},
      {"next page key", [](ViewMirror& m) { m.F().Run(Command::NextPage); }},
      {"another background", [](ViewMirror& m) { Choose(m.F().editor.BGPCombo, "room.jpg"); }},
      {"publish from page 2", [](ViewMirror& m) {
         m.F().Run(Command::OptionSheet);
         OptionsTab& o = m.F().options;
         o.startCheckBox.UserToggle();
         o.startBar.UserSetPosition(2);
         m.F().Run(Command::MainSheet);
       }, false},
      {"insert page", [](ViewMirror& m) { m.F().Run(Command::InsertPage); }},
      {"previous page", [](ViewMirror& m) { m.F().navigation.previousPageButton.Click(); }, false},
      {"delete page", [](ViewMirror& m) { m.F().Run(Command::DeletePage); }},
      {"ten lines", [](ViewMirror& m) {
         m.F().Run(Command::OptionSheet);
         m.F().options.txtTypeRadio.UserSelect(1);
       }},
      {"sections", [](ViewMirror& m) {
         m.F().Run(Command::MainSheet);
         m.F().editor.MainTxt.UserSetText("one\ntwo\nthree\nfour");
         Navigation& nav = m.F().navigation;
         m.F().editor.LineButtons[1].Click();
         nav.SetButton.Click();
       }},
      {"next section", [](ViewMirror& m) { m.F().Run(Command::NextSection); }, false},
      {"split the page", [](ViewMirror& m) {
         TextBox& text = m.F().editor.MainTxt;
         text.SetFocused(true);
         text.SetSelection(text.Text().find("three"), 0);
         m.F().Run(Command::InsertPageEX);
         text.SetFocused(false);
       }},
      {"section's background", [](ViewMirror& m) { Choose(m.F().editor.BGPCombo, "sky.jpg"); }},
      {"window colour", [](ViewMirror& m) {
         m.F().Run(Command::OptionSheet);
         m.P().colorAnswers = {255};
         m.F().options.windowColorPanel.Click();
       }},
      {"transparency", [](ViewMirror& m) { m.F().options.windowAlphaBar.UserSetPosition(35); }},
      {"text speed", [](ViewMirror& m) { m.F().options.txtSpeedBar.UserSetPosition(70); }},
      {"action speed", [](ViewMirror& m) { m.F().options.actionSpeedBar.UserSetPosition(55); }},
      {"action wait", [](ViewMirror& m) { m.F().options.actionWaitBar.UserSetPosition(20); }},
      {"own window", [](ViewMirror& m) { m.F().options.optionCheckBox.UserToggle(); }},
      {"own transparency", [](ViewMirror& m) { m.F().options.windowAlphaBar.UserSetPosition(80); }},
      {"uncoloured window", [](ViewMirror& m) { m.F().options.windowCheckBox.UserToggle(); }},
      {"loading display", [](ViewMirror& m) { m.F().options.loadRadioGroup.UserSelect(1); }},
      {"apply to all pages", [](ViewMirror& m) { m.F().windowReach.applyAllButton.Click(); }},
      {"rename a material", [](ViewMirror& m) {
         m.F().Run(Command::MaterialSheet);
         MaterialTab& t = m.F().materialTab;
         t.MaterialPage.UserSelect(0);
         t.gridViews[0].UserSelectCell(0, 0);
         t.materialNameEdit.UserSetText("sea");
         t.renameMaterialButton.Click();
       }},
      {"rename a character", [](ViewMirror& m) {
         MaterialTab& t = m.F().materialTab;
         t.MaterialPage.UserSelect(1);
         t.gridViews[1].UserSelectCell(0, 0);
         t.materialNameEdit.UserSetText("bob");
         t.renameMaterialButton.Click();
       }},
      {"delete a material", [](ViewMirror& m) {
         MaterialTab& t = m.F().materialTab;
         t.MaterialPage.UserSelect(0);
         t.gridViews[0].UserSelectCell(0, 1);
         t.deleteMaterialButton.Click();
       }},
      {"delete the unused materials", [](ViewMirror& m) {
         MaterialReportView& report = m.F().materialReport;
         report.SelectUnused();
         report.deleteUnusedButton.Click();
       }},
      {"import", [](ViewMirror& m) {
         m.F().Run(Command::ImportSheet);
         ImportTab& t = m.F().importTab;
         t.ImportTxt.UserSetText("imported one\nimported two\n\nimported three");
         t.SetBreakButton.Click();
         t.importButton.Click();
       }},
      {"overview move", [](ViewMirror& m) {
         m.F().Run(Command::OverviewSheet);
         m.F().overview.Click(2);
         m.F().Run(Command::MovePageDown);
       }},
      {"overview copy and paste", [](ViewMirror& m) {
         m.F().overview.Click(1);
         m.F().Run(Command::Copy);
         m.F().Run(Command::Paste);
       }},
      {"overview duplicate", [](ViewMirror& m) { m.F().Run(Command::DuplicatePages); }},
      {"overview cut", [](ViewMirror& m) {
         m.F().overview.Click(3, PageOverview::Extend::None);
         m.F().overview.Click(4, PageOverview::Extend::Range);
         m.F().Run(Command::Cut);
       }},
      {"find and replace one", [](ViewMirror& m) {
         m.F().Run(Command::MainSheet);
         m.F().Run(Command::Replace);
         FindBar& bar = m.F().findBar;
         bar.findEdit.UserSetText("world");
         bar.replaceEdit.UserSetText("earth");
         bar.replaceButton.Click();
         bar.replaceButton.Click();
       }},
      // A marker that makes no section on the first line goes when Set
      // stores the page's points.
      {"sections of a found text", [](ViewMirror& m) {
         m.F().Run(Command::Find);
         m.F().editor.MainTxt.UserSetText("a\nb\ntarget\nd");
         Navigation& nav = m.F().navigation;
         nav.SectionReset();
         nav.Lines[0].SetVisible(true);
         nav.Lines[2].SetVisible(true);
         nav.SetButton.Click();
         FindBar& bar = m.F().findBar;
         bar.findEdit.UserSetText("target");
         bar.nextButton.Click();
       }},
      {"replace all", [](ViewMirror& m) {
         m.F().Run(Command::Replace);
         FindBar& bar = m.F().findBar;
         bar.findEdit.UserSetText("imported");
         bar.replaceEdit.UserSetText("brought");
         bar.replaceAllButton.Click();
       }},
  };

  ExpectFresh("at the start");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    History& history = F().project.Journal();
    const int before = history.UndoSteps();
    const uint64_t revision = F().project.Revision();
    step.act(*this);
    if (step.edits) EXPECT_NE(F().project.Revision(), revision) << step.name << " changed nothing";
    const int made = history.UndoSteps() - before;
    ExpectFresh(std::string(step.name) + " done");
    for (int i = 0; i < made; ++i) F().Run(Command::Undo);
    EXPECT_EQ(F().project.Revision(), revision) << step.name << " undone";
    ExpectFresh(std::string(step.name) + " undone");
    for (int i = 0; i < made; ++i) F().Run(Command::Redo);
    ExpectFresh(std::string(step.name) + " redone");
    ExpectF12PublishesTheSavedFile(std::string(step.name) + " redone");
  }

  // Saved, started anew and opened again.
  P().saveAnswers = {folder / "story.kps"};
  F().Run(Command::SaveAs);
  ExpectFresh("saved");
  F().Run(Command::New);
  ExpectFresh("new");
  ExpectF12PublishesTheSavedFile("new");
  P().openAnswers = {folder / "story.kps"};
  F().Run(Command::Open);
  ExpectFresh("opened");
  ExpectF12PublishesTheSavedFile("opened");
  F().Run(Command::Undo);
  ExpectFresh("undo right after opening");

  // Work left behind by a program that ended without saving comes back in
  // the next run.
  F().Run(Command::MainSheet);
  F().Run(Command::NextPage);
  F().editor.MainTxt.UserSetText("left behind");
  F().recovery.autosaveTimer.Tick();
  runs.push_back(std::make_unique<ProgramRun>(folder.path(), data.path()));
  ASSERT_TRUE(F().project.Unsaved()) << "the work was restored";
  ExpectFresh("recovered");
  ExpectF12PublishesTheSavedFile("recovered");
  F().Run(Command::Undo);
  ExpectFresh("undo after recovery");
}

}  // namespace
}  // namespace kestrel
