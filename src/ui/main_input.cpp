// The main form's user input: each input on a control is one edit scope
// (and one undo step of its name); what must wait until the control is done
// with its input runs after it; typed and pasted text is checked first.
#include "ui/main_model.h"

#include "app/messages.h"
#include "core/scenario/page_operations.h"
#include "core/text/sjis.h"

namespace kestrel {

void MainForm::NameSteps() {
  const auto name = [this](const Observable& control, std::string_view label) {
    stepLabels_.emplace_back(&control, label);
  };
  Editor& e = editor;
  name(e.BGPCombo, "背景");
  name(e.BGPActCombo, "背景のアクション");
  name(e.BGMCombo, "BGM");
  name(e.BGMActCombo, "BGMのアクション");
  name(e.SECombo, "効果音");
  for (const Observable* c : {&e.EffectCombo, &e.effectPatternCombo, &e.effectTypeCombo}) {
    name(*c, "エフェクト");
  }
  name(e.EffectBar, "エフェクトの時間");
  name(e.effectColorPanel, "エフェクトの色");
  name(e.StageColorPanel, "背景色");
  for (const CharaSlotControls& slot : e.slots) {
    name(slot.name, "立ち絵");
    name(slot.pattern, "立ち絵の表情");
    name(slot.action, "立ち絵のアクション");
  }
  name(e.MainTxt, "文章");
  name(navigation.SetButton, "セクション");
  name(navigation.stageColorCheckBox, "背景色の引き継ぎ");
  OptionsTab& o = options;
  name(o.windowColorPanel, "ウィンドウの色");
  name(o.windowAlphaBar, "透明度");
  name(o.txtSpeedBar, "文章表示の速度");
  name(o.actionSpeedBar, "アクションの速度");
  name(o.actionWaitBar, "画像描画時の待ち時間");
  name(o.windowCheckBox, "着色しない");
  name(o.optionCheckBox, "ウィンドウの別指定");
  name(o.loadRadioGroup, "ロード時の％表示");
  name(o.txtTypeRadio, "文章表示タイプ");
  name(importTab.importButton, "インポート");
  MaterialTab& m = materialTab;
  name(m.enrollMaterialButton, "素材の登録");
  name(m.enrollAllMaterialButton, "素材の一括登録");
  name(m.renameMaterialButton, "素材の変更");
  name(m.deleteMaterialButton, "素材の削除");
  name(m.materialUpButton, "素材の並べ替え");
  name(m.materialDownButton, "素材の並べ替え");
}

std::string_view MainForm::StepLabel(const Observable& source) const {
  for (const auto& [control, label] : stepLabels_) {
    if (control == &source) return label;
  }
  return {};
}

void MainForm::BeginEdit(int mergeKey) { project.Journal().Begin(Place(), mergeKey); }

void MainForm::EndEdit() {
  project.Journal().End(Place());
  if (project.Journal().InScope()) return;
  // The input is complete: whoever shows the document refreshes from it.
  inputSource_ = nullptr;
  TellListeners();
  RefreshEditState();
}

bool MainForm::FromUser(const Observable& control) const { return inputSource_ == &control; }

void MainForm::BeginUserInput(const Observable& source) {
  ++inputDepth_;
  History& history = project.Journal();
  if (!history.InScope()) inputSource_ = &source;
  typing_ = &source == &editor.MainTxt && !history.InScope();
  if (!typing_) {
    BeginEdit();
    history.Label(StepLabel(source));
    return;
  }
  // One step per burst of typing into one page's text.
  const int key = PageTop() + 1;
  const auto now = clock();
  if (history.OpenBurstKey() == key &&
      typingBurst_.StartsNewStep(editor.MainTxt.SelStart(), now, typingPause)) {
    history.EndBurst();
  }
  typingBurst_.Typing(editor.MainTxt.Text(), now);
  BeginEdit(key);
  history.Label(StepLabel(source));
}

void MainForm::EndUserInput() {
  if (typing_) {
    typing_ = false;
    typingBurst_.Typed(editor.MainTxt.Text(), editor.MainTxt.SelStart());
  }
  EndEdit();
  if (--inputDepth_ > 0 || afterInput_.empty()) return;
  // The control may still be inside its own event: the platform runs what
  // waited once that is done.
  const std::weak_ptr<int> alive = alive_;
  for (auto& task : std::exchange(afterInput_, {})) {
    platform.Defer([alive, task = std::move(task)] {
      if (!alive.expired()) task();
    });
  }
}

void MainForm::AfterInput(std::function<void()> task) {
  if (inputDepth_ == 0) {
    task();
    return;
  }
  afterInput_.push_back(std::move(task));
}

void MainForm::ShowMessageAfterInput(std::string text, MessageIcon icon) {
  AfterInput([this, text = std::move(text), icon] {
    platform.ShowMessage(text, icon, MessageButtons::Ok);
  });
}

bool MainForm::AcceptInputText(std::string& text) {
  std::string bad;
  auto normalized = NormalizeCp932(text, &bad);
  if (!normalized) {
    ShowMessageAfterInput(Message(Status::Fail(ErrorCode::kCharacterNotTyped, {.name = bad})),
                          MessageIcon::Warning);
    return false;
  }
  text = std::move(*normalized);
  return true;
}

bool MainForm::AcceptPageText(std::string& text) {
  if (!AcceptInputText(text)) return false;
  if (RemoveStoredBreaks(text)) {
    ShowMessageAfterInput(Message(Status::Fail(ErrorCode::kStoredBreak)), MessageIcon::Warning);
  }
  return true;
}

}  // namespace kestrel
