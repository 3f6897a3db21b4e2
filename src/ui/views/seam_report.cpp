#include "ui/views/seam_report.h"

#include "core/editor/seam_check.h"
#include "ui/main_model.h"

namespace kestrel {

void ReportSeams(MainForm& f, const std::vector<int>& seamRows) {
  const auto findings = CheckSeams(f.mainDataGrid, seamRows);
  if (findings.empty()) {
    f.status.Show(StatusCause::Notice, SeamStatusText(findings));
    return;
  }
  f.status.Show(StatusCause::Seam, SeamStatusText(findings), [&f, rows = seamRows] {
    return !CheckSeams(f.mainDataGrid, rows).empty();
  });
}

}  // namespace kestrel
