// The main editing tab: loading the current row into the controls, storing
// the controls back, the change handlers that carry a track over to the
// following rows, and the stage preview's small controls.
#include "ui/views/editor_view.h"

#include "core/materials/stage_scene.h"

#include "core/editor/carry_over.h"
#include "ui/edit_scope.h"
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
  // The list keeps its position, which may name another material now.
  ReselectChoice(kind);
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
    const std::string selected(f.mainDataGrid.Cell(ColumnsOf(Slot(slot)).name, f.Row()));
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
                       ColumnsOf(Slot(slot)).name, f.Row());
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
  choices.SelectText(f.mainDataGrid.Cell(column, f.Row()));
}

// ---- Loading the current row ----

namespace {

// Which row of the page a shown cell lies in.
enum class ShownRow { Current, PageTop };

// What the main tab shows of the document: each part, the columns it shows
// and the row it shows them from. A change of those cells shows that part
// again; a part sets only the controls whose value differs.
struct ShownPart {
  void (*show)(MainForm&);
  std::vector<int> columns;
  ShownRow row;
};

const std::vector<ShownPart>& ShownParts() {
  static const std::vector<ShownPart> parts = {
      {[](MainForm& f) { f.editor.SetMainDataToBGP(); },
       {col::kBgp, col::kBgpAct},
       ShownRow::Current},
      {[](MainForm& f) { f.editor.SetMainDataToBGM(); },
       {col::kBgm, col::kBgmAct},
       ShownRow::Current},
      {[](MainForm& f) { f.editor.SetMainDataToSE(); }, {col::kSe}, ShownRow::Current},
      {[](MainForm& f) { f.editor.SetMainDataToChara(); },
       {col::kLeftName, col::kLeftPattern, col::kLeftAct, col::kCenterName, col::kCenterPattern,
        col::kCenterAct, col::kRightName, col::kRightPattern, col::kRightAct},
       ShownRow::Current},
      {[](MainForm& f) { f.editor.SetMainDataToStageColor(); },
       {col::kStageColor},
       ShownRow::Current},
      {[](MainForm& f) { f.editor.SetMainDataToEffect(); },
       {col::kEffectKind, col::kEffectPattern, col::kEffectType, col::kEffectBar,
        col::kEffectColor},
       ShownRow::Current},
      {[](MainForm& f) { f.navigation.SetMainDataToSectionAndPage(); },
       {col::kSection, col::kSectionCount, col::kPage},
       ShownRow::Current},
      {[](MainForm& f) {
         f.navigation.SetMainDataToSectionPoint();
         f.navigation.ShowSectionEndMarker();
       },
       {col::kSectionPoints, col::kSection},
       ShownRow::Current},
      {[](MainForm& f) { f.editor.SetMainDataToMainTxt(); }, {col::kText}, ShownRow::PageTop},
      {[](MainForm& f) { f.editor.ShowOwnOptions(); }, {col::kOwnOptions}, ShownRow::Current},
  };
  return parts;
}

}  // namespace

void Editor::ShowChanges(const ProjectChanges& changes) {
  const int row = f.Row();
  // Another row, or rows that came or went up to it: the whole row again.
  if (changes.CursorMoved() || (changes.page.rowsMoved && changes.page.Touches(row))) {
    for (MaterialKind kind : kMaterialKinds) {
      if (changes.MaterialList(static_cast<int>(kind))) ForgetShownPictures(kind);
    }
    for (MaterialKind kind : {MaterialKind::Bgp, MaterialKind::Bgm, MaterialKind::Se}) {
      if (changes.MaterialList(static_cast<int>(kind))) RefillChoices(kind);
    }
    // Cells that are not numbers are told of when the editor arrives.
    SetMainDataToEdit(changes.CursorMoved());
    return;
  }
  for (MaterialKind kind : kMaterialKinds) {
    if (!changes.MaterialList(static_cast<int>(kind))) continue;
    // The names may mean other files now.
    ForgetShownPictures(kind);
    RefillChoices(kind);
    // What each kind's list names on the row, in MaterialKind order.
    static constexpr void (Editor::*kShowKind[])() = {
        &Editor::SetMainDataToBGP, &Editor::SetMainDataToChara, &Editor::SetMainDataToBGM,
        &Editor::SetMainDataToSE};
    (this->*kShowKind[static_cast<int>(kind)])();
  }
  if (!changes.page.Any()) return;
  const int top = f.PageTop();
  for (const ShownPart& part : ShownParts()) {
    const int shownRow = part.row == ShownRow::Current ? row : top;
    for (int column : part.columns) {
      if (changes.PageCell(column, shownRow)) {
        part.show(f);
        break;
      }
    }
  }
}

void Editor::SetMainDataToEdit(bool tellProblems) {
  SetMainDataToBGP();
  SetMainDataToBGM();
  SetMainDataToSE();
  SetMainDataToChara();
  SetMainDataToStageColor();
  SetMainDataToEffect();
  f.navigation.SetMainDataToSectionAndPage();
  f.navigation.SetMainDataToSectionPoint();
  SetMainDataToMainTxt();
  ShowOwnOptions();
  f.options.SetMainDataToOption(tellProblems);
  ShowStage();
  // The end of the section belongs to what the row shows, so every load of
  // a row (a move, opening a project, New) marks it here and never leaves
  // the previous row's marks on screen.
  f.navigation.ShowSectionEndMarker();
  f.PrepareNeighbourPictures();
}

void Editor::SetMainDataToBGP() {
  const Grid& t = f.mainDataGrid;
  BGPCombo.SelectText(t.Cell(col::kBgp, f.Row()));
  BGPActCombo.SelectText(t.Cell(col::kBgpAct, f.Row()));
  // The cell, not the list: a name the list does not hold is shown too.
  const std::string name(t.Cell(col::kBgp, f.Row()));
  if (name == shownBackground) return;
  shownBackground = name;
  if (!IsBlankCell(name) && !MaterialNameExists(name, f.BGPMaterialGrid)) {
    f.ShowUnregisteredMaterial(BGPImage, MaterialKind::Bgp, name);
    return;
  }
  f.ShowMaterialPicture(
      BGPImage, MaterialKind::Bgp,
      IsBlankCell(name) ? std::string() : MaterialFileOf(name, f.BGPMaterialGrid));
}

void Editor::ShowOwnOptions() {
  ownOptionsLabel.SetVisible(f.mainDataGrid.Cell(col::kOwnOptions, f.Row()) == "1");
}

void Editor::SetMainDataToBGM() {
  const Grid& t = f.mainDataGrid;
  BGMCombo.SelectText(t.Cell(col::kBgm, f.Row()));
  BGMActCombo.SelectText(t.Cell(col::kBgmAct, f.Row()));
}

void Editor::SetMainDataToSE() { SECombo.SelectText(f.mainDataGrid.Cell(col::kSe, f.Row())); }

void Editor::SetMainDataToChara() {
  const Grid& t = f.mainDataGrid;
  RefillCharaNameChoices();
  RefillPatternChoices();
  for (int i = 0; i < 3; ++i) {
    const SlotColumns c = ColumnsOf(static_cast<Slot>(i));
    const std::string_view name = t.Cell(c.name, f.Row());
    const std::string_view pattern = t.Cell(c.pattern, f.Row());
    const std::string key = std::string(name) + std::string(pattern);
    if (key == shownCharaKeys[i]) continue;
    shownCharaKeys[i] = key;
    if (CharaSlotUnregistered(name, pattern, f.charaMaterialGrid)) {
      f.ShowUnregisteredMaterial(slots[i].image, MaterialKind::Cha,
                                 SlotMaterialName(name, pattern));
      continue;
    }
    f.ShowMaterialPicture(slots[i].image, MaterialKind::Cha, CharaFileOf(key, f.charaMaterialGrid));
  }
  for (Slot slot : {Slot::Left, Slot::Right, Slot::Center}) {
    slots[static_cast<int>(slot)].action.SelectText(t.Cell(ColumnsOf(slot).action, f.Row()));
  }
}

void Editor::SetMainDataToStageColor() {
  const int color = NumberIn(f.mainDataGrid, col::kStageColor, f.Row());
  StageColorPanel.SetColor(color);
}

void Editor::SetMainDataToEffect() {
  const Grid& t = f.mainDataGrid;
  const int row = f.Row();
  EffectCombo.SelectText(t.Cell(col::kEffectKind, row));
  ChangeEffectCombos();
  effectPatternCombo.SelectText(t.Cell(col::kEffectPattern, row));
  effectTypeCombo.SelectText(t.Cell(col::kEffectType, row));
  effectColorPanel.SetColor(NumberIn(t, col::kEffectColor, row));
  EffectBar.SetPosition(NumberIn(t, col::kEffectBar, row));
  ShowEffectTime();
}

void Editor::SetMainDataToMainTxt() {
  MainTxt.SetText(PageTextFromStored(f.mainDataGrid.Cell(col::kText, f.PageTop())));
}

void Editor::SetTmpImages() {
  const Grid& t = f.mainDataGrid;
  const int row = f.Row();
  shownBackground = t.Cell(col::kBgp, row);
  for (int i = 0; i < 3; ++i) {
    const SlotColumns c = ColumnsOf(Slot(i));
    shownCharaKeys[i] = t.Cell(c.name, row) + t.Cell(c.pattern, row);
  }
}

void Editor::ClearTmpImages() {
  shownBackground.clear();
  for (auto& key : shownCharaKeys) key.clear();
}

void Editor::ForgetShownPictures() {
  ForgetShownPictures(MaterialKind::Bgp);
  ForgetShownPictures(MaterialKind::Cha);
}

void Editor::ForgetShownPictures(MaterialKind kind) {
  if (kind == MaterialKind::Bgp) shownBackground = "\x01";
  if (kind == MaterialKind::Cha) {
    for (auto& key : shownCharaKeys) key = "\x01";
  }
}

namespace {

// What an effect kind takes besides its kind: the types it offers (none: the
// type list is off), a pattern, a colour, a time.
struct EffectShape {
  std::vector<std::string_view> types;
  bool pattern = false;
  bool colour = false;
  bool timed = false;
};

EffectShape ShapeOf(int kind) {
  switch (kind) {
    case kFadeKind:
      return {{}, true, true, true};
    case kScrollKind:
    case kCurtainKind:
    case kSliceKind:
      return {{kArrowUp, kArrowDown, kArrowRight, kArrowLeft}, true, kind != kScrollKind, true};
    case kFogKind:
      return {{kVertical, kHorizontal, kBothAxes}, true, false, true};
    case kShakeKind:
      return {{kVertical, kHorizontal}, false, false, true};
    case kWaitKind:
      return {{}, false, false, true};
    default:  // no effect
      return {};
  }
}

}  // namespace

void Editor::ChangeEffectCombos() {
  effectTypeCombo.ClearItems();
  const int kind = EffectCombo.ItemIndex();
  if (kind < 0) return;
  const EffectShape shape = ShapeOf(kind);
  for (auto word : shape.types) effectTypeCombo.AddItem(std::string(word));
  if (!shape.types.empty()) effectTypeCombo.AddItem("");
  if (shape.types.empty()) effectTypeCombo.SetItemIndex(-1);
  effectTypeCombo.SetEnabled(!shape.types.empty());
  if (!shape.pattern) effectPatternCombo.SetItemIndex(-1);
  effectPatternCombo.SetEnabled(shape.pattern);
  effectColorPanel.SetVisible(shape.colour);
  if (!shape.colour) effectColorPanel.SetColor(0);
  if (!shape.timed) EffectBar.SetPosition(0);
  EffectBar.SetEnabled(shape.timed);
}

void Editor::ShowEffectTime() {
  const int p = EffectBar.Position();
  EffectLabel.SetCaption(p == 0 ? std::string("なし") : TenthsToText(p) + "秒間");
}

// ---- Storing the controls ----

void Editor::GetSEToMainData() { f.project.EditPage().SetCell(col::kSe, f.Row(), SECombo.Text()); }

void Editor::GetMainTxtToMainData() {
  f.project.EditPage().SetCell(col::kText, f.PageTop(), PageTextToStored(MainTxt.Text()));
}

// ---- Carry-over ----

void Editor::ChangeNextCombos() {
  Grid& t = f.project.EditPage();
  const int row = f.Row();
  // What the carry writes finishes the edit last made, so it is undone
  // with it.
  History& history = f.project.Journal();
  history.BeginJoin();
  struct EndJoin {
    History& history;
    ~EndJoin() { history.EndJoin(); }
  } endJoin{history};
  // The row's own actions decide, not the lists that show them.
  CarryOverToNextRow(t, row, std::string(t.Cell(col::kBgpAct, row)), col::kBgp, col::kBgpAct);
  CarryOverToNextRow(t, row, std::string(t.Cell(col::kBgmAct, row)), col::kBgm, col::kBgmAct);
  for (int i = 0; i < 3; ++i) {
    const SlotColumns c = ColumnsOf(Slot(i));
    CarryOverCharaToNextRow(t, row, std::string(t.Cell(c.action, row)), c.name, c.pattern,
                            c.action);
  }
}

namespace {
bool IsLastItem(const ComboBox& combo) {
  return combo.ItemIndex() >= 0 && combo.ItemIndex() == static_cast<int>(combo.Items().size()) - 1;
}
}  // namespace

// The handlers store the choice; the tab shows what it means (the action,
// the picture, the pattern list) once the input is complete.
void Editor::BGPComboChange() {
  Grid& t = f.project.EditPage();
  const int row = f.Row();
  const std::string oldName = t.Cell(col::kBgp, row);
  const std::string newName = BGPCombo.Text();
  PropagateMaterialForward(t, row, newName, oldName, col::kBgp);
  t.SetCell(col::kBgp, row, newName);
  // The empty choice takes the action away; a background fades in.
  t.SetCell(col::kBgpAct, row, IsLastItem(BGPCombo) ? std::string() : std::string(kFadeIn));
}

void Editor::BGMComboChange() {
  Grid& t = f.project.EditPage();
  const int row = f.Row();
  const std::string oldName = t.Cell(col::kBgm, row);
  PropagateMaterialForward(t, row, BGMCombo.Text(), oldName, col::kBgm);
  t.SetCell(col::kBgm, row, BGMCombo.Text());
  t.SetCell(col::kBgmAct, row, IsLastItem(BGMCombo) ? std::string() : std::string(kFadeIn));
}

void Editor::BGPActComboChange() {
  f.project.EditPage().SetCell(col::kBgpAct, f.Row(), BGPActCombo.Text());
  ClearAfterLeaving(f.project.EditPage(), f.Row(), BGPActCombo.Text(), col::kBgpAct);
}

void Editor::BGMActComboChange() {
  f.project.EditPage().SetCell(col::kBgmAct, f.Row(), BGMActCombo.Text());
  ClearAfterLeaving(f.project.EditPage(), f.Row(), BGMActCombo.Text(), col::kBgmAct);
}

void Editor::SEComboChange() { GetSEToMainData(); }

void Editor::CharaComboChange(Slot slot) {
  // Another character: no pattern and no action yet.
  const SlotColumns c = ColumnsOf(slot);
  Grid& t = f.project.EditPage();
  t.SetCell(c.name, f.Row(), slots[static_cast<int>(slot)].name.Text());
  t.SetCell(c.pattern, f.Row(), "");
  t.SetCell(c.action, f.Row(), "");
}

void Editor::CharaPatternComboChange(Slot slot) {
  const CharaSlotControls& s = slots[static_cast<int>(slot)];
  const SlotColumns c = ColumnsOf(slot);
  const std::string name = s.name.Text();
  const std::string pattern = s.pattern.Text();
  Grid& t = f.project.EditPage();
  PropagateCharaForward(t, f.Row(), name, pattern, c.name);
  t.SetCell(c.name, f.Row(), name);
  t.SetCell(c.pattern, f.Row(), pattern);
  t.SetCell(c.action, f.Row(), pattern.empty() ? std::string() : std::string(kFadeIn));
}

void Editor::CharaActComboChange(Slot slot) {
  const CharaSlotControls& s = slots[static_cast<int>(slot)];
  const SlotColumns c = ColumnsOf(slot);
  f.project.EditPage().SetCell(c.action, f.Row(), s.action.Text());
  ClearCharaAfterLeaving(f.project.EditPage(), f.Row(), s.action.Text(), c.action);
}

void Editor::EffectComboChange() {
  // The row takes what the new kind takes: its types offer no choice yet,
  // and what the kind has no use for is cleared.
  Grid& t = f.project.EditPage();
  const int row = f.Row();
  const EffectShape shape = ShapeOf(EffectCombo.ItemIndex());
  t.SetCell(col::kEffectKind, row, EffectCombo.Text());
  t.SetCell(col::kEffectType, row, "");
  if (!shape.pattern) t.SetCell(col::kEffectPattern, row, "");
  if (!shape.colour) t.SetCell(col::kEffectColor, row, "0");
  if (!shape.timed) {
    t.SetCell(col::kEffectBar, row, "0");
  } else if (NumberIn(t, col::kEffectBar, row) == 0) {
    t.SetCell(col::kEffectBar, row, "10");
  }
}

void Editor::effectPatternComboChange() {
  f.project.EditPage().SetCell(col::kEffectPattern, f.Row(), effectPatternCombo.Text());
}

void Editor::effectTypeComboChange() {
  f.project.EditPage().SetCell(col::kEffectType, f.Row(), effectTypeCombo.Text());
}

// ---- Stage preview ----

void Editor::ShowStage() {
  const Grid& t = f.mainDataGrid;
  StagePanel.SetColor(NumberIn(t, col::kStageColor, f.Row()));
  // A leaving character is shown faded, whatever set the action.
  for (int i = 0; i < 3; ++i) {
    const bool leaving = IsLeaving(t.Cell(ColumnsOf(Slot(i)).action, f.Row()));
    slots[i].image.SetOpacity(leaving ? kLeavingOpacity : 100);
  }
  ShowTextWindowPanel();
}

void Editor::ShowStagePictures() {
  const Grid& t = f.mainDataGrid;
  const int row = f.Row();
  // What the row's stage shows, from the document; a picture the box shows
  // or is loading already, or could not read, is not asked for again.
  const StageScene scene = StageSceneOf(t, f.materials, row, 0);
  const auto show = [this](ImageBox& box, MaterialKind kind, const std::string& file,
                           const std::string& unregistered, const std::string& name) {
    if (!unregistered.empty()) {
      if (box.MissingFile() != unregistered) f.ShowUnregisteredMaterial(box, kind, name);
      return;
    }
    if (!file.empty() &&
        (((box.Image() || box.Pending()) && box.Path() == MaterialPath(f.programFolder, kind, file)) ||
         box.MissingFile() == file)) {
      return;
    }
    f.ShowMaterialPicture(box, kind, file);
  };
  show(BGPImage, MaterialKind::Bgp, scene.background, scene.unregisteredBackground,
       std::string(t.Cell(col::kBgp, row)));
  for (int i = 0; i < 3; ++i) {
    const SlotColumns c = ColumnsOf(Slot(i));
    show(slots[i].image, MaterialKind::Cha, scene.figures[i].file, scene.figures[i].unregistered,
         SlotMaterialName(t.Cell(c.name, row), t.Cell(c.pattern, row)));
  }
}

void Editor::ShowStageChanges(const ProjectChanges& changes) {
  bool shown = changes.PageCell(col::kWindowCheck, 0);
  for (const int column : kStageColumns) shown = shown || changes.PageCell(column, f.Row());
  if (!shown && !changes.MaterialList(static_cast<int>(MaterialKind::Bgp)) &&
      !changes.MaterialList(static_cast<int>(MaterialKind::Cha))) {
    return;
  }
  ShowStagePictures();
  ShowStage();
}

void Editor::ShowTextWindowPanel() {
  const StageWindow window = StageWindowOf(f.mainDataGrid, f.Row());
  textWindowPanel.SetGeometry(MainTxt.Geometry());
  textWindowPanel.SetColor(window.color);
  textWindowPanel.SetOpacity(window.opacity);
  textWindowPanel.SetVisible(TextBoxShown() && window.shown);
  // As the player draws it: black on a light panel that is at least half
  // opaque, white otherwise.
  const bool light = DarkTextOn(textWindowPanel.Color(), textWindowPanel.Opacity(),
                                textWindowPanel.Visible());
  MainTxt.SetTextColor(light ? 0 : 0xFFFFFF);
}

void Editor::ShowTextBox(bool shown) {
  textBoxShown_ = shown;
  MainTxt.SetVisible(shown);
}

void Editor::DisplayWindow() {
  if (MainTxt.Geometry().height <= 200) return;
  Navigation& nav = f.navigation;
  if (nav.TextWindowShown()) {
    nav.SectionReset();
    for (auto& button : LineButtons) button.SetVisible(false);
    ShowTextBox(false);
    nav.ShowWindowControls(false);
    nav.FinalLine.SetVisible(false);
  } else {
    for (auto& button : LineButtons) button.SetVisible(true);
    ShowTextBox(true);
    nav.ShowWindowControls(true);
    nav.SetMainDataToSectionPoint();
    // The end of the section as a load shows it: the final line only when
    // no marker ends the section.
    nav.ShowSectionEndMarker();
  }
}

void Editor::LineButtonClick(int n) {
  if (n < 1 || n > 9) return;
  f.navigation.ToggleMark(n);
}

void Editor::SetButtonClick() {
  Navigation& nav = f.navigation;
  EditScope scope(f);
  nav.GetSectionPointToMainData();
  nav.CreateNewSection();
  // Back to the page's first section.
  f.MoveTo(AtPageTop(f.PageTop()));
  scope.Commit();
  // The markers show what was stored, also when it did not change (a
  // marker that makes no section goes, as a fresh view shows it).
  nav.SetMainDataToSectionPoint();
  nav.ShowSectionEndMarker();
}

// The box's input filter has taken any stored line break out of the user's
// text (AcceptPageText).
// Showing the row's text is not editing it.
void Editor::MainTxtChange() {
  if (f.FromUser(MainTxt)) GetMainTxtToMainData();
}

void Editor::EffectBarChange() {
  if (f.FromUser(EffectBar)) {
    f.project.EditPage().SetCell(col::kEffectBar, f.Row(), IntToText(EffectBar.Position()));
  }
}

// A swatch stores the colour chosen, or on a cancel the colour it shows.
void Editor::StoreSwatchColor(const ColorSwatch& swatch, int column, int customSlot) {
  int color = swatch.Color();
  if (f.ColorDialog.Execute(f.platform, color)) {
    color = f.ColorDialog.color;
    f.ColorDialog.KeepInCustomSlot(customSlot);
  }
  f.project.EditPage().SetCell(column, f.Row(), IntToText(color));
}

void Editor::effectColorPanelClick() { StoreSwatchColor(effectColorPanel, col::kEffectColor, 1); }

void Editor::StageColorPanelClick() { StoreSwatchColor(StageColorPanel, col::kStageColor, 0); }

}  // namespace kestrel
