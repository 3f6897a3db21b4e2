// The material report as the material tab shows it.
#include "ui/views/material_report_view.h"

#include <algorithm>

#include "ui/edit_scope.h"
#include "ui/main_model.h"
#include "core/materials/material_edits.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

std::string KindCaption(MaterialKind kind) { return std::string(KindInfo(kind).word); }

}  // namespace

MaterialReportView::MaterialReportView(MainForm& form) : f(form) {
  refreshButton.onClick = [this] { Refresh(); };
  deleteUnusedButton.onClick = [this] { deleteUnusedButtonClick(); };
  // While the material tab is shown, the report follows every change of
  // the lists or the pages (a rename, its undo); showing the tab makes it
  // afresh.
  listenId_ = f.project.Listeners().Listen([this](const ProjectChanges& changes) {
    if (f.MainPage.Index() == kMaterialSheet && (changes.Materials() || changes.page.Any())) {
      Refresh();
    }
  });
}

MaterialReportView::~MaterialReportView() { f.project.Listeners().Forget(listenId_); }

void MaterialReportView::Refresh() {
  report_ = BuildMaterialReport(f.mainDataGrid, f.materials, f.programFolder);
  lines_.clear();
  int unused = 0, missing = 0, unusable = 0, unregistered = 0;
  for (const MaterialUse& m : report_) {
    Line line;
    line.kind = KindCaption(m.kind);
    line.name = m.kind == MaterialKind::Cha ? m.name + " " + m.face : m.name;
    line.file = m.file;
    line.unused = m.Unused();
    line.missing = m.fileState != FileInFolder::Regular;
    line.unregistered = !m.registered;
    if (m.Unused()) {
      line.uses = "未使用";
    } else {
      line.uses = IntToText(m.rows) + " セクション / ページ ";
      // A long list is cut: the tab is for looking, the command-line report
      // for the whole list.
      for (size_t i = 0; i < m.pages.size() && i < 20; ++i) {
        if (i > 0) line.uses += ", ";
        line.uses += IntToText(m.pages[i]);
      }
      if (m.pages.size() > 20) line.uses += " …";
    }
    if (line.missing) line.uses += "（" + std::string(FileProblemText(m.fileState)) + "）";
    if (!m.registered) line.uses += "（素材登録にありません）";
    unregistered += !m.registered;
    unused += m.Unused();
    missing += m.missing;
    unusable += line.missing && !m.missing;
    lines_.push_back(std::move(line));
  }
  std::erase_if(selection, [&](int i) { return i < 0 || i >= static_cast<int>(lines_.size()); });
  summaryLabel.SetCaption(
      "素材 " + IntToText(report_.size() - unregistered) + " 件　未使用 " + IntToText(unused) +
      " 件　ファイルがない素材 " + IntToText(missing) + " 件" +
      (unusable > 0 ? "　ファイルを使えない素材 " + IntToText(unusable) + " 件" : std::string()) +
      (unregistered > 0 ? "　登録されていない素材 " + IntToText(unregistered) + " 件"
                        : std::string()));
  deleteUnusedButton.SetEnabled(unused > 0);
}

void MaterialReportView::SelectUnused() {
  selection.clear();
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].unused) selection.push_back(static_cast<int>(i));
  }
}

void MaterialReportView::deleteUnusedButtonClick() {
  // The report may be older than the pages: ask it again.
  const std::vector<MaterialUse> shown = report_;
  std::vector<int> chosen = selection;
  Refresh();
  std::vector<std::pair<MaterialKind, int>> rows;
  for (int i : chosen) {
    if (i < 0 || i >= static_cast<int>(shown.size()) || i >= static_cast<int>(report_.size())) {
      continue;
    }
    const MaterialUse& now = report_[i];
    // Only a material that is still the one shown and still unused goes.
    if (now.kind != shown[i].kind || now.name != shown[i].name || now.face != shown[i].face ||
        !now.Unused()) {
      continue;
    }
    rows.emplace_back(now.kind, now.listRow);
  }
  if (rows.empty()) {
    f.status.Show(StatusCause::Notice, "削除できる未使用の素材が選ばれていません");
    return;
  }
  // From the bottom of each list, so the rows still to delete keep their place.
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  {
    EditScope scope(f, kDeleteUnusedLabel);
    for (const auto& [kind, row] : rows) {
      DeleteMaterial(kind, f.project.EditMaterials().Of(kind), row, f.project.EditPage());
    }
    scope.Commit();
  }
  selection.clear();
  Refresh();
  f.status.Show(StatusCause::Notice, IntToText(rows.size()) + " 個の未使用の素材を削除しました");
}

void MaterialReportView::OpenFirstUse(int line) {
  if (line < 0 || line >= static_cast<int>(report_.size()) || report_[line].pages.empty()) return;
  f.overview.OpenPage(report_[line].pages.front());
}

}  // namespace kestrel
