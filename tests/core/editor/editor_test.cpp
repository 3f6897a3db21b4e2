// The main editing tab: loading a row into the controls, the stage memory,
// the effect controls, the change handlers and the stage preview controls.
#include "core/editor/editor_fixture.h"

namespace kestrel {
namespace {

using testing::EditorFixture;

struct EditorTest : EditorFixture {
  EditorTest() {
    AddBackgrounds({"A", "B", "C"});
    AddMusic({"tune"});
    AddCharacters({{"X", "smile", "x1.png"},
                   {"X", "cry", "x2.png"},
                   {"AB", "", "ab.png"},
                   {"A", "B", "a_b.png"}});
  }
  size_t Loads() const { return platform.loadedPictures.size(); }
};

TEST_F(EditorTest, LoadsEveryControlFromTheCurrentRow) {
  t.SetRowCount(3);
  const int r = 2;
  t.CopyRow(1, r);
  t.SetCell(col::kPage, r, "2");
  t.SetCell(col::kSection, r, "1");
  t.SetCell(col::kSectionCount, r, "1");
  t.SetCell(col::kSectionPoints, r, "0");
  t.SetCell(col::kBgp, r, "B");
  t.SetCell(col::kBgpAct, r, K);
  t.SetCell(col::kBgm, r, "tune");
  t.SetCell(col::kBgmAct, r, CO);
  t.SetCell(col::kSe, r, "not registered");
  t.SetCell(col::kLeftName, r, "X");
  t.SetCell(col::kLeftPattern, r, "cry");
  t.SetCell(col::kLeftAct, r, FI);
  t.SetCell(col::kRightName, r, "X");
  t.SetCell(col::kRightPattern, r, "smile");
  t.SetCell(col::kRightAct, r, K);
  t.SetCell(col::kStageColor, r, "65280");
  t.SetCell(col::kEffectKind, r, "カーテン");
  t.SetCell(col::kEffectPattern, r, "アウト");
  t.SetCell(col::kEffectType, r, " ← ");
  t.SetCell(col::kEffectBar, r, "25");
  t.SetCell(col::kEffectColor, r, "16711680");
  t.SetCell(col::kText, r, "one\\ntwo");
  t.SetCell(col::kPageCount, 1, "2");
  form.project.SetCursor(AtPageTop(r));
  ed.SetMainDataToEdit();

  EXPECT_EQ(ed.BGPCombo.Text(), "B");
  EXPECT_EQ(ed.BGPActCombo.Text(), K);
  EXPECT_EQ(ed.BGPImage.Path(), BgpPath("B.jpg"));
  EXPECT_EQ(ed.BGMCombo.Text(), "tune");
  EXPECT_EQ(ed.BGMActCombo.Text(), CO);
  EXPECT_EQ(ed.SECombo.ItemIndex(), -1);  // a name the list lacks selects nothing
  EXPECT_EQ(ed.charaLeftCombo.Items(), (std::vector<std::string>{"X", "AB", "A", ""}));
  EXPECT_EQ(ed.charaLeftPatternCombo.Items(), (std::vector<std::string>{"smile", "cry"}));
  EXPECT_EQ(ed.charaLeftPatternCombo.Text(), "cry");
  EXPECT_EQ(ed.charaLeftActCombo.Text(), FI);
  EXPECT_EQ(ed.charaLeftImage.Path(), ChaPath("x2.png"));
  EXPECT_EQ(ed.charaRightImage.Path(), ChaPath("x1.png"));
  EXPECT_EQ(ed.charaRightActCombo.Text(), K);
  // An empty slot offers the one empty pattern of the trailing row.
  EXPECT_EQ(ed.charaCenterPatternCombo.Items(), (std::vector<std::string>{""}));
  EXPECT_EQ(ed.charaCenterImage.Path(), "");
  EXPECT_EQ(ed.StageColorPanel.Color(), 65280);
  EXPECT_EQ(ed.StagePanel.Color(), 65280);
  EXPECT_EQ(ed.EffectCombo.Text(), "カーテン");
  EXPECT_EQ(ed.effectPatternCombo.Text(), "アウト");
  EXPECT_EQ(ed.effectTypeCombo.Text(), " ← ");
  EXPECT_EQ(ed.EffectBar.Position(), 25);
  EXPECT_TRUE(ed.EffectBar.Enabled());
  EXPECT_EQ(ed.EffectLabel.Caption(), "2.5秒間");
  EXPECT_EQ(ed.effectColorPanel.Color(), 16711680);
  EXPECT_EQ(ed.MainTxt.Text(), "one\ntwo");
  EXPECT_EQ(nav.currentPageLabel.Caption(), "2");
  EXPECT_EQ(nav.maxPageLabel.Caption(), "2");
  EXPECT_EQ(nav.jumpBar.Max(), 2);
  // Loading wrote nothing back that differs.
  EXPECT_EQ(t.Cell(col::kText, r), "one\\ntwo");
  EXPECT_EQ(t.Cell(col::kSe, r), "not registered");
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(EditorTest, TypedLineBreaksAreStoredAsBackslashN) {
  t.SetCell(col::kText, 1, "one\\ntwo");
  ed.SetMainDataToEdit();
  ed.MainTxt.UserSetText(ed.MainTxt.Text() + "\nthree");
  EXPECT_EQ(t.Cell(col::kText, 1), "one\\ntwo\\nthree");
  ed.MainTxt.UserSetText("a\r\nb");
  EXPECT_EQ(t.Cell(col::kText, 1), "a\\nb");
}

TEST_F(EditorTest, BackslashNIsRemovedWithOneWarning) {
  struct Case {
    std::string typed, kept;
  };
  const Case cases[] = {
      {"ab\\n", "ab"},
      {"x\\ny\\nz\\n", "xyz"},
      // A pair that forms once the inner one has gone goes as well.
      {"a\\\\nn", "a"},
      // A yen sign is a backslash in Shift-JIS.
      {"a¥nb", "ab"},
  };
  for (const auto& c : cases) {
    platform.messages.clear();
    ed.MainTxt.UserSetText(c.typed);
    EXPECT_EQ(ed.MainTxt.Text(), c.kept) << c.typed;
    EXPECT_EQ(t.Cell(col::kText, 1), c.kept) << c.typed;
    ASSERT_EQ(platform.messages.size(), 1u) << c.typed;
    EXPECT_EQ(platform.messages[0].text, "\\n は使用できません");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
  }
  platform.messages.clear();
  ed.MainTxt.UserSetText("a\\b n");
  EXPECT_TRUE(platform.messages.empty());
}

// The warning waits until the box is done with the input: on a desktop the
// text edit is still inside its key press while the handler runs.
TEST_F(EditorTest, TheStoredBreakWarningComesAfterTheInput) {
  platform.holdDeferred = true;
  bool boxBusy = true;
  platform.onMessage = [&](const RecordedMessage&) { boxBusy = ed.MainTxt.InUserInput(); };
  ed.MainTxt.UserSetText("ab\\n");
  EXPECT_EQ(ed.MainTxt.Text(), "ab");
  EXPECT_EQ(t.Cell(col::kText, 1), "ab");
  EXPECT_TRUE(platform.messages.empty()) << "not from inside the box's edit";
  platform.RunDeferred();
  EXPECT_EQ(platform.MessageTexts(), std::vector<std::string>{"\\n は使用できません"});
  EXPECT_FALSE(boxBusy);
}

TEST_F(EditorTest, StageMemoryReloadsOnlyChangedPictures) {
  t.SetCell(col::kBgp, 1, "A");
  t.SetCell(col::kBgpAct, 1, FI);
  ed.SetMainDataToEdit();
  EXPECT_EQ(ed.BGPImage.Path(), BgpPath("A.jpg"));
  nav.PushRightPage();  // appended, keeps A
  EXPECT_EQ(t.Cell(col::kBgp, 2), "A");
  const size_t before = Loads();
  nav.PushLeftPage();
  nav.PushRightPage();
  EXPECT_EQ(Loads(), before) << "A to A reloads nothing";
  EXPECT_EQ(ed.BGPImage.Path(), BgpPath("A.jpg"));
  t.SetCell(col::kBgp, 1, "");
  t.SetCell(col::kBgpAct, 1, "");
  nav.PushLeftPage();
  EXPECT_EQ(ed.BGPImage.Path(), "") << "an empty background clears the picture";
  nav.PushRightPage();
  EXPECT_EQ(ed.BGPImage.Path(), BgpPath("A.jpg"));
}

TEST_F(EditorTest, CharacterKeyIsNameFollowedByPattern) {
  t.SetCell(col::kLeftName, 1, "A");
  t.SetCell(col::kLeftPattern, 1, "B");
  t.SetCell(col::kLeftAct, 1, FI);
  ed.SetMainDataToEdit();
  // The key AB finds the first row whose name and pattern make AB.
  EXPECT_EQ(ed.charaLeftImage.Path(), ChaPath("ab.png"));
  nav.PushRightPage();
  t.SetCell(col::kLeftName, 2, "AB");
  t.SetCell(col::kLeftPattern, 2, "");
  const size_t before = Loads();
  nav.PushLeftPage();
  nav.PushRightPage();
  EXPECT_EQ(ed.charaLeftCombo.Text(), "AB");
  EXPECT_EQ(Loads(), before) << "the key AB is the same on both rows";
  EXPECT_EQ(ed.charaLeftImage.Path(), ChaPath("ab.png"));
}

TEST_F(EditorTest, EffectKindTable) {
  struct Case {
    int position;
    std::vector<std::string> types;
    bool typeEnabled, patternEnabled, barEnabled, colourShown;
  };
  const std::vector<std::string> arrows = {" ↑ ", " ↓ ", " → ", " ← ", ""};
  const Case cases[] = {
      {0, {}, false, true, true, true},
      {1, arrows, true, true, true, false},
      {2, {" 縦 ", " 横 ", "縦横", ""}, true, true, true, false},
      {3, arrows, true, true, true, true},
      {4, {" 縦 ", " 横 ", ""}, true, false, true, false},
      {5, arrows, true, true, true, true},
      {6, {}, false, false, true, false},
      {7, {}, false, false, false, false},
  };
  for (const auto& c : cases) {
    ed.effectColorPanel.SetColor(255);
    ed.effectPatternCombo.SetItemIndex(0);
    ed.effectTypeCombo.SetItems({"stale"});
    ed.effectTypeCombo.SetItemIndex(0);
    ed.EffectBar.SetPosition(40);
    ed.EffectCombo.SetItemIndex(c.position);
    ed.ChangeEffectCombos();
    EXPECT_EQ(ed.effectTypeCombo.Items(), c.types) << c.position;
    EXPECT_EQ(ed.effectTypeCombo.ItemIndex(), -1) << c.position;
    EXPECT_EQ(ed.effectTypeCombo.Enabled(), c.typeEnabled) << c.position;
    EXPECT_EQ(ed.effectPatternCombo.Enabled(), c.patternEnabled) << c.position;
    EXPECT_EQ(ed.effectPatternCombo.ItemIndex(), c.patternEnabled ? 0 : -1) << c.position;
    EXPECT_EQ(ed.effectPatternCombo.Items(), (std::vector<std::string>{"イン", "アウト"}));
    EXPECT_EQ(ed.EffectBar.Enabled(), c.barEnabled) << c.position;
    EXPECT_EQ(ed.EffectBar.Position(), c.position == 7 ? 0 : 40) << c.position;
    EXPECT_EQ(ed.effectColorPanel.Visible(), c.colourShown) << c.position;
    EXPECT_EQ(ed.effectColorPanel.Color(), c.colourShown ? 255 : 0) << c.position;
  }
  // No selection: only the type items go.
  ed.EffectCombo.SetItemIndex(3);
  ed.ChangeEffectCombos();
  ed.effectColorPanel.SetColor(255);
  ed.EffectCombo.SetItemIndex(-1);
  ed.ChangeEffectCombos();
  EXPECT_TRUE(ed.effectTypeCombo.Items().empty());
  EXPECT_TRUE(ed.effectTypeCombo.Enabled());
  EXPECT_TRUE(ed.effectColorPanel.Visible());
  EXPECT_EQ(ed.effectColorPanel.Color(), 255);
}

TEST_F(EditorTest, LoadingAnEmptyEffectKindWithADuration) {
  // Showing the row writes nothing, wherever the bar stood: the disabled
  // bar ends at the row's 30, which stays.
  for (int before : {20, 0}) {
    ed.EffectBar.SetPosition(before);
    t.SetCell(col::kEffectBar, 1, "30");
    const uint64_t revision = form.project.Revision();
    ed.SetMainDataToEffect();
    EXPECT_EQ(t.Cell(col::kEffectBar, 1), "30") << before;
    EXPECT_EQ(form.project.Revision(), revision) << before;
    EXPECT_EQ(ed.EffectBar.Position(), 30) << before;
    EXPECT_FALSE(ed.EffectBar.Enabled()) << before;
  }
}

TEST_F(EditorTest, EffectChoicesWriteTheRow) {
  ASSERT_EQ(ed.EffectBar.Position(), 0);
  Choose(ed.EffectCombo, "シェイク");
  EXPECT_EQ(ed.EffectBar.Position(), 10);
  EXPECT_EQ(ed.EffectLabel.Caption(), "1秒間");
  EXPECT_EQ(t.Cell(col::kEffectKind, 1), "シェイク");
  EXPECT_EQ(t.Cell(col::kEffectBar, 1), "10");
  Choose(ed.effectTypeCombo, " 横 ");
  EXPECT_EQ(t.Cell(col::kEffectType, 1), " 横 ");
  ed.EffectBar.UserSetPosition(35);
  EXPECT_EQ(ed.EffectLabel.Caption(), "3.5秒間");
  EXPECT_EQ(t.Cell(col::kEffectBar, 1), "35");
  Choose(ed.EffectCombo, "フェード");
  EXPECT_EQ(ed.EffectBar.Position(), 35) << "a set duration stays";
  Choose(ed.effectPatternCombo, "アウト");
  EXPECT_EQ(t.Cell(col::kEffectPattern, 1), "アウト");
  EXPECT_EQ(t.Cell(col::kEffectType, 1), "");
  ChooseLast(ed.EffectCombo);
  EXPECT_EQ(t.Cell(col::kEffectKind, 1), "");
  EXPECT_EQ(t.Cell(col::kEffectPattern, 1), "");
  EXPECT_EQ(t.Cell(col::kEffectBar, 1), "0");
  EXPECT_EQ(ed.EffectLabel.Caption(), "なし");
  Choose(ed.EffectCombo, "ウェイト");
  EXPECT_TRUE(ed.effectTypeCombo.Items().empty());
  EXPECT_FALSE(ed.effectTypeCombo.Enabled());
  EXPECT_FALSE(ed.effectColorPanel.Visible());
  EXPECT_EQ(t.Cell(col::kEffectBar, 1), "10");
}

TEST_F(EditorTest, ProgramSelectionRunsNoHandler) {
  ed.BGPCombo.SelectText("B");
  ed.EffectCombo.SelectText("シェイク");
  ed.charaLeftCombo.SelectText("X");
  EXPECT_EQ(t.Cell(col::kBgp, 1), "");
  EXPECT_EQ(t.Cell(col::kEffectKind, 1), "");
  EXPECT_EQ(t.Cell(col::kLeftName, 1), "");
  EXPECT_EQ(ed.BGPImage.Path(), "");
}

// Rows 1 .. 5 with these backgrounds and actions, shown on row `current`.
struct CarryTest : EditorTest {
  void Rows(const std::vector<std::pair<std::string, std::string>>& rows, int current = 1) {
    t.SetRowCount(static_cast<int>(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      t.SetCell(col::kPage, r, std::to_string(r));
      t.SetCell(col::kSection, r, "1");
      t.SetCell(col::kSectionCount, r, "1");
      t.SetCell(col::kSectionPoints, r, "0");
      t.SetCell(col::kBgp, r, rows[i].first);
      t.SetCell(col::kBgpAct, r, rows[i].second);
      t.SetCell(col::kBgm, r, rows[i].first.empty() ? "" : "tune");
      t.SetCell(col::kBgmAct, r, rows[i].second);
    }
    t.SetCell(col::kPageCount, 1, std::to_string(rows.size()));
    form.project.SetCursor(AtPageTop(current));
    ed.SetMainDataToEdit();
  }
};

TEST_F(CarryTest, ChoosingABackgroundRenamesTheRunAndEntersIt) {
  Rows({{"A", FI}, {"A", K}, {"A", K}, {"A", K}, {"B", FI}});
  Choose(ed.BGPCombo, "C");
  EXPECT_EQ(Column(col::kBgp), (std::vector<std::string>{"C", "C", "C", "C", "B"}));
  EXPECT_EQ(Column(col::kBgpAct), (std::vector<std::string>{FI, K, K, K, FI}));
  EXPECT_EQ(ed.BGPImage.Path(), BgpPath("C.jpg"));
  EXPECT_EQ(ed.BGPActCombo.Text(), FI);

  Rows({{"A", FI}, {"A", K}, {"B", K}, {"A", K}});
  Choose(ed.BGPCombo, "C");
  EXPECT_EQ(Column(col::kBgp), (std::vector<std::string>{"C", "C", "B", "A"}));

  // A choice on a keeping row starts a new run.
  Rows({{"A", FI}, {"A", K}, {"A", K}}, 2);
  Choose(ed.BGPCombo, "B");
  EXPECT_EQ(Column(col::kBgp), (std::vector<std::string>{"A", "B", "B"}));
  EXPECT_EQ(Column(col::kBgpAct), (std::vector<std::string>{FI, FI, K}));

  // The empty last item empties the action and the picture.
  ChooseLast(ed.BGPCombo);
  EXPECT_EQ(Column(col::kBgp), (std::vector<std::string>{"A", "", ""}));
  EXPECT_EQ(Column(col::kBgpAct), (std::vector<std::string>{FI, "", K}));
  EXPECT_EQ(ed.BGPActCombo.ItemIndex(), -1);
  EXPECT_EQ(ed.BGPImage.Path(), "");
}

TEST_F(CarryTest, ChoosingMusicWorksTheSameWithoutAPicture) {
  Rows({{"A", FI}, {"A", K}, {"A", K}});
  AddMusic({"other"});
  Choose(ed.BGMCombo, "other");
  EXPECT_EQ(Column(col::kBgm), (std::vector<std::string>{"other", "other", "other"}));
  EXPECT_EQ(t.Cell(col::kBgmAct, 1), FI);
  ChooseLast(ed.BGMCombo);
  EXPECT_EQ(Column(col::kBgm), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(t.Cell(col::kBgmAct, 1), "");
  EXPECT_EQ(ed.BGPImage.Path(), BgpPath("A.jpg"));
}

TEST_F(CarryTest, LeavingActionsClearTheFollowingRows) {
  Rows({{"A", FI}, {"A", K}, {"A", K}, {"A", K}, {"B", FI}}, 2);
  Choose(ed.BGPActCombo, CO);
  EXPECT_EQ(Column(col::kBgp), (std::vector<std::string>{"A", "A", "", "", "B"}));
  EXPECT_EQ(Column(col::kBgpAct), (std::vector<std::string>{FI, CO, "", "", FI}));
  Choose(ed.BGMActCombo, FO);
  EXPECT_EQ(Column(col::kBgm), (std::vector<std::string>{"tune", "tune", "", "", "tune"}));

  // On the last row no other row changes.
  Rows({{"A", FI}, {"A", K}}, 2);
  Choose(ed.BGPActCombo, FO);
  EXPECT_EQ(Column(col::kBgp), (std::vector<std::string>{"A", "A"}));
  EXPECT_EQ(t.Cell(col::kBgpAct, 2), FO);
}

TEST_F(CarryTest, CharacterNameThenPattern) {
  Rows({{"A", FI}, {"A", K}, {"A", K}, {"A", K}});
  for (int r = 1; r <= 4; ++r) {
    t.SetCell(col::kLeftName, r, "X");
    t.SetCell(col::kLeftPattern, r, "smile");
    t.SetCell(col::kLeftAct, r, r == 1 ? FI : (r == 4 ? CI : K));
  }
  ed.SetMainDataToEdit();
  ASSERT_EQ(ed.charaLeftImage.Path(), ChaPath("x1.png"));

  // A name empties this row's pattern and action only. AB's one pattern
  // is the empty one: the stage shows its picture, as it shows the row
  // when it comes back to it.
  Choose(ed.charaLeftCombo, "AB");
  EXPECT_EQ(t.Cell(col::kLeftName, 1), "AB");
  EXPECT_EQ(t.Cell(col::kLeftPattern, 1), "");
  EXPECT_EQ(t.Cell(col::kLeftAct, 1), "");
  EXPECT_EQ(ed.charaLeftImage.Path(), ChaPath("ab.png"));
  EXPECT_EQ(ed.charaLeftPatternCombo.Items(), (std::vector<std::string>{""}));
  EXPECT_EQ(ed.charaLeftPatternCombo.ItemIndex(), 0) << "the empty pattern is selected";
  EXPECT_EQ(Column(col::kLeftName), (std::vector<std::string>{"AB", "X", "X", "X"}));

  Choose(ed.charaLeftCombo, "X");
  EXPECT_EQ(ed.charaLeftPatternCombo.Items(), (std::vector<std::string>{"smile", "cry"}));
  EXPECT_EQ(ed.charaLeftPatternCombo.ItemIndex(), -1);
  Choose(ed.charaLeftPatternCombo, "cry");
  EXPECT_EQ(Column(col::kLeftPattern), (std::vector<std::string>{"cry", "cry", "cry", "smile"}));
  EXPECT_EQ(t.Cell(col::kLeftAct, 1), FI);
  EXPECT_EQ(ed.charaLeftActCombo.Text(), FI);
  EXPECT_EQ(ed.charaLeftImage.Path(), ChaPath("x2.png"));

  // The empty pattern goes into the run too, and empties this row's action.
  Choose(ed.charaLeftCombo, "AB");
  Choose(ed.charaLeftPatternCombo, "");
  EXPECT_EQ(Column(col::kLeftName), (std::vector<std::string>{"AB", "AB", "AB", "X"}));
  EXPECT_EQ(Column(col::kLeftPattern), (std::vector<std::string>{"", "", "", "smile"}));
  EXPECT_EQ(t.Cell(col::kLeftAct, 1), "");
  EXPECT_EQ(ed.charaLeftImage.Path(), ChaPath("ab.png"));

  // A leaving action empties the slot up to the entering row.
  Choose(ed.charaLeftCombo, "X");
  Choose(ed.charaLeftPatternCombo, "smile");
  Choose(ed.charaLeftActCombo, CO);
  EXPECT_EQ(Column(col::kLeftName), (std::vector<std::string>{"X", "", "", "X"}));
  EXPECT_EQ(Column(col::kLeftAct), (std::vector<std::string>{CO, "", "", CI}));
}

TEST_F(CarryTest, ChangeNextCombosContinuesTheShownTracks) {
  Rows({{"A", FI}, {"", ""}, {"", ""}});
  t.SetCell(col::kBgpAct, 2, " ");
  t.SetCell(col::kCenterName, 1, "X");
  t.SetCell(col::kCenterPattern, 1, "cry");
  t.SetCell(col::kCenterAct, 1, K);
  t.SetCell(col::kRightName, 1, "X");
  t.SetCell(col::kRightPattern, 1, "smile");
  t.SetCell(col::kRightAct, 1, FO);
  ed.SetMainDataToEdit();
  ed.ChangeNextCombos();
  EXPECT_EQ(t.Cell(col::kBgp, 2), "A");
  EXPECT_EQ(t.Cell(col::kBgpAct, 2), K);
  EXPECT_EQ(t.Cell(col::kBgm, 2), "tune");
  EXPECT_EQ(t.Cell(col::kCenterName, 2), "X");
  EXPECT_EQ(t.Cell(col::kCenterPattern, 2), "cry");
  EXPECT_EQ(t.Cell(col::kCenterAct, 2), K);
  EXPECT_EQ(t.Cell(col::kRightName, 2), "");
  EXPECT_EQ(t.Cell(col::kRightAct, 2), "");
  EXPECT_EQ(t.Cell(col::kBgp, 3), "") << "only the next row";

  // A set action on the next row is kept.
  Rows({{"A", FI}, {"", CO}});
  ed.ChangeNextCombos();
  EXPECT_EQ(t.Cell(col::kBgp, 2), "");
  EXPECT_EQ(t.Cell(col::kBgpAct, 2), CO);
  // On the last row of the table nothing happens.
  Rows({{"A", FI}}, 1);
  const Grid before = t;
  ed.ChangeNextCombos();
  EXPECT_EQ(t, before);
}

TEST_F(EditorTest, SoundEffectIsANameOnly) {
  AddSoundEffects({"bang"});
  Choose(ed.SECombo, "bang");
  EXPECT_EQ(t.Cell(col::kSe, 1), "bang");
  EXPECT_TRUE(platform.loadedPictures.empty());
}

TEST_F(EditorTest, ColourSwatchesUseTheSharedDialogAndItsSlots) {
  OptionsTab& o = form.options;
  platform.colorAnswers = {255};
  ed.StageColorPanel.Click();
  EXPECT_EQ(t.Cell(col::kStageColor, 1), "255");
  EXPECT_EQ(ed.StagePanel.Color(), 255);
  EXPECT_EQ(form.ColorDialog.customColors[0], "ColorA=0000FF");

  platform.colorAnswers = {0x123456};
  ed.effectColorPanel.Click();
  EXPECT_EQ(t.Cell(col::kEffectColor, 1), std::to_string(0x123456));
  EXPECT_EQ(form.ColorDialog.customColors[1], "ColorB=123456");
  EXPECT_EQ(form.ColorDialog.customColors[0], "ColorA=0000FF");
  EXPECT_EQ(platform.colorRequests.back()[0], "ColorA=0000FF") << "the slots are shown";

  // Cancelled: no colour changes, the cell is rewritten with the swatch's.
  t.SetCell(col::kStageColor, 1, "7");
  platform.colorAnswers = {std::nullopt};
  ed.StageColorPanel.Click();
  EXPECT_EQ(t.Cell(col::kStageColor, 1), "255");
  EXPECT_EQ(form.ColorDialog.customColors[0], "ColorA=0000FF");
  // The dialog opens on the colour of the swatch it was opened from.
  EXPECT_EQ(platform.colorStarts, (std::vector<int>{0, 0, 255}));
  o.windowColorPanel.Click();
  EXPECT_EQ(platform.colorStarts.back(), 16777215);
}

TEST_F(EditorTest, DisplayWindowHidesAndShowsTheTextWindow) {
  TenLines();
  t.SetCell(col::kSectionPoints, 1, "20");
  t.SetCell(col::kSectionCount, 1, "2");
  ed.SetMainDataToEdit();
  nav.ShowSectionEndMarker();
  ASSERT_TRUE(nav.Lines[1].Visible());
  form.Run(Command::DisplayWindow);
  EXPECT_FALSE(ed.MainTxt.Visible());
  EXPECT_FALSE(nav.SetButton.Visible());
  EXPECT_FALSE(nav.FinalLine.Visible());
  EXPECT_FALSE(nav.Lines[1].Visible());
  for (const auto& b : ed.LineButtons) EXPECT_FALSE(b.Visible());
  form.Run(Command::DisplayWindow);
  EXPECT_TRUE(ed.MainTxt.Visible());
  EXPECT_TRUE(nav.SetButton.Visible());
  // The end of the section as a load shows it: marker 2 ends it, in its
  // colour, so the final line stays hidden.
  EXPECT_FALSE(nav.FinalLine.Visible());
  EXPECT_EQ(nav.Lines[1].Color(), kSectionEndColor);
  EXPECT_TRUE(nav.Lines[1].Visible()) << "the row's markers come back";
  for (const auto& b : ed.LineButtons) EXPECT_TRUE(b.Visible());

  // In the four-line layout the box is 90 high and nothing happens.
  ed.MainTxt.SetGeometry({37, 385, 573, 90});
  const bool shown = nav.SetButton.Visible();
  form.Run(Command::DisplayWindow);
  EXPECT_EQ(nav.SetButton.Visible(), shown);
  EXPECT_TRUE(ed.MainTxt.Visible());
}

TEST_F(EditorTest, LineButtonsToggleMarkersWithoutWriting) {
  TenLines();  // the line buttons and markers belong to the ten-line text
  ed.LineButtons[2].Click();
  EXPECT_TRUE(nav.Lines[2].Visible());
  ed.LineButtons[2].Click();
  EXPECT_FALSE(nav.Lines[2].Visible());
  ed.LineButtons[4].Click();
  EXPECT_EQ(t.Cell(col::kSectionPoints, 1), "0");
  // A load shows the stored markers again.
  ed.SetMainDataToEdit();
  EXPECT_FALSE(nav.Lines[4].Visible());
}

}  // namespace
}  // namespace kestrel
