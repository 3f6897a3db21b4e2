// The material report on the material tab: every material with its rows
// and pages, the unused ones (select them and delete them as one step) and
// the ones whose files are missing; double-click opens the first page that
// uses a material.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "core/materials/material_report.h"

namespace kestrel {

class MainForm;

inline constexpr std::string_view kDeleteUnusedLabel = "使われていない素材の削除";

class MaterialReportView {
 public:
  explicit MaterialReportView(MainForm& form);
  ~MaterialReportView();
  MaterialReportView(const MaterialReportView&) = delete;
  MaterialReportView& operator=(const MaterialReportView&) = delete;

  // One line per material, in the report's order.
  struct Line {
    std::string kind;   // "背景画", "立ち絵", "BGM", "効果音"
    std::string name;   // with the face for characters
    std::string file;
    std::string uses;  // "3 セクション / ページ 1, 2, 5" or "未使用"
    bool unused = false;
    bool missing = false;
    bool unregistered = false;  // pages name it, no list holds it
  };
  const std::vector<Line>& Lines() const { return lines_; }
  const std::vector<MaterialUse>& Report() const { return report_; }

  Label summaryLabel;
  Button refreshButton{"更新"};
  Button deleteUnusedButton{"未使用の素材を削除"};

  // The lines the author selected (indices into Lines()).
  std::vector<int> selection;
  // Selects every unused material.
  void SelectUnused();
  // Deletes the selected materials that no page uses, in one step.
  void deleteUnusedButtonClick();
  // Double-click: the first page that uses the material opens.
  void OpenFirstUse(int line);
  void Refresh();

 private:
  MainForm& f;
  int listenId_ = 0;
  std::vector<MaterialUse> report_;
  std::vector<Line> lines_;
};

}  // namespace kestrel
