// What a form shows, as text, model by model.
#include "support/shown_state.h"
#include "support/show_afresh.h"

#include <algorithm>
#include <deque>
#include <typeinfo>
#include <utility>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/messages.h"
#include "core/project/save_file.h"
#include "core/text/system_calls.h"

namespace kestrel::testing {
namespace {

// Where a model lives: the view (a member of the form) whose storage holds
// it, so that a difference names the view it is in.
struct Part {
  const char* name;
  const void* begin;
  size_t size;
  bool Holds(const void* model) const {
    const auto* at = static_cast<const char*>(model);
    const auto* first = static_cast<const char*>(begin);
    return at >= first && at < first + size;
  }
};
template <class View>
Part PartOf(const char* name, const View& view) {
  return {name, &view, sizeof(View)};
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += Quoted(item) + ",";
  return "[" + out + "]";
}

std::string Ints(const std::vector<int>& values) {
  std::string out;
  for (int v : values) out += std::to_string(v) + ",";
  return "[" + out + "]";
}

// What every control shows: whether it is there, usable, where, its tip.
// The count of focus requests is the history of the keyboard, not a view.
std::string Frame(const Control& c) {
  const Rect& g = c.Geometry();
  std::string out = c.Visible() ? "shown" : "hidden";
  if (!c.Enabled()) out += " disabled";
  if (g != Rect{}) {
    out += " at " + std::to_string(g.x) + "," + std::to_string(g.y) + " " +
           std::to_string(g.width) + "x" + std::to_string(g.height);
  }
  if (!c.ToolTip().empty()) out += " tip " + Quoted(c.ToolTip());
  return out;
}

// The kind and what a model of that kind shows. Caret, selection, focus
// and scroll place of a text box are kept by the shell for the user: where
// the user is in a text, not what the document holds.
std::pair<std::string, std::string> Shown(const Observable& model) {
  if (const auto* c = dynamic_cast<const ComboBox*>(&model)) {
    return {"ComboBox", Quoted(c->Text()) + " #" + std::to_string(c->ItemIndex()) + " of " +
                            Joined(c->Items()) + "; " + Frame(*c)};
  }
  if (const auto* b = dynamic_cast<const TrackBar*>(&model)) {
    return {"TrackBar", std::to_string(b->Position()) + " in " + std::to_string(b->Min()) + ".." +
                            std::to_string(b->Max()) + " step " + std::to_string(b->PageStep()) +
                            "; " + Frame(*b)};
  }
  if (const auto* c = dynamic_cast<const CheckBox*>(&model)) {
    return {"CheckBox", Quoted(c->Caption()) + (c->Checked() ? " ticked" : " unticked") + "; " +
                            Frame(*c)};
  }
  if (const auto* r = dynamic_cast<const RadioGroup*>(&model)) {
    return {"RadioGroup", Quoted(r->Caption()) + " #" + std::to_string(r->ItemIndex()) + " of " +
                              Joined(r->Items()) + "; " + Frame(*r)};
  }
  if (const auto* t = dynamic_cast<const TextBox*>(&model)) {
    std::string colour = t->HasTextColor() ? " colour " + std::to_string(t->TextColor()) : "";
    return {"TextBox", Quoted(t->Text()) + " wrap " + std::to_string(t->WrapCells()) + colour +
                           "; " + Frame(*t)};
  }
  if (const auto* l = dynamic_cast<const Label*>(&model)) {
    return {"Label", Quoted(l->Caption()) + " colour " + std::to_string(l->Color()) + "; " + Frame(*l)};
  }
  if (const auto* b = dynamic_cast<const Button*>(&model)) {
    return {"Button", Quoted(b->Caption()) + "; " + Frame(*b)};
  }
  if (const auto* s = dynamic_cast<const ColorSwatch*>(&model)) {
    return {"ColorSwatch", std::to_string(s->Color()) + " at " + std::to_string(s->Opacity()) +
                               "%; " + Frame(*s)};
  }
  if (const auto* i = dynamic_cast<const ImageBox*>(&model)) {
    std::string picture = "none";
    if (i->Image()) {
      picture = std::to_string(i->Image()->width) + "x" + std::to_string(i->Image()->height);
    }
    if (i->Pending()) picture = "pending";
    return {"ImageBox", picture + " of " + Quoted(i->Path()) + " missing " + Quoted(i->MissingFile()) +
                            " at " + std::to_string(i->Opacity()) + "%; " + Frame(*i)};
  }
  if (const auto* p = dynamic_cast<const ProgressBar*>(&model)) {
    return {"ProgressBar", std::to_string(p->Position()) + "; " + Frame(*p)};
  }
  if (const auto* t = dynamic_cast<const TabControl*>(&model)) {
    return {"TabControl", "#" + std::to_string(t->Index()) + " of " + Joined(t->Captions()) + "; " +
                              Frame(*t)};
  }
  if (const auto* g = dynamic_cast<const GridView*>(&model)) {
    return {"GridView", "cell " + std::to_string(g->Col()) + "," + std::to_string(g->Row()) +
                            " headers " + Joined(g->headers) + "; " + Frame(*g)};
  }
  if (const auto* s = dynamic_cast<const StatusMessages*>(&model)) {
    // A message that tells of an event (a command's outcome, what the
    // seams of a move hold) belongs to that moment: a fresh form has none.
    // A message about the state shown (a find that finds nothing, a
    // picture or sound that cannot be shown, missing files) must be there
    // as long as its cause is, in both.
    // The missing material files are said when a project is opened.
    const bool event = s->Cause() == StatusCause::Notice || s->Cause() == StatusCause::Seam ||
                       s->Cause() == StatusCause::Materials;
    if (event || s->Text().empty()) return {"StatusMessages", "(no state message)"};
    return {"StatusMessages", Quoted(s->Text()) + " detail " + Quoted(s->Detail())};
  }
  if (const auto* t = dynamic_cast<const TimerModel*>(&model)) {
    return {"Timer", std::string(t->Enabled() ? "running" : "stopped") + " every " +
                         std::to_string(t->Interval()) + " ms"};
  }
  if (dynamic_cast<const ChangeSignal*>(&model)) return {"ChangeSignal", "(shows nothing)"};
  // A plain control: a frame around others (the find bar, a group box).
  if (const auto* c = dynamic_cast<const Control*>(&model)) return {"Control", Frame(*c)};
  return {typeid(model).name(), "(no snapshot for this kind)"};
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::vector<std::string> ShownState(const MainForm& form) {
  const MainForm& f = form;
  const std::vector<Part> parts = {
      PartOf("editor", f.editor),         PartOf("navigation", f.navigation),
      PartOf("pageOperations", f.pageOperations), PartOf("actionCheck", f.actionCheck),
      PartOf("materialTab", f.materialTab), PartOf("importTab", f.importTab),
      PartOf("publisher", f.publisher),   PartOf("projectFiles", f.projectFiles),
      PartOf("recovery", f.recovery),     PartOf("options", f.options),
      PartOf("overview", f.overview),     PartOf("findBar", f.findBar),
      PartOf("windowReach", f.windowReach), PartOf("materialReport", f.materialReport),
      PartOf("status", f.status)};
  // What the session did rather than what the document is: the window
  // title names the file and whether it is saved, the undo and redo
  // commands the history, the preview's label and the progress bar the
  // last publish. A fresh form has a history, a file and publishes of its own.
  const std::vector<const Observable*> session = {&f.windowTitle, &f.undoCommand, &f.redoCommand,
                                                  &f.publisher.previewLabel, &f.publisher.PublishBar};

  // Views that count or load when their tab is shown (counting reads every
  // row, so a change on another tab never does it): hidden, they may still
  // show what they showed last, and a fresh form has not shown them yet.
  const int tab = f.MainPage.Index();
  const bool reportShown = tab == kMaterialSheet;
  const bool optionsShown = tab == kOptionSheet;
  const bool overviewShown = tab == kOverviewSheet;
  const std::vector<std::pair<const Observable*, bool>> refreshedWhenShown = {
      {&f.materialReport.summaryLabel, reportShown},
      {&f.materialReport.deleteUnusedButton, reportShown},
      {&f.options.loadingImage, optionsShown},
      {&f.options.completionImage, optionsShown},
      // A closed find bar counts again when it opens.
      {&f.findBar.countLabel, f.findBar.bar.Visible()},
      {&f.windowReach.reachLabel, optionsShown},
      {&f.overview.statisticsLabel, overviewShown}};

  std::vector<std::string> out;
  std::vector<int> counts(parts.size() + 1, 0);
  for (const Observable* model : f.Controls()) {
    if (std::find(session.begin(), session.end(), model) != session.end()) continue;
    size_t part = 0;
    while (part < parts.size() && !parts[part].Holds(model)) ++part;
    const std::string where = part < parts.size() ? parts[part].name : "form";
    auto [kind, value] = Shown(*model);
    for (const auto& [lazy, shown] : refreshedWhenShown) {
      if (lazy == model && !shown) value = "(its tab is hidden)";
    }
    out.push_back(where + "#" + std::to_string(counts[part]++) + " " + kind + ": " + value);
  }

  // The views that are no control.
  PageOverview& overview = const_cast<PageOverview&>(f.overview);
  for (int page = 1; page <= overview.PageCount(); ++page) {
    const PageOverview::Tile tile = overview.TileOf(page);
    out.push_back("overview tile " + std::to_string(page) + ": page " + std::to_string(tile.page) +
                  " row " + std::to_string(tile.topRow) + " sections " +
                  std::to_string(tile.sections) + " " + Quoted(tile.firstLine) + " stage row " +
                  std::to_string(overview.RowOf(page)));
  }
  if (overviewShown) {
    out.push_back("overview selection: " + Ints(overview.Selection()) + " at " +
                  std::to_string(overview.CurrentTile()));
  }
  if (reportShown) {
    int n = 0;
    for (const MaterialReportView::Line& line : f.materialReport.Lines()) {
      out.push_back("material report " + std::to_string(++n) + ": " + line.kind + " " +
                    Quoted(line.name) + " " + Quoted(line.file) + " " + line.uses +
                    (line.unused ? " unused" : "") + (line.missing ? " missing" : "") +
                    (line.unregistered ? " unregistered" : ""));
    }
    out.push_back("material report selection: " + Ints(f.materialReport.selection));
  }
  FindBar& find = const_cast<FindBar&>(f.findBar);
  if (find.bar.Visible()) {
    std::string matches;
    for (const TextMatch& m : find.Matches()) {
      matches += std::to_string(m.row) + ":" + std::to_string(m.begin) + "-" + std::to_string(m.end) + ",";
    }
    out.push_back("find matches: [" + matches + "] current " + std::to_string(find.CurrentIndex()));
  }
  out.push_back("import breaks: " + Ints(f.importTab.importBreaks));
  if (const auto* recording = dynamic_cast<const RecordingPlatform*>(&f.platform)) {
    out.push_back("status bar position: " + recording->position);
  }
  out.push_back("editor place: tab " + std::to_string(f.Place().tab) + " row " +
                std::to_string(f.Place().currentRow) + " top " + std::to_string(f.Place().pageTopRow));
  // The folder as the form shows it, also with the system's separators.
  for (std::string& line : out) {
    ReplaceAll(line, f.programFolder, "{program}/");
    ReplaceAll(line, NativePath(f.programFolder), "{program}/");
  }
  return out;
}

// Lines are "key: value", each key once: compared key by key, so a view
// with more lines than the other shows only what it has beside.
std::string Differences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const auto keyed = [](const std::vector<std::string>& lines) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& line : lines) {
      const size_t colon = line.find(": ");
      out.emplace_back(line.substr(0, colon), colon == std::string::npos ? "" : line.substr(colon + 2));
    }
    return out;
  };
  const auto left = keyed(a), right = keyed(b);
  const auto find = [](const auto& lines, const std::string& key) -> std::string {
    for (const auto& [k, v] : lines) {
      if (k == key) return v;
    }
    return "(none)";
  };
  std::string out;
  for (const auto& [key, value] : left) {
    const std::string other = find(right, key);
    if (other != value) out += key + ": " + value + " | " + other + "\n";
  }
  for (const auto& [key, value] : right) {
    if (find(left, key) == "(none)") out += key + ": (none) | " + value + "\n";
  }
  return out;
}

std::string Uncovered(const std::vector<std::string>& state) {
  std::string out;
  for (const std::string& line : state) {
    if (line.find("(no snapshot for this kind)") != std::string::npos) out += line + "\n";
  }
  return out;
}

std::string StaleViews(const MainForm& form, const std::string& scratchFile, Carry carry) {
  const FreshlyShown fresh(form, scratchFile, carry);
  const std::vector<std::string> shown = ShownState(form);
  std::vector<std::string> fresher = ShownState(fresh.copy);
  // The status bar holds one message: a later event's took the place of a
  // message about the state, which the fresh form may still show. A state
  // message the form shows must hold in the fresh form too.
  const auto isStatus = [](const std::string& line) { return line.starts_with("status#0 "); };
  const auto it = std::find_if(shown.begin(), shown.end(), isStatus);
  // (Any the fresh form said on its way to the place counts: it too has
  // one slot.)
  const std::deque<std::string>& said = fresh.copy.status.Log();
  if (it != shown.end() && (it->ends_with("(no state message)") ||
                            std::find(said.begin(), said.end(), form.status.Text()) != said.end())) {
    for (std::string& line : fresher) {
      if (isStatus(line)) line = *it;
    }
  }
  return Differences(shown, fresher);
}

// A plain write: the scratch file needs none of a save's care (the atomic
// replace and its flush to the disk would make every comparison slow).
void WriteDocument(const MainForm& form, const std::string& path) {
  const Result<std::string> composed = ComposeProjectFileBytes(form.mainDataGrid, form.materials);
  ASSERT_TRUE(composed.ok()) << Message(composed);
  // Truncating a file with data makes the file system flush it at close.
  std::error_code gone;
  std::filesystem::remove(path, gone);
  std::ofstream out(path, std::ios::binary);
  out << *composed;
  ASSERT_TRUE(out.good()) << path;
}

namespace {

// Moves `copy` to the row `form` stands on, and shows it.
void StandWhere(const MainForm& form, MainForm& copy) {
  if (copy.project.Cursor() == form.project.Cursor()) return;
  copy.project.SetCursor(form.project.Cursor());
  ShowAfresh(copy);
}

}  // namespace

FreshlyShown::FreshlyShown(const MainForm& form, const std::string& scratchFile, Carry carry)
    : copy(platform, form.programFolder) {
  if (const auto* recording = dynamic_cast<const RecordingPlatform*>(&form.platform)) {
    platform.decodePictures = recording->decodePictures;
  }
  WriteDocument(form, scratchFile);
  copy.FormCreate({scratchFile});
  // Beside the document: what no file holds.
  const Project::PublishStart& start = form.project.publishStart;
  if (start.fromPage != copy.project.publishStart.fromPage ||
      start.page != copy.project.publishStart.page) {
    copy.project.publishStart = start;
    copy.options.ShowPublishStart();
  }
  copy.importTab.ShowImportText(form.importTab.ImportTxt.Text(), form.importTab.importBreaks);
  copy.navigation.jumpBar.SetPosition(form.navigation.jumpBar.Position());
  copy.navigation.stageColorCheckBox.SetChecked(form.navigation.stageColorCheckBox.Checked());

  // The same page and section.
  StandWhere(form, copy);
  // The text window hidden as the author hid it.
  if (!form.editor.MainTxt.Visible()) copy.editor.DisplayWindow();
  // The find bar with its text; the current match found as the user found it.
  // A closed bar keeps its texts for the next Ctrl+F.
  const FindBar& find = form.findBar;
  copy.findBar.foldCheckBox.SetChecked(find.foldCheckBox.Checked());
  copy.findBar.findEdit.SetText(find.findEdit.Text());
  copy.findBar.replaceEdit.SetText(find.replaceEdit.Text());
  if (find.bar.Visible()) copy.findBar.Open(find.replaceRow.Visible());
  // The current match stays while the bar is closed.
  const int count = static_cast<int>(copy.findBar.Matches().size());
  for (int i = 0; i < count && find.CurrentIndex() >= 0 &&
                  copy.findBar.CurrentIndex() != find.CurrentIndex();
       ++i) {
    copy.findBar.FindNext();
  }
  // A find that found nothing says so.
  if (count == 0 && form.status.Cause() == StatusCause::Find && !form.status.Text().empty()) {
    copy.findBar.FindNext();
  }

  // A find moved the editor; the author may have moved on since.
  StandWhere(form, copy);
  // The same place: the tab, the material list and its cell.
  const MaterialTab& materials = form.materialTab;
  if (form.MainPage.Index() != kMainSheet) {
    copy.MainPage.SetIndex(form.MainPage.Index());
    copy.MainPageChange();
  }
  if (materials.MaterialPage.Index() != copy.materialTab.MaterialPage.Index()) {
    copy.materialTab.MaterialPage.SetIndex(materials.MaterialPage.Index());
    copy.materialTab.MaterialPageChange();
  }
  // The cells selected in the lists; the author's click on the shown list's
  // cell shows it in the name field and the preview.
  for (size_t i = 0; i < materials.gridViews.size(); ++i) {
    copy.materialTab.gridViews[i].SetCell(materials.gridViews[i].Col(), materials.gridViews[i].Row());
  }
  const GridView& cell = materials.gridViews[materials.MaterialPage.Index()];
  // (An undo that moved the rows under the cell empties the field and the
  // preview: the cell stays selected, its click is no longer shown.)
  GridView& copyCell = copy.materialTab.gridViews[materials.MaterialPage.Index()];
  const bool clickShown = !materials.materialNameEdit.Text().empty() ||
                          !materials.MaterialBGPImage.Path().empty() ||
                          !materials.MaterialCHARAImage.Path().empty();
  if (clickShown) copyCell.UserSelectCell(cell.Col(), cell.Row());
  copy.materialTab.materialNameEdit.SetText(materials.materialNameEdit.Text());
  copy.overview.Select(form.overview.Selection());
  // The tile the keyboard stands on (a click with Ctrl, twice, moves there
  // and keeps the selection).
  if (const int tile = form.overview.CurrentTile(); copy.overview.CurrentTile() != tile) {
    copy.overview.Click(tile, PageOverview::Extend::Toggle);
    copy.overview.Click(tile, PageOverview::Extend::Toggle);
  }

  // Showing the options tab made the editor's page the start page; the
  // author's holds.
  if (copy.project.publishStart.fromPage != start.fromPage ||
      copy.project.publishStart.page != start.page) {
    copy.project.publishStart = start;
    copy.options.ShowPublishStart();
  }
  if (carry.markerDraft) {
    for (int line = 1; line <= static_cast<int>(form.navigation.Lines.size()); ++line) {
      copy.navigation.SetMark(line, form.navigation.Marked(line));
    }
    copy.navigation.ShowSectionEndMarker();
  }
}

}  // namespace kestrel::testing
