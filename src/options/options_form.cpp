// The options tab.
#include "options/options_form.h"

#include "form/main_form.h"
#include "text/numbers.h"

namespace kestrel {

namespace {
constexpr int kWhite = 16777215;
}

OptionsTab::OptionsTab(MainForm& form) : f(form) {
  txtTypeRadio.SetCaption("文章表示タイプ");
  txtTypeRadio.SetItems({"4行", "10行"});
  txtTypeRadio.SetItemIndex(0);
  windowColorPanel.SetColor(kWhite);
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
}

void OptionsTab::SetDefaultOption() {
  Grid& t = f.mainDataGrid;
  const int r = f.currentRow;
  t.SetCell(col::kWindowColor, r, IntToText(kWhite));
  t.SetCell(col::kWindowAlpha, r, "80");
  t.SetCell(col::kTxtSpeed, r, "30");
  t.SetCell(col::kActionSpeed, r, "30");
  t.SetCell(col::kActionWait, r, "50");
}

void OptionsTab::GetOptionToMainData() {
  Grid& t = f.mainDataGrid;
  const int r = f.currentRow;
  t.SetCell(col::kWindowColor, r, IntToText(windowColorPanel.Color()));
  t.SetCell(col::kWindowAlpha, r, IntToText(windowAlphaBar.Position()));
  t.SetCell(col::kTxtSpeed, r, IntToText(txtSpeedBar.Position()));
  t.SetCell(col::kActionSpeed, r, IntToText(actionSpeedBar.Position()));
  t.SetCell(col::kTxtType, 0, IntToText(txtTypeRadio.ItemIndex()));
  t.SetCell(col::kLoadCheck, 0, IntToText(loadRadioGroup.ItemIndex()));
  t.SetCell(col::kWindowCheck, 0, windowCheckBox.Checked() ? "1" : "");
}

void OptionsTab::SetMainDataToOption() {}
void OptionsTab::windowColorPanelClick() {}
void OptionsTab::windowAlphaBarChange() {}
void OptionsTab::txtSpeedBarChange() {}
void OptionsTab::actionSpeedBarChange() {}
void OptionsTab::actionWaitBarChange() {}
void OptionsTab::windowCheckBoxClick() {}
void OptionsTab::optionCheckBoxClick() {}
void OptionsTab::loadRadioGroupClick() {}
void OptionsTab::txtTypeRadioClick() {}
void OptionsTab::startBarChange() {}
void OptionsTab::Set10to4() {}
void OptionsTab::Set4to10() {}
void OptionsTab::Refresh() {}

}  // namespace kestrel
