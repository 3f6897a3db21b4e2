// The options tab on the form: spreading, own settings, showing stored
// options, the text-type switch and the tab refresh.
#include <gtest/gtest.h>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "core/scenario/page_operations_fixture.h"
#include "core/scenario/row_helpers.h"
#include "core/scenario/sections.h"
#include "core/text/numbers.h"
#include "support/form_fixture.h"

namespace kestrel {
namespace {

using testing::PageTable;
using testing::SectionColumn;
using Strings = std::vector<std::string>;

struct OptionsFixture : testing::FormFixture {
  OptionsTab& options = form.options;
  // One-section pages with the given own-options flags.
  void LoadFlags(const Strings& flags) {
    form.project.EditPage() = PageTable(std::vector<int>(flags.size(), 1));
    form.project.EditPage().SetCell(col::kTxtType, 0, "0");
    for (size_t i = 0; i < flags.size(); ++i) {
      form.project.EditPage().SetCell(col::kOwnOptions, static_cast<int>(i) + 1, flags[i]);
    }
  }
  void Show(int row) {
    form.project.SetCursor({row, row});
    options.SetMainDataToOption();
  }
  Strings Column(int column) const { return SectionColumn(form.mainDataGrid, column); }
};

// Start-up shows row 1 in the editor, so the bars show its values; only the
// action wait differs from the form's default (0) there: row 1 holds 50.
TEST_F(OptionsFixture, ControlsCarryTheirCaptionsRangesAndDefaults) {
  EXPECT_EQ(options.txtTypeRadio.Caption(), "文章表示タイプ");
  EXPECT_EQ(options.txtTypeRadio.Items(), (Strings{"4行", "10行"}));
  EXPECT_EQ(options.loadRadioGroup.Caption(), "ロード時の％表示");
  EXPECT_EQ(options.loadRadioGroup.Items(), (Strings{"有", "無"}));
  EXPECT_EQ(options.windowCheckBox.Caption(), "着色しない");
  EXPECT_EQ(options.startCheckBox.Caption(), "指定ページからKestrel生成");
  struct Bar {
    const TrackBar& bar;
    int min, max, position, step;
  };
  for (const Bar& b :
       {Bar{options.windowAlphaBar, 0, 100, 80, 5}, Bar{options.txtSpeedBar, 0, 100, 15, 5},
        Bar{options.actionSpeedBar, 30, 80, 30, 5}, Bar{options.actionWaitBar, 0, 100, 50, 5},
        Bar{options.startBar, 1, 1, 1, 10}}) {
    EXPECT_EQ(b.bar.Min(), b.min);
    EXPECT_EQ(b.bar.Max(), b.max);
    EXPECT_EQ(b.bar.Position(), b.position);
    EXPECT_EQ(b.bar.PageStep(), b.step);
  }
  EXPECT_EQ(options.windowColorPanel.Color(), 16777215);
}

TEST_F(OptionsFixture, StartUpLaysTheEditorOutForFourLines) {
  EXPECT_EQ(options.txtTypeRadio.ItemIndex(), 0);
  EXPECT_EQ(form.editor.MainTxt.Geometry(), (Rect{37, 385, 573, 90}));
  EXPECT_TRUE(form.editor.MainTxt.Visible());
  EXPECT_TRUE(form.navigation.FinalLine.Visible());
  EXPECT_FALSE(form.navigation.SectionSlashLabel.Visible());
  EXPECT_FALSE(form.navigation.nextSectionButton.Visible());
  EXPECT_FALSE(form.navigation.previousSectionButton.Visible());
  EXPECT_FALSE(options.actionWaitGroupBox.Visible());
  EXPECT_EQ(options.optionCheckBox.Caption(), "現在のページを別指定");
}

TEST_F(OptionsFixture, ChangesOnASharedRowSpreadToSharedRowsAndOwnRowsKeepTheirs) {
  LoadFlags({"", "1", "0", ""});
  form.project.SetCursor({1, form.PageTop()});
  options.windowAlphaBar.UserSetPosition(40);
  options.txtSpeedBar.UserSetPosition(10);
  options.actionSpeedBar.UserSetPosition(55);
  options.actionWaitBar.UserSetPosition(70);
  EXPECT_EQ(Column(col::kWindowAlpha), (Strings{"40", "80", "80", "40"}));
  EXPECT_EQ(Column(col::kTxtSpeed), (Strings{"10", "30", "30", "10"}));
  EXPECT_EQ(Column(col::kActionSpeed), (Strings{"55", "30", "30", "55"}));
  EXPECT_EQ(Column(col::kActionWait), (Strings{"70", "50", "50", "70"}));

  // On an own row and on an appended page's row a change stays in the row.
  form.project.SetCursor({2, form.PageTop()});
  options.windowAlphaBar.UserSetPosition(20);
  form.project.SetCursor({3, form.PageTop()});
  options.windowAlphaBar.UserSetPosition(30);
  EXPECT_EQ(Column(col::kWindowAlpha), (Strings{"40", "20", "30", "40"}));
}

TEST_F(OptionsFixture, AnAppendedPageHoldsZeroAndKeepsItsValuesLikeAnOwnRow) {
  // Page 1 has its own transparency; stepping past it appends page 2.
  options.optionCheckBox.UserToggle();
  options.windowAlphaBar.UserSetPosition(40);
  form.Run(Command::NextPage);
  ASSERT_EQ(form.Row(), 2);
  EXPECT_EQ(Column(col::kOwnOptions), (Strings{"1", "0"}));
  EXPECT_EQ(Column(col::kWindowAlpha), (Strings{"40", "40"}));
  EXPECT_FALSE(options.optionCheckBox.Checked());

  // A change on the appended page stays in it; page 3, appended from it, is
  // a copy that again keeps its own values.
  options.windowAlphaBar.UserSetPosition(60);
  form.Run(Command::NextPage);
  EXPECT_EQ(Column(col::kOwnOptions), (Strings{"1", "0", "0"}));
  EXPECT_EQ(Column(col::kWindowAlpha), (Strings{"40", "60", "60"}));
  options.windowAlphaBar.UserSetPosition(70);
  EXPECT_EQ(Column(col::kWindowAlpha), (Strings{"40", "60", "70"}));
}

TEST_F(OptionsFixture, WindowColourTakesTheDialogsChoiceAndSpreads) {
  LoadFlags({"", "1", ""});
  form.project.SetCursor({3, form.PageTop()});
  form.ColorDialog.customColors[0] = "ColorA=000000";
  platform.colorAnswers.push_back(255);
  options.windowColorPanel.Click();
  EXPECT_EQ(options.windowColorPanel.Color(), 255);
  EXPECT_EQ(form.ColorDialog.customColors[2], "ColorC=0000FF");
  EXPECT_EQ(form.ColorDialog.customColors[0], "ColorA=000000");
  EXPECT_EQ(Column(col::kWindowColor), (Strings{"255", "16777215", "255"}));

  // Cancelled: the colour stays and the cell is written again with it.
  form.project.SetCursor({2, form.PageTop()});
  options.windowColorPanel.Click();
  EXPECT_EQ(options.windowColorPanel.Color(), 255);
  EXPECT_EQ(Column(col::kWindowColor), (Strings{"255", "255", "255"}));
  EXPECT_EQ(platform.colorRequests.size(), 2u);
}

TEST_F(OptionsFixture, OwnSettingsKeepTheirValuesAndUntickingTakesTheSharedOnesAgain) {
  LoadFlags({"", "", ""});
  Show(2);
  options.optionCheckBox.UserToggle();
  EXPECT_EQ(Column(col::kOwnOptions), (Strings{"", "1", ""}));
  options.txtSpeedBar.UserSetPosition(5);
  options.actionWaitBar.UserSetPosition(90);
  EXPECT_EQ(Column(col::kTxtSpeed), (Strings{"30", "5", "30"}));
  EXPECT_EQ(Column(col::kActionWait), (Strings{"50", "90", "50"}));

  options.optionCheckBox.UserToggle();
  EXPECT_EQ(form.Row(), 2);
  EXPECT_EQ(Column(col::kOwnOptions), (Strings{"", "", ""}));
  EXPECT_EQ(Column(col::kTxtSpeed), (Strings{"30", "30", "30"}));
  EXPECT_EQ(options.txtSpeedBar.Position(), 30);
  // The action wait is not copied back: the row keeps its own value until
  // the bar is moved on it again.
  EXPECT_EQ(Column(col::kActionWait), (Strings{"50", "90", "50"}));

  // The row follows later shared changes again.
  form.project.SetCursor({3, form.PageTop()});
  options.txtSpeedBar.UserSetPosition(45);
  EXPECT_EQ(Column(col::kTxtSpeed), (Strings{"45", "45", "45"}));
}

TEST_F(OptionsFixture, UntickingWithNoSharedRowLeftKeepsTheRowsValues) {
  LoadFlags({"1", "1"});
  form.project.EditPage().SetCell(col::kTxtSpeed, 1, "12");
  Show(1);
  ASSERT_TRUE(options.optionCheckBox.Checked());
  options.optionCheckBox.UserToggle();
  EXPECT_FALSE(options.optionCheckBox.Checked());
  EXPECT_EQ(Column(col::kOwnOptions), (Strings{"", "1"}));
  EXPECT_EQ(Column(col::kTxtSpeed), (Strings{"12", "30"}));
}

TEST_F(OptionsFixture, ShowingARowShowsItsFlagWithoutRewritingTheRow) {
  LoadFlags({"", "1", "0"});
  form.project.EditPage().SetCell(col::kWindowAlpha, 3, "33");
  Show(2);
  EXPECT_TRUE(options.optionCheckBox.Checked());
  // From an own row to an appended page: shown unticked, still its own.
  Show(3);
  EXPECT_FALSE(options.optionCheckBox.Checked());
  EXPECT_EQ(Column(col::kOwnOptions), (Strings{"", "1", "0"}));
  EXPECT_EQ(Column(col::kWindowAlpha), (Strings{"80", "80", "33"}));
  EXPECT_EQ(options.windowAlphaBar.Position(), 33);
}

TEST_F(OptionsFixture, ShowingStoredOptionsSetsEveryControlAndClampsIntoTheRange) {
  LoadFlags({"", ""});
  Grid& t = form.project.EditPage();
  t.SetCell(col::kWindowColor, 2, "255");
  t.SetCell(col::kWindowAlpha, 2, "40");
  t.SetCell(col::kTxtSpeed, 2, "10");
  t.SetCell(col::kActionSpeed, 2, "20");
  t.SetCell(col::kActionWait, 2, "60");
  // The bar stands at its minimum already: shown as 30, nothing written.
  Show(2);
  EXPECT_EQ(options.windowColorPanel.Color(), 255);
  EXPECT_EQ(options.windowAlphaBar.Position(), 40);
  EXPECT_EQ(options.txtSpeedBar.Position(), 10);
  EXPECT_EQ(options.actionSpeedBar.Position(), 30);
  EXPECT_EQ(options.actionWaitBar.Position(), 60);
  EXPECT_EQ(t.Cell(col::kActionSpeed, 2), "20");
  // From another position the bar moves to the clamped value, but showing a
  // row never writes: the cell keeps its value and no row gets it.
  options.actionSpeedBar.UserSetPosition(50);
  t.SetCell(col::kActionSpeed, 2, "20");
  Show(2);
  EXPECT_EQ(options.actionSpeedBar.Position(), 30);
  EXPECT_EQ(Column(col::kActionSpeed), (Strings{"50", "20"}));
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(OptionsFixture, AStoredCellThatIsNoNumberIsReportedAndTheOtherControlsAreShown) {
  LoadFlags({""});
  Grid& t = form.project.EditPage();
  t.SetCell(col::kWindowAlpha, 1, "abc");
  t.SetCell(col::kActionSpeed, 1, "");
  t.SetCell(col::kTxtSpeed, 1, "12");
  t.SetCell(col::kActionWait, 1, "65");
  Show(1);
  EXPECT_EQ(options.windowAlphaBar.Position(), 80);
  EXPECT_EQ(options.actionSpeedBar.Position(), 30);
  EXPECT_EQ(options.txtSpeedBar.Position(), 12);
  EXPECT_EQ(options.actionWaitBar.Position(), 65);
  ASSERT_EQ(platform.messages.size(), 1u);
  const std::string& text = platform.messages[0].text;
  EXPECT_NE(text.find("「透明度」"), std::string::npos);
  EXPECT_NE(text.find("'abc'"), std::string::npos);
  EXPECT_NE(text.find("「アクションの速度」"), std::string::npos);
  EXPECT_EQ(t.Cell(col::kWindowAlpha, 1), "abc");  // left for the user to set
}

TEST_F(OptionsFixture, NoColouringFollowsTheProjectsFlagBothWays) {
  LoadFlags({""});
  form.project.EditPage().SetCell(col::kWindowCheck, 0, "1");
  Show(1);
  EXPECT_TRUE(options.windowCheckBox.Checked());
  EXPECT_FALSE(options.windowColorPanel.Visible());
  form.project.EditPage().SetCell(col::kWindowCheck, 0, "");
  Show(1);
  EXPECT_FALSE(options.windowCheckBox.Checked());
  EXPECT_TRUE(options.windowColorPanel.Visible());

  options.windowCheckBox.UserToggle();
  EXPECT_EQ(form.mainDataGrid.Cell(col::kWindowCheck, 0), "1");
  options.GetOptionToMainData();
  EXPECT_EQ(form.mainDataGrid.Cell(col::kWindowCheck, 0), "1");
  options.windowCheckBox.UserToggle();
  EXPECT_EQ(form.mainDataGrid.Cell(col::kWindowCheck, 0), "");
  EXPECT_TRUE(options.windowColorPanel.Visible());

  options.loadRadioGroup.UserSelect(1);
  EXPECT_EQ(form.mainDataGrid.Cell(col::kLoadCheck, 0), "1");
  options.loadRadioGroup.UserSelect(0);
  EXPECT_EQ(form.mainDataGrid.Cell(col::kLoadCheck, 0), "0");
}

void ExpectTenLineLayout(const MainForm& form, bool tenLines) {
  EXPECT_EQ(form.editor.MainTxt.Geometry(),
            tenLines ? (Rect{48, 261, 573, 216}) : (Rect{37, 385, 573, 90}));
  for (const Control* c : {static_cast<const Control*>(&form.navigation.SectionSlashLabel),
                           static_cast<const Control*>(&form.navigation.SectionWordLabel),
                           static_cast<const Control*>(&form.navigation.currentSectionLabel),
                           static_cast<const Control*>(&form.navigation.maxSectionLabel),
                           static_cast<const Control*>(&form.navigation.nextSectionButton),
                           static_cast<const Control*>(&form.navigation.previousSectionButton),
                           static_cast<const Control*>(&form.options.actionWaitGroupBox)}) {
    EXPECT_EQ(c->Visible(), tenLines);
  }
  EXPECT_TRUE(form.editor.MainTxt.Visible());
  // The final line shows where no marker ends the editor's section.
  const Grid& t = form.mainDataGrid;
  EXPECT_EQ(form.navigation.FinalLine.Visible(),
            SectionEndDigit(t.Cell(col::kSectionPoints, form.Row()),
                            NumberIn(t, col::kSection, form.Row())) <= 0);
  EXPECT_EQ(form.options.optionCheckBox.Caption(),
            tenLines ? "現在のセクションを別指定" : "現在のページを別指定");
}

TEST_F(OptionsFixture, TextTypeSwitchWithOneSectionPagesAsksNothing) {
  options.txtTypeRadio.UserSelect(1);
  EXPECT_EQ(form.mainDataGrid.Cell(col::kTxtType, 0), "1");
  ExpectTenLineLayout(form, true);
  options.txtTypeRadio.UserSelect(0);
  EXPECT_EQ(form.mainDataGrid.Cell(col::kTxtType, 0), "0");
  ExpectTenLineLayout(form, false);
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(OptionsFixture, TextTypeSwitchToFourLinesAsksWhenAPageHasSections) {
  options.txtTypeRadio.UserSelect(1);
  form.project.EditPage() = PageTable({1, 3, 1});  // row 0 column 38 is "1"
  form.project.SetCursor({3, 2});
  const Grid before = form.mainDataGrid;

  platform.messageAnswers.push_back(MessageAnswer::Cancel);
  options.txtTypeRadio.UserSelect(0);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(
      platform.messages[0].text.rfind("セクション情報は失われますが、よろしいですか？\r\n", 0), 0u);
  EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
  EXPECT_EQ(platform.messages[0].buttons, MessageButtons::OkCancel);
  EXPECT_EQ(options.txtTypeRadio.ItemIndex(), 1);
  EXPECT_EQ(form.mainDataGrid, before);
  EXPECT_EQ(form.Row(), 3);
  ExpectTenLineLayout(form, true);

  // The question comes once the radio group is done with the click, and
  // the switch is a step of its own.
  platform.holdDeferred = true;
  platform.messageAnswers.push_back(MessageAnswer::Ok);
  options.txtTypeRadio.UserSelect(0);
  EXPECT_EQ(platform.messages.size(), 1u) << "not from inside the click";
  EXPECT_EQ(form.mainDataGrid, before);
  platform.RunDeferred();
  platform.holdDeferred = false;
  EXPECT_EQ(platform.messages.size(), 2u);
  EXPECT_EQ(options.txtTypeRadio.ItemIndex(), 0);
  EXPECT_EQ(form.project.Journal().UndoLabel(), "文章表示タイプ");
  const Grid& t = form.mainDataGrid;
  EXPECT_EQ(t.Cell(col::kTxtType, 0), "0");
  EXPECT_EQ(Column(col::kBgp), (Strings{"p1s1", "p2s1", "p3s1"}));
  EXPECT_EQ(Column(col::kSectionPoints), (Strings{"0", "0", "0"}));
  EXPECT_EQ(Column(col::kSectionCount), (Strings{"1", "1", "1"}));
  EXPECT_EQ(form.Row(), 1);
  EXPECT_EQ(form.PageTop(), 1);
  ExpectTenLineLayout(form, false);
}

TEST_F(OptionsFixture, TheLineButtonsAndSetButtonBelongToTheTenLineTypeOnly) {
  const auto sectionTools = [&](bool shown) {
    EXPECT_EQ(form.navigation.SetButton.Visible(), shown);
    for (const Button& button : form.editor.LineButtons) EXPECT_EQ(button.Visible(), shown);
  };
  sectionTools(false);  // start-up: 4 lines
  options.txtTypeRadio.UserSelect(1);
  sectionTools(true);
  options.txtTypeRadio.UserSelect(0);
  sectionTools(false);

  // The text window hidden in the 10-line type: the switch to 4 lines keeps
  // the section tools away and shows the text box; back to 10 lines the
  // whole text window is shown again.
  options.txtTypeRadio.UserSelect(1);
  form.Run(Command::DisplayWindow);
  ASSERT_FALSE(form.editor.MainTxt.Visible());
  options.txtTypeRadio.UserSelect(0);
  sectionTools(false);
  ExpectTenLineLayout(form, false);
  options.txtTypeRadio.UserSelect(1);
  sectionTools(true);
  ExpectTenLineLayout(form, true);
}

TEST_F(OptionsFixture, SwitchingToFourLinesShowsPageOneInTheEditor) {
  options.txtTypeRadio.UserSelect(1);
  form.project.EditPage() = PageTable({2, 2});
  form.project.SetCursor({4, 3});
  form.editor.SetMainDataToEdit();
  ASSERT_EQ(form.navigation.currentPageLabel.Caption(), "2");
  platform.messageAnswers.push_back(MessageAnswer::Ok);
  options.txtTypeRadio.UserSelect(0);
  EXPECT_EQ(form.navigation.currentPageLabel.Caption(), "1");
  EXPECT_EQ(form.navigation.maxSectionLabel.Caption(), "1");
  EXPECT_EQ(form.editor.MainTxt.Text(), "text 1");
}

TEST_F(OptionsFixture, AStoredTextTypeSwitchesTheLayoutWhenShown) {
  LoadFlags({""});
  form.project.EditPage().SetCell(col::kTxtType, 0, "1");
  Show(1);
  EXPECT_EQ(options.txtTypeRadio.ItemIndex(), 1);
  ExpectTenLineLayout(form, true);
}

// Showing is never editing: a shown project that says 4 lines while a page
// has sections is laid out for 4 lines, without a question and without
// losing a row.
TEST_F(OptionsFixture, ShowingAStoredTypeNeitherAsksNorCutsRows) {
  options.txtTypeRadio.UserSelect(1);
  form.project.EditPage() = PageTable({1, 3});
  form.project.EditPage().SetCell(col::kTxtType, 0, "0");
  Show(1);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(options.txtTypeRadio.ItemIndex(), 0);
  EXPECT_EQ(form.mainDataGrid.Cell(col::kTxtType, 0), "0");
  EXPECT_EQ(form.mainDataGrid.RowCount(), 5);
  ExpectTenLineLayout(form, false);
}

TEST_F(OptionsFixture, RefreshShowsTheLoadingPicturesAndSetsTheStartBar) {
  platform.decodePictures = false;
  folder.Write("img/loading.jpg", "jpeg");
  folder.Write("img/load_complete.jpg", "jpeg");
  form.project.EditPage() = PageTable(std::vector<int>(12, 1));
  form.project.SetCursor({5, 5});
  form.Run(Command::OptionSheet);
  EXPECT_EQ(form.MainPage.Index(), kOptionSheet);
  EXPECT_EQ(options.loadingImage.Path(), folder / "img/loading.jpg");
  EXPECT_EQ(options.completionImage.Path(), folder / "img/load_complete.jpg");
  EXPECT_EQ(options.startBar.Min(), 1);
  EXPECT_EQ(options.startBar.Max(), 12);
  EXPECT_EQ(options.startBar.Position(), 5);
  EXPECT_EQ(options.startLabel.Caption(), "5");
  EXPECT_TRUE(platform.messages.empty());

  options.startBar.UserSetPosition(9);
  EXPECT_EQ(options.startLabel.Caption(), "9");
}

TEST_F(OptionsFixture, MissingLoadingPicturesAreReportedAndTheStartBarIsStillRefreshed) {
  form.project.EditPage() = PageTable(std::vector<int>(3, 1));
  form.project.SetCursor({2, 2});
  form.TellListeners();
  form.MainPage.UserSelect(kOptionSheet);
  EXPECT_EQ(options.loadingImage.Image(), nullptr);
  EXPECT_EQ(options.completionImage.Image(), nullptr);
  EXPECT_EQ(options.loadingImage.MissingFile(), "loading.jpg");
  EXPECT_EQ(options.completionImage.MissingFile(), "load_complete.jpg");
  EXPECT_TRUE(platform.messages.empty());  // the status bar says it, no box stops the author
  EXPECT_NE(platform.Status().find(folder / "img/loading.jpg"), std::string::npos);
  EXPECT_NE(platform.Status().find(folder / "img/load_complete.jpg"), std::string::npos);
  EXPECT_EQ(options.startBar.Max(), 3);
  EXPECT_EQ(options.startBar.Position(), 2);
  EXPECT_EQ(options.startLabel.Caption(), "2");
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// The loading display choice is the document's: after undo and redo the
// control shows the cell, and publishing writes the cell.
TEST_F(OptionsFixture, AnUndoneLoadingChoiceIsShownAndNotPublished) {
  const auto published = [&] {
    form.Run(Command::Publish);
    const std::string xml = folder.Read("xml/data.xml");
    return xml.substr(0, xml.find("txtType"));
  };
  form.SetOptionSheet();
  options.loadRadioGroup.UserSelect(1);
  ASSERT_EQ(form.mainDataGrid.Cell(col::kLoadCheck, 0), "1");
  form.Undo();
  EXPECT_EQ(form.mainDataGrid.Cell(col::kLoadCheck, 0), "0");
  EXPECT_EQ(options.loadRadioGroup.ItemIndex(), 0);
  EXPECT_NE(published().find("loadCheck=\"0\""), std::string::npos);
  form.Redo();
  EXPECT_EQ(options.loadRadioGroup.ItemIndex(), 1);
  EXPECT_NE(published().find("loadCheck=\"1\""), std::string::npos);
}

}  // namespace
}  // namespace kestrel
