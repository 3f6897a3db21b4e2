// The main editing tab.
#include "editor/editor_form.h"

#include "editor/vocabulary.h"
#include "form/main_form.h"

namespace kestrel {

Editor::Editor(MainForm& form) : f(form) {
  for (auto* combo : {&BGPActCombo, &BGMActCombo, &charaLeftActCombo, &charaCenterActCombo,
                      &charaRightActCombo}) {
    for (auto word : kActionWords) combo->AddItem(std::string(word));
  }
  for (auto kind : kEffectKinds) EffectCombo.AddItem(std::string(kind));
  for (auto pattern : kEffectPatterns) effectPatternCombo.AddItem(std::string(pattern));
  EffectBar.SetEnabled(false);
}

void Editor::SetMainDataToEdit() {}
void Editor::SetMainDataToBGP() {}
void Editor::SetMainDataToBGM() {}
void Editor::SetMainDataToSE() {}
void Editor::SetMainDataToChara() {}
void Editor::SetMainDataToStageColor() {}
void Editor::SetMainDataToEffect() {}
void Editor::SetMainDataToMainTxt() {}
void Editor::SetTmpImages() {}
void Editor::ClearTmpImages() {
  tmpBGPName.clear();
  for (auto& key : tmpCharaKeys) key.clear();
}
void Editor::ChangeEffectCombos() {}
void Editor::GetBGPToMainData() {}
void Editor::GetBGMToMainData() {}
void Editor::GetSEToMainData() {}
void Editor::GetEffectToMainData() {}
void Editor::GetStageColorToMainData() {}
void Editor::GetMainTxtToMainData() {}
void Editor::ChangeNextCombos() {}
void Editor::BGPComboChange() {}
void Editor::BGMComboChange() {}
void Editor::BGPActComboChange() {}
void Editor::BGMActComboChange() {}
void Editor::SEComboChange() {}
void Editor::CharaComboChange(Slot) {}
void Editor::CharaPatternComboChange(Slot) {}
void Editor::CharaActComboChange(Slot) {}
void Editor::EffectComboChange() {}
void Editor::effectPatternComboChange() {}
void Editor::effectTypeComboChange() {}
void Editor::DisplayWindow() {}
void Editor::LineButtonClick(int) {}
void Editor::SetButtonClick() {}
void Editor::MainTxtChange() {}
void Editor::EffectBarChange() {}
void Editor::effectColorPanelClick() {}
void Editor::StageColorPanelClick() {}

}  // namespace kestrel
