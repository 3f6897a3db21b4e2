// The options tab.
#include "ui/views/options_view.h"

#include <algorithm>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/messages.h"
#include "ui/edit_scope.h"
#include "ui/main_model.h"
#include "core/options/option_rules.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/system_calls.h"

namespace kestrel {

OptionsTab::OptionsTab(MainForm& form) : f(form) {
  txtTypeRadio.SetCaption("文章表示タイプ");
  txtTypeRadio.SetItems({"4行", "10行"});
  txtTypeRadio.SetItemIndex(0);
  windowColorPanel.SetColor(kStartWindowColor);
  windowCheckBox.SetCaption("着色しない");
  optionCheckBox.SetCaption("現在のページを別指定");
  loadRadioGroup.SetCaption("ロード時の％表示");
  loadRadioGroup.SetItems({"有", "無"});
  loadRadioGroup.SetItemIndex(0);
  startCheckBox.SetCaption("指定ページからKestrel生成");
  for (auto* bar : {&windowAlphaBar, &txtSpeedBar, &actionSpeedBar, &actionWaitBar}) {
    bar->SetPageStep(5);
  }
  startBar.SetPageStep(10);

  // Handlers are bound last, so that setting up the controls runs none.
  txtTypeRadio.onClick = [this] { txtTypeRadioClick(); };
  windowColorPanel.onClick = [this] { windowColorPanelClick(); };
  windowAlphaBar.onChange = [this] { windowAlphaBarChange(); };
  windowCheckBox.onClick = [this] { windowCheckBoxClick(); };
  txtSpeedBar.onChange = [this] { txtSpeedBarChange(); };
  actionSpeedBar.onChange = [this] { actionSpeedBarChange(); };
  actionWaitBar.onChange = [this] { actionWaitBarChange(); };
  optionCheckBox.onClick = [this] { optionCheckBoxClick(); };
  loadRadioGroup.onClick = [this] { loadRadioGroupClick(); };
  startBar.onChange = [this] { startBarChange(); };
  startCheckBox.onClick = [this] {
    if (f.FromUser(startCheckBox)) f.project.publishStart.fromPage = startCheckBox.Checked();
  };
}

bool OptionsTab::TenLineText() const { return ReadProjectOptions(f.mainDataGrid).tenLineText; }

void OptionsTab::SetDefaultOption() { WriteDefaultOptions(f.project.EditPage(), f.Row()); }

void OptionsTab::WriteStartOptions() { kestrel::WriteStartOptions(f.project.EditPage(), f.Row()); }

void OptionsTab::GetOptionToMainData() {
  Grid& t = f.project.EditPage();
  const int r = f.Row();
  t.SetCell(col::kWindowColor, r, IntToText(windowColorPanel.Color()));
  t.SetCell(col::kWindowAlpha, r, IntToText(windowAlphaBar.Position()));
  t.SetCell(col::kTxtSpeed, r, IntToText(txtSpeedBar.Position()));
  t.SetCell(col::kActionSpeed, r, IntToText(actionSpeedBar.Position()));
  t.SetCell(col::kTxtType, 0, IntToText(txtTypeRadio.ItemIndex()));
  t.SetCell(col::kLoadCheck, 0, IntToText(loadRadioGroup.ItemIndex()));
  t.SetCell(col::kWindowCheck, 0, windowCheckBox.Checked() ? "1" : "");
}

void OptionsTab::SetMainDataToOption(bool tellProblems, std::optional<int> shownRow) {
  const Grid& t = f.mainDataGrid;
  // Showing a row is not editing it: the handlers store only what the user
  // enters (a shared row would otherwise spread a value of its own over
  // every shared row).
  std::vector<std::string> problems;
  // A cell that is not a number leaves its control as it was; the other
  // controls are still shown and the user is told once.
  const auto number = [&](int column, int row, std::string_view name) -> std::optional<int> {
    const std::string& cell = t.Cell(column, row);
    const auto value = TextToInt(cell);
    if (!value) {
      problems.push_back(Message(Status::Fail(
          ErrorCode::kOptionNotANumber,
          {.name = std::string(name), .text = cell, .number = row, .low = column})));
    }
    return value;
  };
  // The editor's row is read afresh at every step: the text-type switch
  // below may move the editor to row 1.
  const auto row = [&] { return shownRow.value_or(f.Row()); };
  if (const auto v = number(col::kWindowColor, row(), "カラー")) {
    windowColorPanel.SetColor(*v);
  }
  if (const auto v = number(col::kWindowAlpha, row(), "透明度")) {
    windowAlphaBar.SetPosition(*v);
  }
  if (const auto v = number(col::kTxtType, 0, "文章表示タイプ")) {
    if (*v == 0 || *v == 1) {
      txtTypeRadio.SetItemIndex(*v);
    } else {
      problems.push_back(Message(Status::Fail(
          ErrorCode::kOptionNotZeroOrOne,
          {.name = "文章表示タイプ", .number = 0, .low = col::kTxtType, .high = *v})));
    }
  }
  if (const auto v = number(col::kTxtSpeed, row(), "文章表示の速度")) {
    txtSpeedBar.SetPosition(*v);
  }
  if (const auto v = number(col::kActionSpeed, row(), "アクションの速度")) {
    actionSpeedBar.SetPosition(*v);
  }
  if (const auto v = number(col::kActionWait, row(), "画像描画時の待ち時間")) {
    actionWaitBar.SetPosition(*v);
  }
  optionCheckBox.SetChecked(t.Cell(col::kOwnOptions, row()) == "1");
  optionPageLabel.SetCaption("（" + t.Cell(col::kPage, row()) + "ページ）");
  // The box follows the project's flag both ways, so a project loaded while
  // the box was ticked shows its own flag; the colour panel goes with it.
  const bool uncoloured = t.Cell(col::kWindowCheck, 0) == "1";
  windowCheckBox.SetChecked(uncoloured);
  windowColorPanel.SetVisible(!uncoloured);
  loadRadioGroup.SetItemIndex(ReadProjectOptions(t).loadCheck);
  LayOutForTextType();

  if (tellProblems && !problems.empty()) {
    std::string text = "オプションの値に数値でないものがあります。";
    for (const auto& problem : problems) text += "\r\n" + problem;
    f.platform.ShowMessage(text, MessageIcon::Error, MessageButtons::Ok);
  }
}

void OptionsTab::ShowChanges(const ProjectChanges& changes) {
  // The start bar offers the pages there are.
  if (changes.PageRowsMoved() || changes.PageCell(col::kPageCount, 1)) ShowPublishStart();
  for (const ShownCell& shown : kShownCells) {
    if (changes.PageCell(shown.column, shown.headerRow ? 0 : f.Row())) {
      // Cells that are not numbers were told of when the row was shown.
      SetMainDataToOption(false);
      return;
    }
  }
}

void OptionsTab::LayOutForTextType() {
  const bool tenLines = TenLineText();
  const Rect& wanted = tenLines ? kMainTxt10LineGeometry : kMainTxt4LineGeometry;
  if (f.editor.TextBoxGeometry() == wanted) return;
  if (tenLines) {
    SwitchToTenLines();
  } else {
    LayOutFourLines();
  }
}

void OptionsTab::StoreRowOption(const Observable& control, int column, int value) {
  if (!f.FromUser(control)) return;
  SetRowOption(f.project.EditPage(), column, f.Row(), IntToText(value));
}

void OptionsTab::windowColorPanelClick() {
  if (f.ColorDialog.Execute(f.platform, windowColorPanel.Color())) {
    windowColorPanel.SetColor(f.ColorDialog.color);
    f.ColorDialog.KeepInCustomSlot(2);
  }
  // A cancelled dialog still stores (and spreads) the panel's colour.
  StoreRowOption(windowColorPanel, col::kWindowColor, windowColorPanel.Color());
}

void OptionsTab::windowAlphaBarChange() {
  StoreRowOption(windowAlphaBar, col::kWindowAlpha, windowAlphaBar.Position());
}
void OptionsTab::txtSpeedBarChange() {
  StoreRowOption(txtSpeedBar, col::kTxtSpeed, txtSpeedBar.Position());
}
void OptionsTab::actionSpeedBarChange() {
  StoreRowOption(actionSpeedBar, col::kActionSpeed, actionSpeedBar.Position());
}
void OptionsTab::actionWaitBarChange() {
  StoreRowOption(actionWaitBar, col::kActionWait, actionWaitBar.Position());
}

void OptionsTab::windowCheckBoxClick() {
  if (!f.FromUser(windowCheckBox)) return;
  f.project.EditPage().SetCell(col::kWindowCheck, 0, windowCheckBox.Checked() ? "1" : "");
}

void OptionsTab::optionCheckBoxClick() {
  if (!f.FromUser(optionCheckBox)) return;
  Grid& t = f.project.EditPage();
  const int row = f.Row();
  if (optionCheckBox.Checked()) {
    t.SetCell(col::kOwnOptions, row, "1");
    return;
  }
  // Back to the shared options: show them (from the first shared row), then
  // store what is shown into this row. With no shared row left the row keeps
  // its values and becomes the first shared one.
  if (const auto shared = FirstSharedRow(t)) SetMainDataToOption(true, *shared);
  t.SetCell(col::kOwnOptions, row, "");
  GetOptionToMainData();
  // The action wait is not part of that copy: the row keeps its own until
  // the bar is next moved on it.
}

void OptionsTab::loadRadioGroupClick() {
  if (!f.FromUser(loadRadioGroup)) return;
  f.project.EditPage().SetCell(col::kLoadCheck, 0, IntToText(loadRadioGroup.ItemIndex()));
}

void OptionsTab::txtTypeRadioClick() {
  // Showing the stored type lays the editor out for it (SetMainDataToOption);
  // only the user's choice of the other type switches the project.
  if (!f.FromUser(txtTypeRadio) || txtTypeRadio.ItemIndex() == (TenLineText() ? 1 : 0)) return;
  Grid& t = f.project.EditPage();
  switch (txtTypeRadio.ItemIndex()) {
    case 0:
      if (HasSeveralSections(t)) {
        // Asked once the choice is done with: never from inside the
        // radio group's own click.
        f.AfterInput([this] { AskToDropSections(); });
        return;
      }
      t.SetCell(col::kTxtType, 0, "0");
      SwitchToFourLines();
      break;
    case 1:
      t.SetCell(col::kTxtType, 0, "1");
      SwitchToTenLines();
      break;
    default:
      break;
  }
}

void OptionsTab::AskToDropSections() {
  // Something else may have switched the type meanwhile.
  if (!TenLineText()) return;
  const auto answer =
      f.platform.ShowMessage("セクション情報は失われますが、よろしいですか？\r\n\r\n"
                             "OK: 4行表示にします。各ページは最初のセクションだけになります"
                             "（元に戻すで戻せます）\r\nキャンセル: 10行表示のままにします",
                             MessageIcon::Information, MessageButtons::OkCancel);
  if (answer != MessageAnswer::Ok) {
    // Refused: the choice goes back to the stored type without switching
    // anything.
    txtTypeRadio.SetItemIndex(1);
    return;
  }
  EditScope scope(f, f.StepLabel(txtTypeRadio));
  f.project.EditPage().SetCell(col::kTxtType, 0, "0");
  SwitchToFourLines();
  scope.Commit();
}

void OptionsTab::startBarChange() {
  startLabel.SetCaption(IntToText(startBar.Position()));
  if (f.FromUser(startBar)) f.project.publishStart.page = startBar.Position();
}

void OptionsTab::ShowPublishStart() {
  const Project::PublishStart& start = f.project.publishStart;
  startCheckBox.SetChecked(start.fromPage);
  startBar.SetMax(PageCount(f));
  startBar.SetPosition(start.page);
  startLabel.SetCaption(IntToText(startBar.Position()));
}

void OptionsTab::ShowSectionControls(bool shown) {
  f.navigation.ShowSectionControls(shown);
  actionWaitGroupBox.SetVisible(shown);
  optionCheckBox.SetCaption(shown ? "現在のセクションを別指定" : "現在のページを別指定");
}

void OptionsTab::SwitchToFourLines() {
  LayOutFourLines();
  // The cut moves the editor to row 1.
  CutToFirstSections(f.project.EditPage());
  f.MoveTo({});
}

void OptionsTab::LayOutFourLines() {
  Editor& e = f.editor;
  // DisplayWindow acts only on the 10-line box; run while the text window is
  // shown, it takes the line buttons and the Set button away. When the user
  // had hidden the text window they are hidden already, and running it
  // would bring them back into the 4-line layout.
  if (f.navigation.TextWindowShown()) {
    e.PlaceTextBox(kMainTxt10LineGeometry);
    e.DisplayWindow();
  }
  e.PlaceTextBox(kMainTxt4LineGeometry);
  e.ShowTextBox();
  f.navigation.ShowFinalLine();
  ShowSectionControls(false);
}

void OptionsTab::SwitchToTenLines() {
  Editor& e = f.editor;
  e.PlaceTextBox(kMainTxt10LineGeometry);
  // Brings the line buttons and the Set button back; when they are shown
  // already, running it would hide the text window instead.
  if (!f.navigation.TextWindowShown()) e.DisplayWindow();
  e.ShowTextBox();
  f.navigation.ShowFinalLine();
  ShowSectionControls(true);
}

void OptionsTab::Refresh() {
  const std::string folder = f.programFolder + "img" + kPathSeparator;
  std::vector<std::string> missing;
  for (auto [box, name] : {std::pair{&loadingImage, "loading.jpg"},
                           std::pair{&completionImage, "load_complete.jpg"}}) {
    const std::string path = folder + name;
    if (KindBehindLinks(path) != FileKind::Regular) {
      f.ShowMissing(*box, name, path);
      missing.push_back(path);
    } else {
      f.ShowPicture(*box, path);
    }
  }
  // Said where it does not stop the author; the boxes show the names.
  if (!missing.empty()) {
    std::string text = "ローディング画像が見つかりません:";
    for (const auto& path : missing) text += " " + path;
    // Said while a box still shows a name in place of its picture.
    f.status.Show(StatusCause::Picture, text, [this] {
      return !loadingImage.MissingFile().empty() || !completionImage.MissingFile().empty();
    });
  }
  // Whatever became of the pictures, publishing from a page starts at the
  // editor's page from here.
  f.project.publishStart.page =
      std::clamp(TextToInt(f.mainDataGrid.Cell(col::kPage, f.Row())).value_or(1), 1,
                 std::max(PageCount(f), 1));
  ShowPublishStart();
}

}  // namespace kestrel
