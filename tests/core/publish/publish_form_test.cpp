// The publish command through the form: the five files, the aliases and
// their clean-up, the progress bar, the preview and the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "app/messages.h"
#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "support/tables.h"
#include "support/temp_folder.h"
#include "core/text/files.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

const char* const kXmlFiles[] = {"bgp.xml", "bgm.xml", "cha.xml", "se.xml", "data.xml"};

class PublishForm : public ::testing::Test {
 public:
  PublishForm() : form(platform, folder.path()) {
    folder.MakeProgramFolders();
    folder.Write("kpw.html", "<html></html>");
    form.FormCreate({});
    PublishBarWatch = form.publisher.PublishBar.Subscribe(
        [this] { barPositions.push_back(form.publisher.PublishBar.Position()); });
  }

  void AddChara(const std::string& name, const std::string& pattern, const std::string& file) {
    testing::AppendListRow(form.project.EditMaterials().charaMaterialGrid, {name, pattern, file});
  }
  void ShowTwice(int row, const std::string& name, const std::string& pattern) {
    Grid& t = form.project.EditPage();
    for (int column : {col::kLeftName, col::kRightName}) {
      t.SetCell(column, row, name);
      t.SetCell(column + 1, row, pattern);
      t.SetCell(column + 2, row, "カットイン");
    }
  }
  std::string Xml(const std::string& name) const { return folder.Read("xml/" + name); }
  void WriteOldFiles() const {
    for (const char* name : kXmlFiles) folder.Write(std::string("xml/") + name, "old");
  }

  testing::TempFolder folder;
  RecordingPlatform platform;
  MainForm form;
  std::vector<int> barPositions;
  int PublishBarWatch = 0;
  std::optional<ScopedDiskSpace> disk;
};

TEST_F(PublishForm, NewProjectPublishesAndShowsThePreview) {
  const Grid before = form.mainDataGrid;
  platform.web.navigations.clear();
  const Status status = form.publisher.Publish();
  ASSERT_TRUE(status.ok()) << Message(status);
  EXPECT_TRUE(platform.messages.empty());
  for (const char* name : {"bgp.xml", "bgm.xml", "cha.xml", "se.xml"}) {
    EXPECT_EQ(Xml(name), "<data cnt=\"0\" />") << name;
  }
  EXPECT_EQ(
      Xml("data.xml"),
      "<data materialCount=\"0\"loadCheck=\"0\"txtType=\"0\"windowCheck=\"\"dataCount=\"1\" />"
      "\r\n<data p=\"\"pa=\"\"m=\"\"ma=\"\"se=\"\"e=\"\"ep=\"\"et=\"\"eb=\"0\"ec=\"0x000000\""
      "cl=\"\"cla=\"\"cc=\"\"cca=\"\"cr=\"\"cra=\"\"sc=\"0x000000\"cs=\"1\"ms=\"1\"cp=\"1\""
      "sp=\"0\"wc=\"0xFFFFFF\"wa=\"80\"ts=\"15\"as=\"30\"aw=\"50\" tl=\"0\" />\r\n");
  EXPECT_EQ(barPositions, (std::vector<int>{100, 0}));
  // The page is told which publish it plays, so no place of another one
  // is offered.
  ASSERT_EQ(platform.web.navigations.size(), 1u);
  EXPECT_EQ(platform.web.navigations[0].rfind(folder / "kpw.html?publish=", 0), 0u);
  EXPECT_EQ(platform.web.navigations[0].find("start"), std::string::npos);
  EXPECT_EQ(form.MainPage.Index(), kCheckSheet);
  EXPECT_EQ(form.mainDataGrid, before);
  for (const auto& entry : std::filesystem::directory_iterator(folder / "xml")) {
    EXPECT_EQ(entry.path().extension(), ".xml") << entry.path();  // no temporary left
  }
}

// The preview plays the story under the title the export would give it:
// the one given for this project, else its name; an unsaved one is 無題.
TEST_F(PublishForm, ThePreviewIsTitledAsTheExportedGame) {
  const auto titleShown = [&] {
    EXPECT_TRUE(form.publisher.Publish().ok());
    const std::string& shown = platform.web.Current();
    const size_t at = shown.find("&title=");
    return at == std::string::npos ? std::string("(none)") : shown.substr(at + 7);
  };
  EXPECT_EQ(titleShown(), "%E7%84%A1%E9%A1%8C");  // 無題
  form.currentFileName = folder / "雨の町.kps";
  EXPECT_EQ(titleShown(), "%E9%9B%A8%E3%81%AE%E7%94%BA");
  form.publisher.exportTitle = "A&B=C";
  form.publisher.exportTitleProject = form.currentFileName;
  EXPECT_EQ(titleShown(), "A%26B%3DC");
  form.currentFileName = folder / "other.kps";
  EXPECT_EQ(titleShown(), "other") << "given for another project";
  ASSERT_TRUE(form.publisher.PublishFromCurrentPage().ok());
  EXPECT_NE(platform.web.Current().find("&start=1&title=other"), std::string::npos);
}

TEST_F(PublishForm, AMissingPlayerPageIsReportedAndThePreviewStillPointsAtIt) {
  std::filesystem::remove(folder / "kpw.html");
  ASSERT_TRUE(form.publisher.Publish().ok());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
  EXPECT_NE(platform.messages[0].text.find(folder / "kpw.html"), std::string::npos);
  EXPECT_EQ(platform.web.Current().rfind(folder / "kpw.html?publish=", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(folder / "xml/data.xml"));
}

TEST_F(PublishForm, KeyButtonAndCommandAllPublish) {
  form.Run(Command::Publish);
  EXPECT_EQ(form.MainPage.Index(), kCheckSheet);
  std::filesystem::remove(folder / "xml/data.xml");
  form.publisher.PublishBtn.Click();
  EXPECT_TRUE(std::filesystem::exists(folder / "xml/data.xml"));
  EXPECT_EQ(form.publisher.PublishBtn.Caption(), "Kestrel生成");
}

TEST_F(PublishForm, DoubledCharacterGetsAliasRowsForOneRun) {
  AddChara("A", "smile", "a1.png");
  ShowTwice(1, "A", "smile");
  const Grid chara = form.charaMaterialGrid;
  const Grid page = form.mainDataGrid;
  ASSERT_TRUE(form.publisher.Publish().ok());
  EXPECT_EQ(
      Xml("cha.xml"),
      "<data cha=\"a1.png\"cnt=\"3\" />\r\n<data cha=\"a1.png\" />\r\n<data cha=\"a1.png\" />\r\n");
  const std::string data = Xml("data.xml");
  EXPECT_NE(data.find("materialCount=\"3\""), std::string::npos);
  EXPECT_NE(data.find("cl=\"cha1\"cla=\"3\"cc=\"\"cca=\"\"cr=\"cha2\"cra=\"3\""), std::string::npos)
      << data;
  EXPECT_EQ(form.charaMaterialGrid, chara);
  EXPECT_EQ(form.mainDataGrid, page);

  // Publishing again gives the same files.
  std::vector<std::string> first;
  for (const char* name : kXmlFiles) first.push_back(Xml(name));
  ASSERT_TRUE(form.publisher.Publish().ok());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(Xml(kXmlFiles[i]), first[i]) << kXmlFiles[i];
}

TEST_F(PublishForm, TheProjectsOptionsAndTheStartPageAreUsed) {
  Grid& t = form.project.EditPage();
  t.SetRowCount(4);
  for (int row : {2, 3}) {
    t.CopyRow(1, row);
    t.SetCell(col::kPage, row, std::to_string(row));
  }
  t.SetCell(col::kPageCount, 1, "3");
  t.SetCell(col::kText, 3, "1\\n2\\n3\\n4\\n5\\n6");
  t.SetCell(col::kBgpAct, 3, "フェードイン");
  t.SetCell(col::kTxtType, 0, "1");
  t.SetCell(col::kLoadCheck, 0, "1");
  form.project.publishStart = {true, 3};
  ASSERT_TRUE(form.publisher.Publish().ok());
  const std::string data = Xml("data.xml");
  EXPECT_NE(data.find("loadCheck=\"1\""), std::string::npos);
  EXPECT_NE(data.find("dataCount=\"2\""), std::string::npos);
  EXPECT_NE(data.find("<data p=\"\"pa=\"3\"m=\"\"ma=\"\"se=\"\"e=\"6\""), std::string::npos);
  EXPECT_NE(data.find("t6=\"6\"tl=\"6\" />"), std::string::npos);

  // Start page 1 publishes the whole scenario.
  form.project.publishStart.page = 1;
  ASSERT_TRUE(form.publisher.Publish().ok());
  EXPECT_NE(Xml("data.xml").find("dataCount=\"3\""), std::string::npos);
}

TEST_F(PublishForm, ShiftF12PublishesFromTheShownPageAndLeavesTheOptionAlone) {
  form.project.EditPage() = testing::NewProjectPages(4);
  for (int row = 1; row <= 4; ++row) {
    form.project.EditPage().SetCell(col::kText, row, "page " + std::to_string(row));
  }
  Project::PublishStart& start = form.project.publishStart;
  const auto fromOption = [&](int page) {
    start.fromPage = page > 0;
    if (page > 0) start.page = page;
    EXPECT_TRUE(form.publisher.Publish().ok());
    return Xml("data.xml");
  };
  const std::string whole = fromOption(0), fromThree = fromOption(3);
  ASSERT_NE(whole, fromThree);

  const struct {
    const char* what;
    int shownRow;
    bool ticked;
    int position;
    const std::string& expected;
    const char* status;
  } cases[] = {
      {"page 3, option off", 3, false, 1, fromThree, "2 ページ"},
      {"page 3, option on at page 2", 3, true, 2, fromThree, "2 ページ"},
      {"page 1, option on at page 4", 1, true, 4, whole, "4 ページ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start = {c.ticked, c.position};
    form.project.SetCursor(AtPageTop(c.shownRow));
    form.MainPage.SetIndex(kMainSheet);
    platform.web.navigations.clear();
    const Grid before = form.mainDataGrid;

    form.Run(Command::PublishFromCurrentPage);
    EXPECT_EQ(Xml("data.xml"), c.expected);
    EXPECT_EQ(start.fromPage, c.ticked);
    EXPECT_EQ(start.page, c.position);
    EXPECT_EQ(form.mainDataGrid, before);
    EXPECT_EQ(form.Row(), c.shownRow);
    EXPECT_EQ(form.MainPage.Index(), kCheckSheet);
    // Straight to the page: the player starts at once, on a publish of its own.
    const std::string shown = platform.web.Current();
    EXPECT_EQ(shown.rfind(folder / "kpw.html?publish=", 0), 0u) << shown;
    EXPECT_NE(shown.find("&start=1"), std::string::npos) << shown;
    EXPECT_NE(platform.Status().find(c.status), std::string::npos) << platform.Status();
    const std::string from = c.expected == whole ? "" : "（ページ 3 から）";
    EXPECT_EQ(form.publisher.previewLabel.Caption(), "動作確認: 無題" + from);
    if (!from.empty()) EXPECT_NE(platform.Status().find(from), std::string::npos) << platform.Status();
  }
  EXPECT_TRUE(platform.messages.empty());
}

struct Failure {
  const char* what;
  std::function<void(PublishForm&)> arrange;
  std::string messagePart;
};

TEST_F(PublishForm, FailuresAreShownAndLeaveTheProjectAsItWas) {
  const Failure failures[] = {
      {"missing xml folder", [](PublishForm& p) { std::filesystem::remove_all(p.folder / "xml"); },
       "xml フォルダ"},
      {"colour that is not a number",
       [](PublishForm& p) { p.form.project.EditPage().SetCell(col::kStageColor, 1, "red"); },
       "'red' は数値ではありません"},
      {"text Shift-JIS cannot hold",
       [](PublishForm& p) { p.form.project.EditPage().SetCell(col::kText, 1, "smile \U0001F600"); },
       "「\U0001F600」は Shift-JIS で書き出せない文字のため、xml/data.xml を作成できません。"},
      {"colour that is not a number, after text Shift-JIS cannot hold",
       [](PublishForm& p) {
         p.form.project.EditPage().SetCell(col::kText, 1, "smile \U0001F600");
         p.form.project.EditPage().SetCell(col::kStageColor, 1, "red");
       },
       "'red' は数値ではありません"},
      {"a background no list holds",
       [](PublishForm& p) { p.form.project.EditPage().SetCell(col::kBgp, 1, "森"); },
       "背景画「森」（ページ 1）"},
      {"start page that does not exist",
       [](PublishForm& p) {
         p.form.project.publishStart = {true, 9};
       },
       "指定ページ 9 がありません"},
      {"data.xml cannot be replaced",
       [](PublishForm& p) {
         std::filesystem::remove(p.folder / "xml/data.xml");
         std::filesystem::create_directories(p.folder / "xml/data.xml/inside");
       },
       "data.xml"},
      {"disk full while data.xml is written",
       [](PublishForm& p) {
         // The disk holds all of the new set but its last byte.
         ASSERT_TRUE(p.form.publisher.Publish().ok());
         size_t size = 0;
         for (const char* name : kXmlFiles) size += p.Xml(name).size();
         p.WriteOldFiles();
         p.disk.emplace(size - 1);
       },
       "data.xml"},
  };
  AddChara("A", "smile", "a1.png");
  ShowTwice(1, "A", "smile");
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.what);
    std::filesystem::create_directories(folder / "xml");
    WriteOldFiles();
    failure.arrange(*this);
    const Grid page = form.mainDataGrid;
    const Grid chara = form.charaMaterialGrid;
    platform.messages.clear();
    platform.web.navigations.clear();
    form.MainPage.SetIndex(kMainSheet);

    const Status status = form.publisher.Publish();
    EXPECT_FALSE(status.ok());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, Message(status));
    EXPECT_NE(Message(status).find(failure.messagePart), std::string::npos) << Message(status);
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(platform.web.navigations.empty());
    EXPECT_EQ(form.MainPage.Index(), kMainSheet);
    EXPECT_EQ(form.publisher.PublishBar.Position(), 0);
    EXPECT_EQ(form.mainDataGrid, page);
    EXPECT_EQ(form.charaMaterialGrid, chara);
      if (std::filesystem::exists(folder / "xml")) {
      for (const char* name : kXmlFiles) {
        if (!std::filesystem::is_directory(folder / ("xml/" + std::string(name)))) {
          EXPECT_EQ(Xml(name), "old") << name;
        }
      }
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "xml"),
                              std::filesystem::directory_iterator()),
                5)
          << "temporary files left";
    }

    // Put things right for the next case.
    disk.reset();
    form.project.EditPage().SetCell(col::kStageColor, 1, "0");
    form.project.EditPage().SetCell(col::kText, 1, "");
    form.project.EditPage().SetCell(col::kBgp, 1, "");
    form.project.publishStart.fromPage = false;
    std::filesystem::remove_all(folder / "xml");
  }
}

TEST_F(PublishForm, PreviewFollowsTheActiveTab) {
  const std::string page = folder / "kpw.html";
  const struct {
    const char* what;
    std::function<void(MainForm&)> move;
    int tab;
    std::string shown;
  } moves[] = {
      {"preview tab chosen", [](MainForm& f) { f.MainPage.UserSelect(kCheckSheet); }, kCheckSheet,
       page},
      {"material tab chosen", [](MainForm& f) { f.MainPage.UserSelect(kMaterialSheet); },
       kMaterialSheet, "about:blank"},
      {"F4", [](MainForm& f) { f.Run(Command::CheckSheet); }, kCheckSheet, page},
      {"F1", [](MainForm& f) { f.Run(Command::MainSheet); }, kMainSheet, "about:blank"},
      {"F4 again", [](MainForm& f) { f.Run(Command::CheckSheet); }, kCheckSheet, page},
      {"F2", [](MainForm& f) { f.Run(Command::MaterialSheet); }, kMaterialSheet, "about:blank"},
      {"F3", [](MainForm& f) { f.Run(Command::ImportSheet); }, kImportSheet, "about:blank"},
      {"F5", [](MainForm& f) { f.Run(Command::OptionSheet); }, kOptionSheet, "about:blank"},
      {"import tab chosen", [](MainForm& f) { f.MainPage.UserSelect(kImportSheet); }, kImportSheet,
       "about:blank"},
      {"options tab chosen", [](MainForm& f) { f.MainPage.UserSelect(kOptionSheet); }, kOptionSheet,
       "about:blank"},
      {"main tab chosen", [](MainForm& f) { f.MainPage.UserSelect(kMainSheet); }, kMainSheet,
       "about:blank"},
  };
  for (const auto& m : moves) {
    platform.web.navigations.clear();
    m.move(form);
    EXPECT_EQ(form.MainPage.Index(), m.tab) << m.what;
    // Every arrival loads the page afresh; every departure unloads it.
    EXPECT_EQ(platform.web.navigations, std::vector<std::string>{m.shown}) << m.what;
  }
}

}  // namespace
}  // namespace kestrel
