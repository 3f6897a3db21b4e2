// The action check on the pairs of rows a reshaping brought together.
#include "core/editor/seam_check.h"

#include "core/editor/action_check.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

constexpr std::string_view kFirstRowMessage = "ここではフェードインとカットインのみ指定できます。";

int PageNumberOf(const Grid& table, int row) {
  return TextToInt(table.Cell(col::kPage, row)).value_or(0);
}

}  // namespace

std::vector<SeamFinding> CheckSeams(const Grid& table, const std::vector<int>& seamRows) {
  std::vector<SeamFinding> findings;
  for (const int r : seamRows) {
    if (r < 1 || r >= table.RowCount()) continue;
    for (const Track& track : kTracks) {
      const std::string_view after = table.Cell(track.actionColumn, r);
      if (r == 1) {
        if (!after.empty() && !IsEntering(after)) {
          findings.push_back({r, PageNumberOf(table, r), &track, kFirstRowMessage});
        }
        continue;
      }
      const std::string_view before = table.Cell(track.actionColumn, r - 1);
      const bool identityChanges =
          table.Cell(track.IdentityColumn(), r - 1) != table.Cell(track.IdentityColumn(), r);
      for (const ActionPairRule& rule : kActionPairRules) {
        if (rule.before != before || rule.after != after) continue;
        if (rule.identityChanges && !identityChanges) continue;
        findings.push_back({r, PageNumberOf(table, r), &track, rule.message});
        break;
      }
    }
  }
  return findings;
}

std::string SeamStatusText(const std::vector<SeamFinding>& findings) {
  if (findings.empty()) return "つなぎ目のアクションに問題はありません";
  std::string text = "つなぎ目のアクションエラー: ";
  for (size_t i = 0; i < findings.size(); ++i) {
    if (i > 0) text += " / ";
    text += IntToText(findings[i].page);
    text += "ページ目の";
    text += TrackLabel(*findings[i].track);
    text += " ";
    text += findings[i].message;
  }
  return text;
}

}  // namespace kestrel
