// A whole session as a user plays it on the form: registering materials,
// building pages with sections, moving around, changing options, saving,
// reopening and comparing what came back.
#include "core/editor/editor_fixture.h"
#include "core/text/files.h"

namespace kestrel {
namespace {

struct Session : testing::EditorFixture {
  void Enroll(MaterialKind kind, const std::string& file) {
    const std::string kindFolder = std::string(KindInfo(kind).key);
    folder.Write(kindFolder + "/" + file, "x");
    form.materialTab.MaterialPage.UserSelect(static_cast<int>(kind));
    platform.openAnswers = {folder / (kindFolder + "/" + file)};
    form.materialTab.enrollMaterialButton.Click();
  }
  void Type(const std::string& text) { ed.MainTxt.UserSetText(text); }
};

TEST_F(Session, BuildSaveReopen) {
  Enroll(MaterialKind::Bgp, "room.jpg");
  Enroll(MaterialKind::Bgp, "street.jpg");
  Enroll(MaterialKind::Cha, "girl.png");
  Enroll(MaterialKind::Bgm, "theme.mp3");
  ASSERT_TRUE(platform.messages.empty()) << platform.MessageTexts()[0];
  form.SetMainSheet();
  TenLines();

  // Page 1: background, music, a character, six lines, three sections.
  Choose(ed.BGPCombo, "room.jpg");
  Choose(ed.BGMCombo, "theme.mp3");
  Choose(ed.charaLeftCombo, "girl.png");
  Choose(ed.charaLeftPatternCombo, "girl.png");
  Type("one\ntwo\nthree\nfour\nfive\nsix");
  ApplyMarkers({2, 4});
  ASSERT_EQ(t.RowCount(), 4);
  EXPECT_EQ(Column(col::kSectionPoints), (std::vector<std::string>{"240", "240", "240"}));
  EXPECT_EQ(Column(col::kBgpAct), (std::vector<std::string>{FI, K, K}));
  EXPECT_EQ(Column(col::kLeftAct), (std::vector<std::string>{FI, K, K}));
  EXPECT_EQ(nav.Lines[1].Color(), kSectionEndColor);

  // Section 2: the background changes to the street.
  nav.PushRightSection();
  EXPECT_EQ(form.Row(), 2);
  Choose(ed.BGPCombo, "street.jpg");
  EXPECT_EQ(Column(col::kBgp), (std::vector<std::string>{"room.jpg", "street.jpg", "street.jpg"}));
  EXPECT_EQ(ed.BGPImage.Path(), BgpPath("street.jpg"));
  // Section 3: the girl leaves.
  nav.PushRightSection();
  Choose(ed.charaLeftActCombo, CO);
  EXPECT_TRUE(nav.FinalLine.Visible());

  // Page 2 is appended from section 3: the girl is gone, the street kept.
  nav.PushRightPage();
  EXPECT_EQ(form.Row(), 4);
  EXPECT_EQ(t.Cell(col::kBgp, 4), "street.jpg");
  EXPECT_EQ(t.Cell(col::kBgpAct, 4), K);
  EXPECT_EQ(t.Cell(col::kLeftName, 4), "");
  EXPECT_EQ(t.Cell(col::kOwnOptions, 4), "0");
  Type("page two");
  // Its own text speed stays on it.
  form.options.txtSpeedBar.UserSetPosition(60);
  nav.PushRightPage();
  Type("page three");
  EXPECT_EQ(PageCount(form), 3);

  // Back on page 1 the stage shows the room again.
  nav.jumpBar.UserSetPosition(1);
  nav.jumpButton.Click();
  EXPECT_EQ(form.Row(), 1);
  EXPECT_EQ(ed.BGPImage.Path(), BgpPath("room.jpg"));
  EXPECT_EQ(ed.charaLeftImage.Path(), ChaPath("girl.png"));
  EXPECT_EQ(ed.MainTxt.Text(), "one\ntwo\nthree\nfour\nfive\nsix");
  EXPECT_EQ(form.options.txtSpeedBar.Position(), 15);
  form.options.windowAlphaBar.UserSetPosition(40);
  EXPECT_EQ(Column(col::kWindowAlpha), (std::vector<std::string>{"40", "40", "40", "80", "80"}));
  EXPECT_EQ(Column(col::kTxtSpeed), (std::vector<std::string>{"15", "15", "15", "60", "60"}));

  const Grid before = t;
  platform.saveAnswers = {folder / "story"};
  form.Run(Command::SaveAs);
  ASSERT_EQ(form.currentFileName, folder / "story.kps");
  EXPECT_TRUE(platform.messages.empty());
  // Nothing changed since: leaving asks nothing.
  form.projectFiles.CloseExe();
  EXPECT_TRUE(platform.messages.empty());

  // Reopened in a fresh program.
  RecordingPlatform platform2;
  platform2.decodePictures = false;
  MainForm second{platform2, folder.path()};
  second.FormCreate({folder / "story.kps"});
  EXPECT_TRUE(platform2.messages.empty());
  for (int r = 1; r < before.RowCount(); ++r) {
    EXPECT_EQ(second.mainDataGrid.Row(r), before.Row(r)) << "row " << r;
  }
  EXPECT_EQ(second.mainDataGrid.RowCount(), before.RowCount());
  EXPECT_EQ(second.options.txtTypeRadio.ItemIndex(), 1);
  EXPECT_TRUE(second.navigation.SetButton.Visible());
  EXPECT_TRUE(second.navigation.nextSectionButton.Visible());
  EXPECT_EQ(second.editor.MainTxt.Geometry().height, 216);
  EXPECT_EQ(second.editor.BGPImage.Path(), BgpPath("room.jpg"));
  EXPECT_EQ(second.navigation.maxSectionLabel.Caption(), "3");
  EXPECT_EQ(second.navigation.maxPageLabel.Caption(), "3");
  EXPECT_EQ(second.options.windowAlphaBar.Position(), 40);
  EXPECT_TRUE(second.navigation.Lines[1].Visible());
  EXPECT_EQ(second.navigation.Lines[1].Color(), kSectionEndColor);
  second.projectFiles.CloseExe();
  EXPECT_TRUE(platform2.messages.empty());
}

// The switch to four lines moves the editor to row 1: the stage must show
// row 1's pictures, whatever the rows shown before it held.
TEST_F(Session, SwitchingToFourLinesShowsRowOnesPictures) {
  AddBackgrounds({"room", "street"});
  AddCharacters({{"girl", "smile", "girl.png"}, {"boy", "calm", "boy.png"}});
  TenLines();
  Choose(ed.BGPCombo, "room");
  Choose(ed.charaLeftCombo, "girl");
  Choose(ed.charaLeftPatternCombo, "smile");
  nav.PushRightPage();  // page 2 keeps the room and the girl
  Choose(ed.BGPCombo, "street");
  Choose(ed.charaLeftCombo, "boy");
  Choose(ed.charaLeftPatternCombo, "calm");
  ASSERT_EQ(ed.BGPImage.Path(), BgpPath("street.jpg"));

  form.options.txtTypeRadio.UserSelect(0);
  ASSERT_EQ(form.Row(), 1);
  EXPECT_EQ(ed.BGPCombo.Text(), "room");
  EXPECT_EQ(ed.BGPImage.Path(), BgpPath("room.jpg"));
  EXPECT_EQ(ed.charaLeftImage.Path(), ChaPath("girl.png"));
}

}  // namespace
}  // namespace kestrel
