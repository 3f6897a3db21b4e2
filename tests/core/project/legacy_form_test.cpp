// Opening legacy projects through the form: Open and the command line, the
// option defaults, and refused files that leave the project as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "app/recording_platform.h"
#include "core/project/legacy_sample.h"
#include "core/scenario/row_helpers.h"
#include "core/text/sjis.h"
#include "core/text/system_calls.h"
#include "support/form_fixture.h"
#include "ui/main_model.h"

namespace kestrel {
namespace {

const std::string kLegacyFixtures = std::string(KESTREL_FIXTURES) + "/legacy/";

struct LegacyOpen : testing::FormFixture {
  // The sample's pictures are not in the folder; the editor shows them
  // without decoding.
  LegacyOpen() : FormFixture(/*decodePictures=*/false) {}
  // The work in hand counts as saved: the question before replacing it is
  // not the subject here.
  void Open(const std::string& path) {
    form.project.MarkSaved();
    platform.openAnswers.push_back(path);
    form.projectFiles.OpenClick();
  }
  // A project worth keeping: a material, a second page, a file name.
  void MakeProject() {
    AppendMaterial(MaterialKind::Bgp, form.project.EditMaterials().BGPMaterialGrid, "keep.jpg");
    form.materialTab.RefillAllChoices();
    form.project.EditPage().SetRowCount(3);
    form.project.EditPage().CopyRow(1, 2);
    form.project.EditPage().SetCell(col::kPage, 2, "2");
    form.project.EditPage().SetCell(col::kPageCount, 1, "2");
    form.project.EditPage().SetCell(col::kText, 2, "残す");
    form.project.SetCursor(AtPageTop(2));
    form.currentFileName = "/somewhere/story.kps";
  }
};

TEST_F(LegacyOpen, OpensTheSampleIn4LineMode) {
  Open(kLegacyFixtures + "sample.kpw");
  EXPECT_TRUE(platform.messages.empty()) << platform.messages[0].text;
  const Grid expected = testing::LegacySamplePages();
  const Grid& t = form.mainDataGrid;
  ASSERT_EQ(t.RowCount(), expected.RowCount());
  for (int r = 0; r < t.RowCount(); ++r) {
    for (int c = 0; c < col::kPageColumns; ++c) {
      EXPECT_EQ(t.Cell(c, r), expected.Cell(c, r)) << "row " << r << " column " << c;
    }
  }
  EXPECT_EQ(form.materials, testing::LegacySampleMaterials());
  EXPECT_EQ(form.options.txtTypeRadio.ItemIndex(), 0);
  EXPECT_EQ(form.Row(), 1);
  EXPECT_EQ(form.PageTop(), 1);
  EXPECT_EQ(form.currentFileName,
            Utf8FromPath(PathFromUtf8(kLegacyFixtures + "sample.kpw").lexically_normal()));
  EXPECT_EQ(form.editor.BGPCombo.Items(), (std::vector<std::string>{"教室", "廊下", ""}));
  EXPECT_EQ(form.editor.BGMCombo.Items(), (std::vector<std::string>{"朝", ""}));
  EXPECT_EQ(form.editor.SECombo.Items(), (std::vector<std::string>{"ベル", ""}));
  EXPECT_EQ(form.MainPage.Index(), kMainSheet);
}

TEST_F(LegacyOpen, LeavesA10LineProjectWithoutAskingAboutSections) {
  // A 10-line project whose page has two sections: the project is reset
  // before the switch to 4 lines, so there is nothing to ask about.
  form.options.txtTypeRadio.UserSelect(1);
  Grid& t = form.project.EditPage();
  t.SetRowCount(3);
  t.CopyRow(1, 2);
  t.SetCell(col::kSection, 2, "2");
  t.SetCell(col::kSectionCount, 1, "2");
  t.SetCell(col::kSectionCount, 2, "2");
  platform.messages.clear();
  Open(kLegacyFixtures + "sample.kpw");
  EXPECT_TRUE(platform.messages.empty()) << platform.messages[0].text;
  EXPECT_EQ(form.options.txtTypeRadio.ItemIndex(), 0);
  EXPECT_EQ(form.mainDataGrid, testing::LegacySamplePages());
}

TEST_F(LegacyOpen, CommandLineOpensALegacyFile) {
  testing::TempFolder other;
  other.MakeProgramFolders();
  RecordingPlatform quiet;
  quiet.decodePictures = false;
  MainForm started{quiet, other.path()};
  started.FormCreate({kLegacyFixtures + "sample.kpw"});
  EXPECT_TRUE(quiet.messages.empty());
  EXPECT_EQ(started.materials, testing::LegacySampleMaterials());
  EXPECT_EQ(started.mainDataGrid.RowCount(), 4);
  EXPECT_EQ(started.mainDataGrid.Cell(col::kText, 3), "\\nおわり");
}

TEST_F(LegacyOpen, ReplacesTheProjectThatWasOpen) {
  MakeProject();
  Open(kLegacyFixtures + "sample.kpw");
  EXPECT_EQ(form.materials, testing::LegacySampleMaterials());
  EXPECT_EQ(form.mainDataGrid, testing::LegacySamplePages());
}

// Needs a FIFO, which Windows has not: left out of the Windows build.
#ifndef _WIN32
TEST_F(LegacyOpen, RefusedFilesLeaveTheProjectAsItWas) {
  folder.Write("bad_bytes.kpw", "0,,0,,,0,,0,,1\r\n\x81\x20\r\n");
  folder.Write("empty.kpw", "");
  // Neither a FIFO without a writer nor an endless device is read.
  ASSERT_EQ(::mkfifo((folder / "pipe.kpw").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder / "zero.kpw");
  struct Case {
    std::string path, reason;
  };
  const Case cases[] = {
      {kLegacyFixtures + "bad_wait.kpw", "2ページ目のウェイト: '1.5秒' は数値ではありません"},
      {folder / "bad_bytes.kpw", "Shift-JIS のテキストではありません"},
      {folder / "empty.kpw", "1行目の背景画の数が空欄です"},
      {folder / "missing.kpw", "ファイルを開けません"},
      {folder / "pipe.kpw", "通常のファイルではない"},
      {folder / "zero.kpw", "通常のファイルではない"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    MakeProject();
    const Grid pages = form.mainDataGrid;
    const MaterialLists materials = form.materials;
    const auto bgpItems = form.editor.BGPCombo.Items();
    platform.messages.clear();

    Open(c.path);
    ASSERT_EQ(platform.messages.size(), 1u);
    const RecordedMessage& shown = platform.messages[0];
    EXPECT_EQ(shown.text.rfind("このファイルは読み込めません\r\n", 0), 0u) << shown.text;
    EXPECT_NE(shown.text.find(c.reason), std::string::npos) << shown.text;
    EXPECT_EQ(shown.icon, MessageIcon::Error);
    EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    EXPECT_EQ(form.mainDataGrid, pages);
    EXPECT_EQ(form.materials, materials);
    EXPECT_EQ(form.editor.BGPCombo.Items(), bgpItems);
    EXPECT_EQ(form.currentFileName, "/somewhere/story.kps");
    EXPECT_EQ(form.Row(), 2);

    // The command line reports the refusal to its caller as well.
    EXPECT_FALSE(form.projectFiles.OpenNamedProject(c.path).ok());
    EXPECT_EQ(form.mainDataGrid, pages);
    EXPECT_EQ(form.currentFileName, "/somewhere/story.kps");
    ClearAllRows(form.project.EditMaterials().BGPMaterialGrid);
  }
}
#endif  // !_WIN32

}  // namespace
}  // namespace kestrel
