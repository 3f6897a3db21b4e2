// The main editing tab: loading the current row into the controls, storing
// the controls back, the change handlers that carry a track over to the
// following rows, and the stage preview's small controls.
#include "ui/views/editor_view.h"

#include "core/materials/stage_scene.h"

#include "core/editor/carry_over.h"
#include "ui/main_model.h"
#include "ui/views/material_tab_view.h"
#include "core/scenario/page_operations.h"
#include "core/scenario/row_helpers.h"
#include "core/scenario/vocabulary.h"
#include "core/text/display_lines.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

// Effect kind positions of the effect kind list.
enum EffectKindIndex {
  kFadeKind = 0,
  kScrollKind,
  kFogKind,
  kCurtainKind,
  kShakeKind,
  kSliceKind,
  kWaitKind,
  kNoEffectKind,
};

}  // namespace

SlotColumns ColumnsOf(Slot slot) {
  switch (slot) {
    case Slot::Left:
      return {col::kLeftName, col::kLeftPattern, col::kLeftAct};
    case Slot::Center:
      return {col::kCenterName, col::kCenterPattern, col::kCenterAct};
    case Slot::Right:
      break;
  }
  return {col::kRightName, col::kRightPattern, col::kRightAct};
}

Editor::Editor(MainForm& form) : f(form) {
  for (auto* combo : {&BGPActCombo, &BGMActCombo, &charaLeftActCombo, &charaCenterActCombo,
                      &charaRightActCombo}) {
    for (auto word : kActionWords) combo->AddItem(std::string(word));
  }
  for (auto kind : kEffectKinds) EffectCombo.AddItem(std::string(kind));
  for (auto pattern : kEffectPatterns) effectPatternCombo.AddItem(std::string(pattern));
  EffectBar.SetEnabled(false);
  EffectBar.SetPageStep(5);
  MainTxt.SetWrapCells(kDisplayLineCells);
  // The ten-line layout until the options say (the four-line switch moves it).
  MainTxt.SetGeometry(kMainTxt10LineGeometry);
  ownOptionsLabel.SetVisible(false);

  BGPCombo.onChange = [this] { BGPComboChange(); };
  BGPActCombo.onChange = [this] { BGPActComboChange(); };
  BGMCombo.onChange = [this] { BGMComboChange(); };
  BGMActCombo.onChange = [this] { BGMActComboChange(); };
  SECombo.onChange = [this] { SEComboChange(); };
  EffectCombo.onChange = [this] { EffectComboChange(); };
  effectPatternCombo.onChange = [this] { effectPatternComboChange(); };
  effectTypeCombo.onChange = [this] { effectTypeComboChange(); };
  for (Slot slot : {Slot::Left, Slot::Center, Slot::Right}) {
    CharaSlotControls& s = slots[static_cast<int>(slot)];
    s.name.onChange = [this, slot] { CharaComboChange(slot); };
    s.pattern.onChange = [this, slot] { CharaPatternComboChange(slot); };
    s.action.onChange = [this, slot] { CharaActComboChange(slot); };
  }
  EffectBar.onChange = [this] { EffectBarChange(); };
  effectColorPanel.onClick = [this] { effectColorPanelClick(); };
  StageColorPanel.onClick = [this] { StageColorPanelClick(); };
  MainTxt.onChange = [this] { MainTxtChange(); };
  for (int n = 1; n <= 9; ++n) LineButtons[n - 1].onClick = [this, n] { LineButtonClick(n); };
  for (auto& button : LineButtons) button.SetCaption("→");
}

// ---- Choice lists ----

void Editor::RefillChoices(MaterialKind kind) {
  switch (kind) {
    case MaterialKind::Bgp:
      FillMaterialChoices(BGPCombo, f.BGPMaterialGrid, col::kMaterialName);
      break;
    case MaterialKind::Cha:
      RefillCharaNameChoices();
      RefillPatternChoices();
      break;
    case MaterialKind::Bgm:
      FillMaterialChoices(BGMCombo, f.BGMMaterialGrid, col::kMaterialName);
      break;
    case MaterialKind::Se:
      FillMaterialChoices(SECombo, f.SEMaterialGrid, col::kMaterialName);
      break;
  }
}

void Editor::RefillCharaNameChoices() {
  // One list for the three slots, made again only when the character list
  // changed.
  const Grid& list = f.charaMaterialGrid;
  if (!charaNamesStamp_ || *charaNamesStamp_ != list.Stamp()) {
    charaNames_ = CharaNameChoices(list);
    charaNamesStamp_ = list.Stamp();
  }
  for (int slot = 0; slot < 3; ++slot) {
    ComboBox& names = slots[slot].name;
    const std::string selected(f.mainDataGrid.Cell(ColumnsOf(Slot(slot)).name, f.currentRow));
    if (names.Items() == charaNames_) {
      names.SelectText(selected);
    } else {
      names.SetItems(charaNames_, selected);
    }
  }
}

void Editor::RefillPatternChoices() {
  for (int slot = 0; slot < 3; ++slot) {
    FillPatternChoices(slots[slot].pattern, f.charaMaterialGrid, f.mainDataGrid,
                       ColumnsOf(Slot(slot)).name, f.currentRow);
  }
}

void Editor::ReselectChoice(MaterialKind kind) {
  // New rows go before the empty item, and the double-byte filter moves rows
  // up. Only the choice is put right; the stage already shows the row.
  const int column = PageColumnOf(kind);
  if (column < 0) return;  // the character refill selects by the row's cells already
  ComboBox& choices = kind == MaterialKind::Bgp   ? BGPCombo
                      : kind == MaterialKind::Bgm ? BGMCombo
                                                  : SECombo;
  choices.SelectText(f.mainDataGrid.Cell(column, f.currentRow));
}

// ---- Loading the current row ----

void Editor::SetMainDataToEdit() {
  SetMainDataToBGP();
  SetMainDataToBGM();
  SetMainDataToSE();
  SetMainDataToChara();
  SetMainDataToStageColor();
  SetMainDataToEffect();
  f.navigation.SetMainDataToSectionAndPage();
  f.navigation.SetMainDataToSectionPoint();
  SetMainDataToMainTxt();
  f.options.SetMainDataToOption();
  ShowStage();
  // The end of the section belongs to what the row shows, so every load of
  // a row (a move, opening a project, New) marks it here and never leaves
  // the previous row's marks on screen.
  f.navigation.ShowSectionEndMarker();
  f.PrepareNeighbourPictures();
}

void Editor::SetMainDataToBGP() {
  const Grid& t = f.mainDataGrid;
  BGPCombo.SelectText(t.Cell(col::kBgp, f.currentRow));
  BGPActCombo.SelectText(t.Cell(col::kBgpAct, f.currentRow));
  // The cell, not the list: a name the list does not hold is shown too.
  const std::string name(t.Cell(col::kBgp, f.currentRow));
  if (name == leftRowBackground) return;
  if (!IsBlankCell(name) && !MaterialNameExists(name, f.BGPMaterialGrid)) {
    f.ShowUnregisteredMaterial(BGPImage, MaterialKind::Bgp, name);
    return;
  }
  f.ShowMaterialPicture(
      BGPImage, MaterialKind::Bgp,
      IsBlankCell(name) ? std::string() : MaterialFileOf(name, f.BGPMaterialGrid));
}

void Editor::SetMainDataToBGM() {
  const Grid& t = f.mainDataGrid;
  BGMCombo.SelectText(t.Cell(col::kBgm, f.currentRow));
  BGMActCombo.SelectText(t.Cell(col::kBgmAct, f.currentRow));
}

void Editor::SetMainDataToSE() { SECombo.SelectText(f.mainDataGrid.Cell(col::kSe, f.currentRow)); }

void Editor::SetMainDataToChara() {
  const Grid& t = f.mainDataGrid;
  RefillCharaNameChoices();
  RefillPatternChoices();
  for (int i = 0; i < 3; ++i) {
    const SlotColumns c = ColumnsOf(static_cast<Slot>(i));
    const std::string_view name = t.Cell(c.name, f.currentRow);
    const std::string_view pattern = t.Cell(c.pattern, f.currentRow);
    const std::string key = std::string(name) + std::string(pattern);
    if (key == leftRowCharaKeys[i]) continue;
    if (CharaSlotUnregistered(name, pattern, f.charaMaterialGrid)) {
      f.ShowUnregisteredMaterial(slots[i].image, MaterialKind::Cha,
                                 SlotMaterialName(name, pattern));
      continue;
    }
    f.ShowMaterialPicture(slots[i].image, MaterialKind::Cha, CharaFileOf(key, f.charaMaterialGrid));
  }
  for (Slot slot : {Slot::Left, Slot::Right, Slot::Center}) {
    slots[static_cast<int>(slot)].action.SelectText(t.Cell(ColumnsOf(slot).action, f.currentRow));
  }
}

void Editor::SetMainDataToStageColor() {
  const int color = NumberIn(f.mainDataGrid, col::kStageColor, f.currentRow);
  StageColorPanel.SetColor(color);
}

void Editor::SetMainDataToEffect() {
  const Grid& t = f.mainDataGrid;
  const int row = f.currentRow;
  EffectCombo.SelectText(t.Cell(col::kEffectKind, row));
  ChangeEffectCombos();
  effectPatternCombo.SelectText(t.Cell(col::kEffectPattern, row));
  effectTypeCombo.SelectText(t.Cell(col::kEffectType, row));
  effectColorPanel.SetColor(NumberIn(t, col::kEffectColor, row));
  // Reads the cell only now: moving the bar in ChangeEffectCombos may have
  // rewritten it.
  EffectBar.SetPosition(NumberIn(t, col::kEffectBar, f.currentRow));
}

void Editor::SetMainDataToMainTxt() {
  MainTxt.SetText(PageTextFromStored(f.mainDataGrid.Cell(col::kText, f.pageTopRow)));
}

void Editor::SetTmpImages() {
  const Grid& t = f.mainDataGrid;
  const int row = f.currentRow;
  leftRowBackground = t.Cell(col::kBgp, row);
  for (int i = 0; i < 3; ++i) {
    const SlotColumns c = ColumnsOf(Slot(i));
    leftRowCharaKeys[i] = t.Cell(c.name, row) + t.Cell(c.pattern, row);
  }
}

void Editor::ClearTmpImages() {
  leftRowBackground.clear();
  for (auto& key : leftRowCharaKeys) key.clear();
}

void Editor::ForgetShownPictures() {
  leftRowBackground = "\x01";
  for (auto& key : leftRowCharaKeys) key = "\x01";
}

void Editor::ChangeEffectCombos() {
  effectTypeCombo.ClearItems();
  const int kind = EffectCombo.ItemIndex();
  if (kind < 0) return;
  const auto offer = [this](std::initializer_list<std::string_view> words) {
    for (auto word : words) effectTypeCombo.AddItem(std::string(word));
    effectTypeCombo.AddItem("");
    effectTypeCombo.SetEnabled(true);
  };
  const auto noTypes = [this] {
    effectTypeCombo.SetItemIndex(-1);
    effectTypeCombo.SetEnabled(false);
  };
  const auto pattern = [this](bool enabled) {
    if (!enabled) effectPatternCombo.SetItemIndex(-1);
    effectPatternCombo.SetEnabled(enabled);
  };
  const auto colour = [this](bool shown) {
    effectColorPanel.SetVisible(shown);
    if (!shown) effectColorPanel.SetColor(0);
  };
  switch (kind) {
    case kFadeKind:
      noTypes();
      pattern(true);
      colour(true);
      break;
    case kScrollKind:
    case kCurtainKind:
    case kSliceKind:
      offer({kArrowUp, kArrowDown, kArrowRight, kArrowLeft});
      pattern(true);
      colour(kind != kScrollKind);
      break;
    case kFogKind:
      offer({kVertical, kHorizontal, kBothAxes});
      pattern(true);
      colour(false);
      break;
    case kShakeKind:
      offer({kVertical, kHorizontal});
      pattern(false);
      colour(false);
      break;
    case kWaitKind:
      noTypes();
      pattern(false);
      colour(false);
      break;
    default:  // no effect
      noTypes();
      pattern(false);
      EffectBar.SetPosition(0);
      EffectBar.SetEnabled(false);
      colour(false);
      return;
  }
  EffectBar.SetEnabled(true);
}

// ---- Storing the controls ----

void Editor::GetBGPToMainData() {
  Grid& t = f.mainDataGrid;
  t.SetCell(col::kBgp, f.currentRow, BGPCombo.Text());
  t.SetCell(col::kBgpAct, f.currentRow, BGPActCombo.Text());
}

void Editor::GetBGMToMainData() {
  Grid& t = f.mainDataGrid;
  t.SetCell(col::kBgm, f.currentRow, BGMCombo.Text());
  t.SetCell(col::kBgmAct, f.currentRow, BGMActCombo.Text());
}

void Editor::GetSEToMainData() { f.mainDataGrid.SetCell(col::kSe, f.currentRow, SECombo.Text()); }

void Editor::GetEffectToMainData() {
  Grid& t = f.mainDataGrid;
  const int row = f.currentRow;
  t.SetCell(col::kEffectKind, row, EffectCombo.Text());
  t.SetCell(col::kEffectPattern, row, effectPatternCombo.Text());
  t.SetCell(col::kEffectType, row, effectTypeCombo.Text());
  t.SetCell(col::kEffectBar, row, IntToText(EffectBar.Position()));
  t.SetCell(col::kEffectColor, row, IntToText(effectColorPanel.Color()));
}

void Editor::GetStageColorToMainData() {
  f.mainDataGrid.SetCell(col::kStageColor, f.currentRow, IntToText(StageColorPanel.Color()));
}

void Editor::GetMainTxtToMainData() {
  f.mainDataGrid.SetCell(col::kText, f.pageTopRow, PageTextToStored(MainTxt.Text()));
}

void Editor::WriteCharaSlot(Slot slot) {
  const CharaSlotControls& s = slots[static_cast<int>(slot)];
  const SlotColumns c = ColumnsOf(slot);
  Grid& t = f.mainDataGrid;
  t.SetCell(c.name, f.currentRow, s.name.Text());
  t.SetCell(c.pattern, f.currentRow, s.pattern.Text());
  t.SetCell(c.action, f.currentRow, s.action.Text());
}

// ---- Carry-over ----

void Editor::ChangeNextCombos() {
  Grid& t = f.mainDataGrid;
  const int row = f.currentRow;
  // What the carry writes finishes the edit last made, so it is undone
  // with it.
  History& history = f.project.Journal();
  history.BeginJoin();
  struct EndJoin {
    History& history;
    ~EndJoin() { history.EndJoin(); }
  } endJoin{history};
  CarryOverToNextRow(t, row, BGPActCombo.Text(), col::kBgp, col::kBgpAct);
  CarryOverToNextRow(t, row, BGMActCombo.Text(), col::kBgm, col::kBgmAct);
  for (int i = 0; i < 3; ++i) {
    const SlotColumns c = ColumnsOf(Slot(i));
    CarryOverCharaToNextRow(t, row, slots[i].action.Text(), c.name, c.pattern, c.action);
  }
}

namespace {
bool IsLastItem(const ComboBox& combo) {
  return combo.ItemIndex() >= 0 && combo.ItemIndex() == static_cast<int>(combo.Items().size()) - 1;
}
}  // namespace

void Editor::BGPComboChange() {
  Grid& t = f.mainDataGrid;
  const int row = f.currentRow;
  const std::string oldName = t.Cell(col::kBgp, row);
  const std::string newName = BGPCombo.Text();
  PropagateMaterialForward(t, row, newName, oldName, col::kBgp);
  GetBGPToMainData();
  if (IsLastItem(BGPCombo)) {
    BGPActCombo.SetItemIndex(-1);
    BGPImage.ClearPicture();
    t.SetCell(col::kBgpAct, row, "");
  } else {
    f.ShowMaterialPicture(BGPImage, MaterialKind::Bgp, MaterialFileOf(newName, f.BGPMaterialGrid));
    BGPActCombo.SelectText(std::string(kFadeIn));
    t.SetCell(col::kBgpAct, row, std::string(kFadeIn));
  }
}

void Editor::BGMComboChange() {
  Grid& t = f.mainDataGrid;
  const int row = f.currentRow;
  const std::string oldName = t.Cell(col::kBgm, row);
  PropagateMaterialForward(t, row, BGMCombo.Text(), oldName, col::kBgm);
  if (IsLastItem(BGMCombo)) {
    BGMActCombo.SetItemIndex(-1);
  } else {
    BGMActCombo.SelectText(std::string(kFadeIn));
  }
  GetBGMToMainData();
}

void Editor::BGPActComboChange() {
  f.mainDataGrid.SetCell(col::kBgpAct, f.currentRow, BGPActCombo.Text());
  ClearAfterLeaving(f.mainDataGrid, f.currentRow, BGPActCombo.Text(), col::kBgpAct);
}

void Editor::BGMActComboChange() {
  f.mainDataGrid.SetCell(col::kBgmAct, f.currentRow, BGMActCombo.Text());
  ClearAfterLeaving(f.mainDataGrid, f.currentRow, BGMActCombo.Text(), col::kBgmAct);
}

void Editor::SEComboChange() { GetSEToMainData(); }

void Editor::CharaComboChange(Slot slot) {
  CharaSlotControls& s = slots[static_cast<int>(slot)];
  s.image.ClearPicture();
  s.pattern.SetItemIndex(-1);
  s.action.SetItemIndex(-1);
  WriteCharaSlot(slot);
  FillPatternChoices(s.pattern, f.charaMaterialGrid, f.mainDataGrid, ColumnsOf(slot).name,
                     f.currentRow);
}

void Editor::CharaPatternComboChange(Slot slot) {
  CharaSlotControls& s = slots[static_cast<int>(slot)];
  const SlotColumns c = ColumnsOf(slot);
  const std::string name = s.name.Text();
  const std::string pattern = s.pattern.Text();
  PropagateCharaForward(f.mainDataGrid, f.currentRow, name, pattern, c.name);
  WriteCharaSlot(slot);
  if (pattern.empty()) {
    s.action.SetItemIndex(-1);
    s.image.ClearPicture();
    f.mainDataGrid.SetCell(c.action, f.currentRow, "");
  } else {
    f.ShowMaterialPicture(s.image, MaterialKind::Cha,
                          CharaFileOf(name + pattern, f.charaMaterialGrid));
    s.action.SelectText(std::string(kFadeIn));
    f.mainDataGrid.SetCell(c.action, f.currentRow, std::string(kFadeIn));
  }
}

void Editor::CharaActComboChange(Slot slot) {
  const CharaSlotControls& s = slots[static_cast<int>(slot)];
  const SlotColumns c = ColumnsOf(slot);
  f.mainDataGrid.SetCell(c.action, f.currentRow, s.action.Text());
  ClearCharaAfterLeaving(f.mainDataGrid, f.currentRow, s.action.Text(), c.action);
}

void Editor::EffectComboChange() {
  if (EffectCombo.ItemIndex() != kNoEffectKind && EffectBar.Position() == 0) {
    EffectBar.SetPosition(10);
  }
  ChangeEffectCombos();
  // The new kind's types offer no choice yet: the empty one, as the row
  // shows once it is stored.
  effectTypeCombo.SelectText("");
  GetEffectToMainData();
}

void Editor::effectPatternComboChange() { GetEffectToMainData(); }

void Editor::effectTypeComboChange() {
  f.mainDataGrid.SetCell(col::kEffectType, f.currentRow, effectTypeCombo.Text());
}

// ---- Stage preview ----

void Editor::ShowStage() {
  const Grid& t = f.mainDataGrid;
  StagePanel.SetColor(NumberIn(t, col::kStageColor, f.currentRow));
  // A leaving character is shown faded, whatever set the action.
  for (int i = 0; i < 3; ++i) {
    const bool leaving = IsLeaving(t.Cell(ColumnsOf(Slot(i)).action, f.currentRow));
    slots[i].image.SetOpacity(leaving ? kLeavingOpacity : 100);
  }
  ShowTextWindowPanel();
}

void Editor::ShowStageChanges(const ProjectChanges& changes) {
  bool shown = changes.PageCell(col::kWindowCheck, 0);
  for (const int column : kStageColumns) shown = shown || changes.PageCell(column, f.currentRow);
  if (shown) ShowStage();
}

void Editor::ShowTextWindowPanel() {
  const StageWindow window = StageWindowOf(f.mainDataGrid, f.currentRow);
  textWindowPanel.SetGeometry(MainTxt.Geometry());
  textWindowPanel.SetColor(window.color);
  textWindowPanel.SetOpacity(window.opacity);
  textWindowPanel.SetVisible(MainTxt.Visible() && window.shown);
  // As the player draws it: black on a light panel that is at least half
  // opaque, white otherwise.
  const bool light = DarkTextOn(textWindowPanel.Color(), textWindowPanel.Opacity(),
                                textWindowPanel.Visible());
  MainTxt.SetTextColor(light ? 0 : 0xFFFFFF);
}

void Editor::DisplayWindow() {
  if (MainTxt.Geometry().height <= 200) return;
  Navigation& nav = f.navigation;
  if (nav.SetButton.Visible()) {
    nav.SectionReset();
    for (auto& button : LineButtons) button.SetVisible(false);
    MainTxt.SetVisible(false);
    nav.SetButton.SetVisible(false);
    nav.FinalLine.SetVisible(false);
  } else {
    for (auto& button : LineButtons) button.SetVisible(true);
    MainTxt.SetVisible(true);
    nav.SetButton.SetVisible(true);
    nav.SetMainDataToSectionPoint();
    // The end of the section as a load shows it: the final line only when
    // no marker ends the section.
    nav.ShowSectionEndMarker();
  }
}

void Editor::LineButtonClick(int n) {
  if (n < 1 || n > 9) return;
  MarkerLine& line = f.navigation.Lines[n - 1];
  line.SetVisible(!line.Visible());
}

void Editor::SetButtonClick() {
  Navigation& nav = f.navigation;
  // Going back to the page's first section is a move: the stage memory must
  // describe what the stage shows, recorded before the rows change.
  SetTmpImages();
  nav.GetSectionPointToMainData();
  nav.CreateNewSection();
  f.currentRow = f.pageTopRow;
  SetMainDataToEdit();
}

// The box's input filter has taken any stored line break out of the user's
// text (AcceptPageText).
void Editor::MainTxtChange() { GetMainTxtToMainData(); }

void Editor::EffectBarChange() {
  const int p = EffectBar.Position();
  EffectLabel.SetCaption(p == 0 ? std::string("なし") : TenthsToText(p) + "秒間");
  f.mainDataGrid.SetCell(col::kEffectBar, f.currentRow, IntToText(p));
}

void Editor::effectColorPanelClick() {
  if (f.ColorDialog.Execute(f.platform, effectColorPanel.Color())) {
    effectColorPanel.SetColor(f.ColorDialog.color);
    f.ColorDialog.KeepInCustomSlot(1);
  }
  f.mainDataGrid.SetCell(col::kEffectColor, f.currentRow, IntToText(effectColorPanel.Color()));
}

void Editor::StageColorPanelClick() {
  if (f.ColorDialog.Execute(f.platform, StageColorPanel.Color())) {
    StageColorPanel.SetColor(f.ColorDialog.color);
    f.ColorDialog.KeepInCustomSlot(0);
  }
  GetStageColorToMainData();
}

}  // namespace kestrel
