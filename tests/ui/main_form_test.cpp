// Start-up, reset, New, the tab switches and the command-line rule.
#include <gtest/gtest.h>

#include <set>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "support/shown_state.h"
#include "support/temp_folder.h"

namespace kestrel {
namespace {

struct Fixture : ::testing::Test {
  testing::TempFolder folder;
  RecordingPlatform platform;
  MainForm form{platform, folder.path()};
  Fixture() { folder.MakeProgramFolders(); }
};

using StartUp = Fixture;

TEST_F(StartUp, NewProjectState) {
  form.FormCreate({});
  const Grid& t = form.mainDataGrid;
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_EQ(form.Row(), 1);
  EXPECT_EQ(form.PageTop(), 1);
  EXPECT_EQ(form.currentFileName, "");
  const std::vector<std::pair<int, const char*>> row1 = {
      {col::kPage, "1"},         {col::kSection, "1"},       {col::kSectionCount, "1"},
      {col::kPageCount, "1"},    {col::kSectionPoints, "0"}, {col::kEffectBar, "0"},
      {col::kEffectColor, "0"},  {col::kStageColor, "0"},    {col::kWindowColor, "16777215"},
      {col::kWindowAlpha, "80"}, {col::kTxtSpeed, "15"},     {col::kActionSpeed, "30"},
      {col::kActionWait, "50"}};
  for (int c = 0; c < col::kPageColumns; ++c) {
    std::string expected;
    for (const auto& [column, value] : row1) {
      if (column == c) expected = value;
    }
    EXPECT_EQ(t.Cell(c, 1), expected) << "column " << c;
  }
  EXPECT_EQ(t.Cell(col::kTxtType, 0), "0");
  EXPECT_EQ(t.Cell(col::kLoadCheck, 0), "0");
  EXPECT_EQ(t.Cell(col::kWindowCheck, 0), "");
  EXPECT_EQ(form.navigation.jumpBar.Max(), 1);
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(StartUp, CommandLineRule) {
  struct Case {
    std::vector<std::string> args;
    bool opens;
  };
  const Case cases[] = {
      {{}, false},
      {{"story.kps"}, true},
      {{"old.kpw"}, true},
      {{"story.KPS"}, false},
      {{"story.kps", "other.kps"}, false},
      {{"notes.txt"}, false},
      {{"story.kps.bak"}, false},
  };
  for (const auto& c : cases) {
    RecordingPlatform p;
    MainForm f(p, folder.path());
    f.FormCreate(c.args);
    EXPECT_EQ(f.projectFiles.OpenKPWDataDialogFileName, c.opens ? c.args[0] : "")
        << (c.args.empty() ? "(none)" : c.args[0]);
    if (!c.opens) EXPECT_TRUE(p.messages.empty());
  }
}

using NewProject = Fixture;

// Without unsaved work New asks nothing.
TEST_F(NewProject, AsksOnlyWhenWorkWouldBeLost) {
  form.FormCreate({});
  form.currentFileName = "/x/story.kps";
  form.Run(Command::New);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(form.currentFileName, "");
  form.editor.MainTxt.UserSetText("typed");
  platform.messageAnswers = {MessageAnswer::Cancel};
  form.Run(Command::New);
  EXPECT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 1), "typed");
}

TEST_F(NewProject, CancelChangesNothingOkResets) {
  form.FormCreate({});
  form.project.EditPage().SetRowCount(5);
  form.project.EditPage().SetCell(col::kText, 1, "text");
  form.project.EditMaterials().BGPMaterialGrid.SetRowCount(3);
  form.project.EditMaterials().BGPMaterialGrid.SetCell(0, 0, "sky");
  form.importTab.ImportTxt.SetText("import me");
  form.currentFileName = "/x/story.kps";
  form.options.txtSpeedBar.SetPosition(42);

  platform.messageAnswers = {MessageAnswer::Cancel};
  form.Run(Command::New);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(
      platform.messages[0].text.rfind("編集中のデータは失われますが、よろしいですか？\r\n", 0), 0u);
  EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
  EXPECT_EQ(platform.messages[0].buttons, MessageButtons::OkCancel);
  EXPECT_EQ(form.mainDataGrid.RowCount(), 5);
  EXPECT_EQ(form.currentFileName, "/x/story.kps");

  platform.messageAnswers = {MessageAnswer::Ok};
  form.Run(Command::New);
  EXPECT_EQ(form.mainDataGrid.RowCount(), 2);
  EXPECT_EQ(form.mainDataGrid.Cell(col::kText, 1), "");
  EXPECT_EQ(form.BGPMaterialGrid.RowCount(), 1);
  EXPECT_EQ(form.BGPMaterialGrid.Cell(0, 0), "");
  EXPECT_EQ(form.importTab.ImportTxt.Text(), "");
  EXPECT_EQ(form.importTab.importBreaks.size(), 1u);
  EXPECT_EQ(form.currentFileName, "");
  // A fresh start's option values, whatever the controls showed before.
  EXPECT_EQ(form.mainDataGrid.Cell(col::kTxtSpeed, 1), "15");
  EXPECT_EQ(form.mainDataGrid.Cell(col::kActionWait, 1), "50");
}

// New after a 10-line project with options of its own gives exactly what a
// fresh start gives, in the tables, the option controls and what publishing
// writes.
TEST_F(NewProject, GivesTheStateOfAFreshStart) {
  form.FormCreate({});
  OptionsTab& o = form.options;
  o.txtTypeRadio.UserSelect(1);
  o.loadRadioGroup.UserSelect(1);
  o.windowCheckBox.UserToggle();
  o.windowAlphaBar.UserSetPosition(35);
  o.txtSpeedBar.UserSetPosition(70);
  platform.colorAnswers = {255};
  o.windowColorPanel.Click();
  form.Run(Command::New);

  testing::TempFolder otherFolder;
  otherFolder.MakeProgramFolders();
  RecordingPlatform otherPlatform;
  MainForm fresh(otherPlatform, otherFolder.path());
  fresh.FormCreate({});
  const auto sameTable = [](const Grid& a, const Grid& b, const char* name) {
    ASSERT_EQ(a.RowCount(), b.RowCount()) << name;
    for (int r = 0; r < a.RowCount(); ++r) EXPECT_EQ(a.Row(r), b.Row(r)) << name << " row " << r;
  };
  sameTable(form.mainDataGrid, fresh.mainDataGrid, "page table");
  for (MaterialKind kind : kMaterialKinds) {
    sameTable(form.materials.Of(kind), fresh.materials.Of(kind), "material list");
  }
  EXPECT_EQ(testing::Differences(testing::ShownState(form), testing::ShownState(fresh)), "");
  EXPECT_EQ(form.WindowTitle(), fresh.WindowTitle());

  form.Run(Command::Publish);
  fresh.Run(Command::Publish);
  EXPECT_EQ(folder.Read("xml/data.xml"), otherFolder.Read("xml/data.xml"));
}

using Tabs = Fixture;

TEST_F(Tabs, SwitchesDriveThePreviewAndTheImportTimer) {
  form.FormCreate({});
  form.Run(Command::CheckSheet);
  EXPECT_EQ(form.MainPage.Index(), kCheckSheet);
  EXPECT_EQ(platform.web.Current(), folder.path() + "kpw.html");
  form.Run(Command::ImportSheet);
  EXPECT_EQ(form.MainPage.Index(), kImportSheet);
  EXPECT_EQ(platform.web.Current(), "about:blank");
  EXPECT_TRUE(form.importTab.importTimer.Enabled());
  form.MainPage.UserSelect(kCheckSheet);
  EXPECT_EQ(platform.web.Current(), folder.path() + "kpw.html");
  EXPECT_FALSE(form.importTab.importTimer.Enabled());
  const size_t before = platform.web.navigations.size();
  form.Run(Command::CheckSheet);  // loads the page afresh
  EXPECT_EQ(platform.web.navigations.size(), before + 1);
  for (Command c : {Command::MainSheet, Command::MaterialSheet, Command::OptionSheet}) {
    form.Run(Command::CheckSheet);
    form.Run(c);
    EXPECT_EQ(platform.web.Current(), "about:blank");
  }
  EXPECT_EQ(form.MainPage.Index(), kOptionSheet);
}

// On the preview tab the player page gets the keys it uses; the editor's
// tab, publish and file keys keep working there. Every other tab keeps the
// whole key map.
TEST_F(Tabs, PreviewLeavesThePlayersKeysToThePage) {
  form.FormCreate({});
  const std::set<Command> kept = {
      Command::Open,      Command::New,           Command::Save,        Command::SaveAs,
      Command::Exit,      Command::Publish,       Command::PublishFromCurrentPage,
      Command::MainSheet, Command::MaterialSheet, Command::ImportSheet, Command::CheckSheet,
      Command::OptionSheet, Command::OverviewSheet, Command::NextSection,
      Command::PreviousSection};
  for (int tab :
       {kMainSheet, kMaterialSheet, kImportSheet, kCheckSheet, kOptionSheet, kOverviewSheet}) {
    form.MainPage.UserSelect(tab);
    for (const KeyBinding& binding : KeyMap()) {
      const bool takes = tab != kCheckSheet || kept.count(binding.command) > 0;
      EXPECT_EQ(form.KeyMapTakes(binding.command), takes) << tab << " " << binding.key;
    }
  }
  form.Run(Command::CheckSheet);
  EXPECT_FALSE(form.KeyMapTakes(Command::DisplayWindow)) << "Ctrl+Backspace hides the player's window";
  EXPECT_FALSE(form.KeyMapTakes(Command::SectionPointShortCut)) << "Ctrl+Enter advances the player";
  form.Run(Command::MainSheet);
  EXPECT_TRUE(form.KeyMapTakes(Command::DisplayWindow));
}

TEST(KeyMap, BindsEveryCommandKeyOnce) {
  std::set<std::string_view> keys;
  for (const auto& binding : KeyMap()) EXPECT_TRUE(keys.insert(binding.key).second) << binding.key;
  for (const char* key : {"Ctrl+O",
                          "Ctrl+N",
                          "Ctrl+S",
                          "Ctrl+W",
                          "Ctrl+Q",
                          "Ctrl+Ins",
                          "Ctrl+Del",
                          "Ctrl+Backspace",
                          "F12",
                          "Shift+F12",
                          "F1",
                          "F5",
                          "Ctrl+Right",
                          "Alt+Left",
                          "Shift+Return",
                          "Shift+Enter",
                          "Ctrl+Return",
                          "Ctrl+Enter",
                          "Alt+Return",
                          "Ctrl+Shift+Ins",
                          "Ctrl+Shift+Return",
                          "Ctrl+Z",
                          "Ctrl+Y",
                          "Ctrl+Shift+Z"}) {
    EXPECT_TRUE(keys.count(key)) << key;
  }
  std::vector<std::string_view> menu;
  for (const auto& item : MenuBarItems()) menu.push_back(item.caption);
  EXPECT_EQ(menu, (std::vector<std::string_view>{"開く(&O)", "新規作成(&N)", "上書き保存(&S)",
                                                 "名前をつけて保存(&W)", "以前の版を開く(&R)",
                                                 "サンプルを開く(&E)", "終了(&Q)"}));
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// A picture that cannot be shown leaves a placeholder with its name and is
// told once in the status bar, never in a box that stops the author.
TEST_F(Fixture, MissingOrUnsafePictureShowsAPlaceholderAndTellsTheStatusBarOnce) {
  form.FormCreate({});
  ImageBox& box = form.editor.BGPImage;
  box.SetPicture(std::make_shared<const Picture>(), "/old.png");
  form.ShowMaterialPicture(box, MaterialKind::Bgp, "missing.jpg");
  EXPECT_EQ(box.Image(), nullptr);
  EXPECT_EQ(box.MissingFile(), "missing.jpg");
  EXPECT_TRUE(platform.messages.empty());
  ASSERT_EQ(platform.statusMessages.size(), 1u);
  EXPECT_NE(platform.Status().find(folder / "bgp/missing.jpg"), std::string::npos);
  form.ShowMaterialPicture(box, MaterialKind::Bgp, "missing.jpg");  // shown again: told once
  EXPECT_EQ(platform.statusMessages.size(), 1u);

  const size_t opened = platform.loadedPictures.size();
  form.ShowMaterialPicture(box, MaterialKind::Bgp, "../secret.png");
  EXPECT_EQ(platform.loadedPictures.size(), opened);  // never opened
  EXPECT_EQ(box.MissingFile(), "secret.png");
  EXPECT_EQ(platform.statusMessages.size(), 2u);
  EXPECT_TRUE(platform.messages.empty());

  form.ShowMaterialPicture(box, MaterialKind::Bgp, "");  // no picture chosen: a clear box
  EXPECT_EQ(box.MissingFile(), "");
}

TEST_F(Fixture, TextCp932CannotHoldIsRefusedWhereItEnters) {
  form.FormCreate({});
  TextBox& name = form.materialTab.materialNameEdit;
  name.UserSetText("ok\u00A5");
  EXPECT_EQ(name.Text(), "ok\\");  // normalised once
  name.UserSetText("絵文字😀");
  EXPECT_EQ(name.Text(), "ok\\");
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find("😀"), std::string::npos);
}

}  // namespace
}  // namespace kestrel
