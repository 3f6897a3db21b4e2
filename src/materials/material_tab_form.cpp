// The material tab.
#include "materials/material_tab_form.h"

#include <filesystem>

#include "form/main_form.h"

namespace kestrel {

void FillMaterialChoices(ComboBox& choices, const Grid& list, int column) {
  const int selected = choices.ItemIndex();
  std::vector<std::string> items;
  items.reserve(list.RowCount());
  for (int row = 0; row < list.RowCount(); ++row) items.push_back(list.Cell(column, row));
  choices.SetItems(std::move(items));
  choices.SetItemIndex(selected);
}

void FillCharaNameChoices(ComboBox& names, const Grid& page, const Grid& charaList, int pageColumn,
                          int row) {
  std::vector<std::string> items;
  items.reserve(charaList.RowCount());
  for (int r = 0; r < charaList.RowCount(); ++r)
    items.push_back(charaList.Cell(col::kCharaName, r));
  RemoveDuplicateItems(items);
  names.SetItems(std::move(items));
  names.SelectText(page.Cell(pageColumn, row));
}

MaterialTab::MaterialTab(MainForm& form) : f(form) {
  std::vector<std::string> captions;
  for (MaterialKind kind : kMaterialKinds) captions.emplace_back(KindInfo(kind).tabCaption);
  MaterialPage.SetCaptions(std::move(captions));
  enrollMaterialButton.onClick = [this] { enrollMaterialButtonClick(); };
  MediaPlayer.SetVisible(false);  // the first tab holds pictures
}

MaterialKind MaterialTab::ActiveKind() const {
  const int index = MaterialPage.Index();
  return index >= 0 && index < 4 ? kMaterialKinds[index] : MaterialKind::Bgp;
}

void MaterialTab::enrollMaterialButtonClick() {
  const MaterialKind kind = ActiveKind();
  EnrollMaterial(kind);
  DropDoubleByteFiles(f.materials.Of(kind));
  RefillChoices(kind);
  RefreshViews();
}

void MaterialTab::EnrollMaterial(MaterialKind kind) {
  const MaterialKindInfo& info = KindInfo(kind);
  const std::string folder = f.programFolder + std::string(info.key);
  std::string& lastName = (kind == MaterialKind::Bgp || kind == MaterialKind::Cha)
                              ? OpenPictureDialogFileName
                              : OpenDialogFileName;
  const auto normal = [](const std::filesystem::path& p) {
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  };
  // Backgrounds and characters share one dialog, but only a file of this
  // kind's folder can be registered: the dialog opens there, and keeps the
  // last name only when that name lies there.
  const std::string shownName =
      normal(std::filesystem::path(lastName).parent_path()) == normal(folder) ? lastName
                                                                              : std::string();
  const auto chosen =
      f.platform.ShowOpenDialog({std::string(info.dialogFilter), shownName, folder});
  if (!chosen) return;
  lastName = *chosen;
  const std::filesystem::path path(*chosen);
  if (normal(path.parent_path()) != normal(folder)) {
    f.platform.ShowMessage(std::string(info.wrongFolderMessage), MessageIcon::Warning,
                           MessageButtons::Ok);
    return;
  }
  AppendMaterial(kind, f.materials.Of(kind), path.filename().string());
}

void MaterialTab::RefillChoices(MaterialKind kind) {
  switch (kind) {
    case MaterialKind::Bgp:
      FillMaterialChoices(f.editor.BGPCombo, f.BGPMaterialGrid, col::kMaterialName);
      break;
    case MaterialKind::Cha:
      RenameCharaName();
      break;
    case MaterialKind::Bgm:
      FillMaterialChoices(f.editor.BGMCombo, f.BGMMaterialGrid, col::kMaterialName);
      break;
    case MaterialKind::Se:
      FillMaterialChoices(f.editor.SECombo, f.SEMaterialGrid, col::kMaterialName);
      break;
  }
}

void MaterialTab::RefillAllChoices() {
  for (MaterialKind kind : kMaterialKinds) RefillChoices(kind);
}

void MaterialTab::RenameCharaName() {
  static constexpr int kNameColumns[] = {col::kLeftName, col::kCenterName, col::kRightName};
  for (int slot = 0; slot < 3; ++slot) {
    FillCharaNameChoices(f.editor.slots[slot].name, f.mainDataGrid, f.charaMaterialGrid,
                         kNameColumns[slot], f.currentRow);
  }
  for (int slot = 0; slot < 3; ++slot) {
    FillPatternChoices(f.editor.slots[slot].pattern, f.charaMaterialGrid, f.mainDataGrid,
                       kNameColumns[slot], f.currentRow);
  }
}

void FillPatternChoices(ComboBox& patterns, const Grid& charaList, const Grid& page, int nameColumn,
                        int row) {
  const std::string& name = page.Cell(nameColumn, row);
  std::vector<std::string> items;
  for (int r = 0; r < charaList.RowCount(); ++r) {
    if (charaList.Cell(col::kCharaName, r) == name)
      items.push_back(charaList.Cell(col::kCharaPattern, r));
  }
  patterns.SetItems(std::move(items));
  patterns.SelectText(page.Cell(nameColumn + 1, row));
}

void MaterialTab::RefreshViews() {
  for (auto& view : gridViews) view.Refresh();
}

void MaterialTab::StopPreviewPlayer() {
  f.platform.Audio().Stop();
  f.platform.Audio().Close();
}

}  // namespace kestrel
