// The project save file.
#include "project/save_file.h"

#include <algorithm>
#include <array>
#include <utility>

#include "scenario/columns.h"
#include "text/comma_text.h"
#include "text/files.h"
#include "text/numbers.h"

namespace kestrel {
namespace {

// Where each list's columns stand in the lines of the file.
struct FoldedList {
  MaterialKind kind;
  std::array<int, 3> columns;  // file items of list columns 0, 1 (, 2)
};
constexpr std::array<FoldedList, 4> kFoldedLists = {{
    {MaterialKind::Bgp, {col::kSaveBgpName, col::kSaveBgpFile, -1}},
    {MaterialKind::Bgm, {col::kSaveBgmName, col::kSaveBgmFile, -1}},
    {MaterialKind::Se, {col::kSaveSeName, col::kSaveSeFile, -1}},
    {MaterialKind::Cha, {col::kSaveCharaName, col::kSaveCharaPattern, col::kSaveCharaFile}},
}};

constexpr int kFirstFoldedColumn = col::kSaveCharaName;
constexpr int kLastFoldedColumn = col::kSaveSeFile;

int FileItemOf(const FoldedList& folded) {
  return folded.kind == MaterialKind::Cha ? folded.columns[2] : folded.columns[1];
}

// The editor shows the first line alone; the reason is for the
// command-line tool, which prints both.
Result<ProjectHeader> Refuse(const std::string& reason) {
  return Result<ProjectHeader>::Fail(std::string(kUnreadableProjectMessage) + "\r\n" + reason);
}

std::string NotANumberIn(const char* what, const std::string& item) {
  if (IsBlankCell(item)) return std::string("1行目の") + what + "が空欄です";
  return std::string("1行目の") + what + ": " + NotANumberMessage(item);
}

}  // namespace

std::vector<std::string> ComposeProjectFileLines(const Grid& page, const MaterialLists& lists) {
  const int pageRows = page.RowCount();
  int lineCount = pageRows;
  for (MaterialKind kind : kMaterialKinds)
    lineCount = std::max(lineCount, lists.Of(kind).RowCount());

  std::vector<std::string> lines;
  lines.reserve(lineCount);
  std::vector<std::string> cells;
  for (int row = 0; row < lineCount; ++row) {
    cells = row < pageRows ? page.Row(row) : std::vector<std::string>(col::kPageColumns);
    cells.resize(col::kPageColumns);
    if (row == 0) {
      cells[col::kMagic] = std::string(kProjectMagic);
      cells[col::kSavedRowCount] = IntToText(pageRows);
    }
    for (const FoldedList& folded : kFoldedLists) {
      const Grid& list = lists.Of(folded.kind);
      if (row >= list.RowCount()) continue;
      for (int c = 0; c < list.ColumnCount() && c < 3; ++c) {
        if (folded.columns[c] >= 0) cells[folded.columns[c]] = list.Cell(c, row);
      }
    }
    lines.push_back(WriteCommaText(cells));
  }
  return lines;
}

std::string JoinProjectLines(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

Result<ProjectHeader> ReadProjectFile(std::string_view text, Grid& page, MaterialLists& lists) {
  const std::vector<std::string> lines = SplitLines(std::string(text));
  if (lines.empty() || lines[0].compare(0, kProjectMagic.size(), kProjectMagic) != 0) {
    return Refuse("先頭が " + std::string(kProjectMagic) + " で始まっていません");
  }
  std::vector<std::vector<std::string>> rows;
  rows.reserve(lines.size());
  for (const std::string& line : lines) rows.push_back(ReadCommaText(line, col::kPageColumns));

  // Everything is checked before anything changes.
  const auto rowCount = TextToInt(rows[0][col::kSavedRowCount]);
  const auto loadCheck = TextToInt(rows[0][col::kLoadCheck]);
  if (!rowCount) return Refuse(NotANumberIn("行数", rows[0][col::kSavedRowCount]));
  if (!loadCheck) return Refuse(NotANumberIn("ロード時の％表示", rows[0][col::kLoadCheck]));
  if (*rowCount < 2 || *rowCount > static_cast<int>(rows.size())) {
    return Refuse("1行目の行数 " + IntToText(*rowCount) + " は 2 からファイルの行数 " +
                  IntToText(static_cast<long long>(rows.size())) + " の範囲にありません");
  }

  // A list ends at its first empty file item. Every file this program
  // writes has one (the list's trailing row); a line that lacks the item
  // altogether ends the list too, and a list without an end keeps every
  // line and gets its empty row back.
  std::array<int, 4> materials{};
  for (size_t i = 0; i < kFoldedLists.size(); ++i) {
    const int item = FileItemOf(kFoldedLists[i]);
    int n = 0;
    while (n < static_cast<int>(rows.size()) && !IsBlankCell(rows[n][item])) {
      ++n;
    }
    materials[i] = n;
  }
  for (size_t i = 0; i < kFoldedLists.size(); ++i) {
    const FoldedList& folded = kFoldedLists[i];
    Grid& list = lists.Of(folded.kind);
    list.SetRowCount(materials[i] + 1);
    for (int row = 0; row < materials[i]; ++row) {
      std::vector<std::string> cells(list.ColumnCount());
      for (int c = 0; c < list.ColumnCount() && c < 3; ++c) {
        std::string cell = rows[row][folded.columns[c]];
        cells[c] = cell == " " ? std::string() : std::move(cell);
      }
      list.SetRow(row, std::move(cells));
    }
    list.ClearRow(materials[i]);
  }

  page.SetRowCount(*rowCount);
  for (int row = 0; row < *rowCount; ++row) {
    std::vector<std::string>& cells = rows[row];
    for (int c = kFirstFoldedColumn; c <= kLastFoldedColumn; ++c) cells[c].clear();
    page.SetRow(row, std::move(cells));
  }
  return Result<ProjectHeader>::Ok({*rowCount, *loadCheck});
}

}  // namespace kestrel
