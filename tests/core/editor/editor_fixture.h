// A main form on the recording platform with a few materials registered,
// for the tests of the main editing tab, navigation and the file commands.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/scenario/vocabulary.h"
#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "core/scenario/columns.h"
#include "support/form_fixture.h"
#include "support/tables.h"

namespace kestrel::testing {

struct EditorFixture : FormFixture {
  Editor& ed = form.editor;
  Navigation& nav = form.navigation;
  Grid& t = PageForTests(form);

  const std::string FI{kFadeIn}, FO{kFadeOut}, CI{kCutIn}, CO{kCutOut}, K{kKeep};

  // Pictures are not decoded: a load is recorded and always succeeds.
  EditorFixture() : FormFixture(/*decodePictures=*/false) {}

  // Background materials named after their files without the extension.
  void AddBackgrounds(const std::vector<std::string>& names) {
    for (const auto& name : names)
      AppendListRow(form.project.EditMaterials().BGPMaterialGrid, {name, name + ".jpg"});
    form.materialTab.RefillAllChoices();
    form.TellListeners();
  }
  void AddMusic(const std::vector<std::string>& names) {
    for (const auto& name : names)
      AppendListRow(form.project.EditMaterials().BGMMaterialGrid, {name, name + ".mp3"});
    form.materialTab.RefillAllChoices();
    form.TellListeners();
  }
  void AddSoundEffects(const std::vector<std::string>& names) {
    for (const auto& name : names)
      AppendListRow(form.project.EditMaterials().SEMaterialGrid, {name, name + ".mp3"});
    form.materialTab.RefillAllChoices();
    form.TellListeners();
  }
  // Characters as (name, pattern, file).
  void AddCharacters(const std::vector<std::tuple<std::string, std::string, std::string>>& rows) {
    for (const auto& [name, pattern, file] : rows)
      AppendListRow(form.project.EditMaterials().charaMaterialGrid, {name, pattern, file});
    form.materialTab.RefillAllChoices();
    form.TellListeners();
  }

  std::string BgpPath(const std::string& file) const { return folder.path() + "bgp/" + file; }
  std::string ChaPath(const std::string& file) const { return folder.path() + "cha/" + file; }

  // The user's choice of the item with this text.
  static void Choose(ComboBox& combo, const std::string& text) {
    const auto& items = combo.Items();
    const auto it = std::find(items.begin(), items.end(), text);
    ASSERT_NE(it, items.end()) << "no item '" << text << "'";
    combo.UserSelect(static_cast<int>(it - items.begin()));
  }
  // The user's choice of the list's last (empty) item.
  static void ChooseLast(ComboBox& combo) {
    ASSERT_FALSE(combo.Items().empty());
    combo.UserSelect(static_cast<int>(combo.Items().size()) - 1);
  }

  // Ten-line text with the section controls.
  void TenLines() { form.options.txtTypeRadio.UserSelect(1); }

  // Shows marker lines (1-based) and applies them with "Set".
  void ApplyMarkers(std::initializer_list<int> markers) {
    nav.SectionReset();
    for (int m : markers) nav.SetMark(m, true);
    nav.SetButton.Click();
  }

  // Appends pages by stepping past the last one until there are `pages`.
  void GrowTo(int pages) {
    while (PageCount(form) < pages) nav.PushRightPage();
  }

  std::vector<std::string> Column(int column) const { return SectionColumn(t, column); }
};

}  // namespace kestrel::testing
