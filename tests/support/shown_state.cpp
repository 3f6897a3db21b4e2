// Every control of the form that shows the document, as text.
#include "support/shown_state.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace kestrel::testing {
namespace {

struct Lines {
  std::vector<std::string> out;
  void Add(const std::string& name, const std::string& value) { out.push_back(name + ": " + value); }
  void Combo(const std::string& name, const ComboBox& c) {
    std::string items;
    for (const auto& item : c.Items()) items += item + "|";
    Add(name, c.Text() + " of " + items + (c.Enabled() ? "" : " (disabled)"));
  }
  void Bar(const std::string& name, const TrackBar& b) {
    Add(name, std::to_string(b.Position()) + " in " + std::to_string(b.Min()) + ".." +
                  std::to_string(b.Max()) + (b.Enabled() ? "" : " (disabled)"));
  }
  void Check(const std::string& name, const CheckBox& c) {
    Add(name, std::string(c.Checked() ? "ticked" : "unticked") + (c.Visible() ? "" : " (hidden)"));
  }
  void Radio(const std::string& name, const RadioGroup& r) {
    Add(name, std::to_string(r.ItemIndex()));
  }
  void Swatch(const std::string& name, const ColorSwatch& s) {
    Add(name, std::to_string(s.Color()) + (s.Visible() ? "" : " (hidden)"));
  }
  void Text(const std::string& name, const Label& l) {
    Add(name, l.Caption() + (l.Visible() ? "" : " (hidden)"));
  }
  void Shown(const std::string& name, const Control& c) {
    Add(name, std::string(c.Visible() ? "shown" : "hidden") + (c.Enabled() ? "" : " (disabled)"));
  }
};

}  // namespace

std::vector<std::string> ShownState(const MainForm& form) {
  Lines l;
  const Editor& e = form.editor;
  l.Combo("BGPCombo", e.BGPCombo);
  l.Combo("BGPActCombo", e.BGPActCombo);
  l.Combo("BGMCombo", e.BGMCombo);
  l.Combo("BGMActCombo", e.BGMActCombo);
  l.Combo("SECombo", e.SECombo);
  l.Combo("EffectCombo", e.EffectCombo);
  l.Combo("effectPatternCombo", e.effectPatternCombo);
  l.Combo("effectTypeCombo", e.effectTypeCombo);
  l.Bar("EffectBar", e.EffectBar);
  l.Text("EffectLabel", e.EffectLabel);
  l.Swatch("effectColorPanel", e.effectColorPanel);
  l.Swatch("StageColorPanel", e.StageColorPanel);
  for (int i = 0; i < 3; ++i) {
    const std::string slot = "slot" + std::to_string(i);
    l.Combo(slot + ".name", e.slots[i].name);
    l.Combo(slot + ".pattern", e.slots[i].pattern);
    l.Combo(slot + ".action", e.slots[i].action);
  }
  l.Add("MainTxt", e.MainTxt.Text());
  l.Shown("MainTxt", e.MainTxt);
  l.Add("MainTxt.geometry", std::to_string(e.MainTxt.Geometry().y));
  l.Swatch("textWindowPanel", e.textWindowPanel);
  l.Text("ownOptionsLabel", e.ownOptionsLabel);

  const Navigation& n = form.navigation;
  l.Text("currentPageLabel", n.currentPageLabel);
  l.Text("maxPageLabel", n.maxPageLabel);
  l.Text("currentSectionLabel", n.currentSectionLabel);
  l.Text("maxSectionLabel", n.maxSectionLabel);
  // The jump bar's position is the user's choice of a page to go to, not a
  // cell: only its range follows the document.
  l.Add("jumpBar range", std::to_string(n.jumpBar.Min()) + ".." + std::to_string(n.jumpBar.Max()));
  // Which section markers are shown is also the author's draft until Set
  // stores it; their colours mark the stored end of the section.
  for (size_t i = 0; i < n.Lines.size(); ++i) {
    l.Add("Line" + std::to_string(i + 1), std::to_string(n.Lines[i].Color()));
  }
  l.Shown("FinalLine", n.FinalLine);
  l.Shown("SectionSlashLabel", n.SectionSlashLabel);

  const OptionsTab& o = form.options;
  l.Radio("txtTypeRadio", o.txtTypeRadio);
  l.Swatch("windowColorPanel", o.windowColorPanel);
  l.Bar("windowAlphaBar", o.windowAlphaBar);
  l.Check("windowCheckBox", o.windowCheckBox);
  l.Bar("txtSpeedBar", o.txtSpeedBar);
  l.Bar("actionSpeedBar", o.actionSpeedBar);
  l.Bar("actionWaitBar", o.actionWaitBar);
  l.Shown("actionWaitGroupBox", o.actionWaitGroupBox);
  l.Check("optionCheckBox", o.optionCheckBox);
  l.Text("optionPageLabel", o.optionPageLabel);
  l.Radio("loadRadioGroup", o.loadRadioGroup);
  return l.out;
}

std::string Differences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::string out;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string left = i < a.size() ? a[i] : "(none)";
    const std::string right = i < b.size() ? b[i] : "(none)";
    if (left != right) out += left + " | " + right + "\n";
  }
  return out;
}

FreshlyShown::FreshlyShown(const MainForm& form, const std::string& programFolder)
    : copy(platform, programFolder) {
  platform.decodePictures = false;
  copy.FormCreate({});
  Grid& page = copy.mainDataGrid;
  page = form.mainDataGrid;
  for (MaterialKind kind : kMaterialKinds) copy.materials.Of(kind) = form.materials.Of(kind);
  copy.currentRow = form.currentRow;
  copy.pageTopRow = form.pageTopRow;
  copy.ShowProject();
  // The same view: the text window hidden as the author hid it.
  if (!form.editor.MainTxt.Visible()) copy.editor.DisplayWindow();
}

}  // namespace kestrel::testing
