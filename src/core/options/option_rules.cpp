// Rules of the player options on the page table.
#include "core/options/option_rules.h"

#include <algorithm>
#include <cstdio>

#include "core/scenario/columns.h"
#include "core/text/numbers.h"

namespace kestrel {

ProjectOptions ReadProjectOptions(const Grid& table) {
  ProjectOptions options;
  if (table.RowCount() == 0) return options;
  options.loadCheck = std::clamp(TextToInt(table.Cell(col::kLoadCheck, 0)).value_or(0), 0, 1);
  options.tenLineText = table.Cell(col::kTxtType, 0) == "1";
  options.windowUncoloured = table.Cell(col::kWindowCheck, 0) == "1";
  return options;
}

bool IsSharedRow(const Grid& table, int row) { return table.Cell(col::kOwnOptions, row).empty(); }

void SetRowOption(Grid& table, int column, int row, const std::string& value) {
  table.SetCell(column, row, value);
  if (!IsSharedRow(table, row)) return;
  for (int r = 1; r < table.RowCount(); ++r) {
    if (IsSharedRow(table, r)) table.SetCell(column, r, value);
  }
}

std::optional<int> FirstSharedRow(const Grid& table) {
  for (int r = 1; r < table.RowCount(); ++r) {
    if (IsSharedRow(table, r)) return r;
  }
  return std::nullopt;
}

bool HasSeveralSections(const Grid& table) {
  for (int r = 1; r < table.RowCount(); ++r) {
    if (table.Cell(col::kSection, r) != "1") return true;
  }
  return false;
}

void CutToFirstSections(Grid& table) {
  // One pass: a page's later sections go and the rows after them move up.
  // Row 1 stays whatever it holds.
  table.EraseRowsIf(2,
                    [](std::span<const std::string_view> row) { return row[col::kSection] != "1"; });
  for (int row = 1; row < table.RowCount(); ++row) {
    table.SetCell(col::kSectionPoints, row, "0");
    table.SetCell(col::kSectionCount, row, "1");
  }
}

std::string CustomColorSlotText(char letter, int color) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(color) & 0xFFFFFFu);
  return std::string("Color") + letter + "=" + hex;
}

void WriteDefaultOptions(Grid& table, int row) {
  table.SetCell(col::kWindowColor, row, IntToText(kStartWindowColor));
  table.SetCell(col::kWindowAlpha, row, "80");
  table.SetCell(col::kTxtSpeed, row, "30");
  table.SetCell(col::kActionSpeed, row, "30");
  table.SetCell(col::kActionWait, row, "50");
}

void WriteStartOptions(Grid& table, int row) {
  WriteDefaultOptions(table, row);
  table.SetCell(col::kWindowColor, row, IntToText(kStartWindowColor));
  table.SetCell(col::kWindowAlpha, row, IntToText(kStartWindowAlpha));
  table.SetCell(col::kTxtSpeed, row, IntToText(kStartTxtSpeed));
  table.SetCell(col::kActionSpeed, row, IntToText(kStartActionSpeed));
  table.SetCell(col::kTxtType, 0, "0");
  table.SetCell(col::kLoadCheck, 0, "0");
  table.SetCell(col::kWindowCheck, 0, "");
}

}  // namespace kestrel
