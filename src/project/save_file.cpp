// The project save file.
#include "project/save_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>

#include "scenario/columns.h"
#include "text/comma_text.h"
#include "text/files.h"
#include "text/numbers.h"
#include "text/sjis.h"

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
Result<ProjectHeader> Refuse(const std::string& reason,
                             ErrorCode code = ErrorCode::kUnreadable) {
  return Result<ProjectHeader>::Fail(code,
                                     std::string(kUnreadableProjectMessage) + "\r\n" + reason);
}

std::string NotANumberIn(const char* what, const std::string& item) {
  if (IsBlankCell(item)) return std::string("1行目の") + what + "が空欄です";
  return std::string("1行目の") + what + ": " + NotANumberMessage(item);
}

}  // namespace

namespace {

int LineCountOf(const Grid& page, const MaterialLists& lists) {
  int lineCount = page.RowCount();
  for (MaterialKind kind : kMaterialKinds)
    lineCount = std::max(lineCount, lists.Of(kind).RowCount());
  return lineCount;
}

// Appends line `row` of the file (without its line end).
void AppendProjectLine(std::string& out, const Grid& page, const MaterialLists& lists, int row) {
  std::array<std::string_view, col::kPageColumns> cells{};
  if (row < page.RowCount()) {
    for (int c = 0; c < col::kPageColumns; ++c) cells[c] = page.Cell(c, row);
  }
  std::string rowCount;
  if (row == 0) {
    rowCount = IntToText(page.RowCount());
    cells[col::kMagic] = kProjectMagic;
    cells[col::kSavedRowCount] = rowCount;
  }
  for (const FoldedList& folded : kFoldedLists) {
    const Grid& list = lists.Of(folded.kind);
    if (row >= list.RowCount()) continue;
    for (int c = 0; c < list.ColumnCount() && c < 3; ++c) {
      if (folded.columns[c] >= 0) cells[folded.columns[c]] = list.Cell(c, row);
    }
  }
  for (int c = 0; c < col::kPageColumns; ++c) {
    if (c > 0) out += ',';
    AppendCommaTextCell(out, cells[c]);
  }
}

}  // namespace

std::vector<std::string> ComposeProjectFileLines(const Grid& page, const MaterialLists& lists) {
  const int lineCount = LineCountOf(page, lists);
  std::vector<std::string> lines(lineCount);
  for (int row = 0; row < lineCount; ++row) AppendProjectLine(lines[row], page, lists, row);
  return lines;
}

Result<std::string> ComposeProjectFileBytes(const Grid& page, const MaterialLists& lists) {
  const int lineCount = LineCountOf(page, lists);
  // Room for the longest file the cells can give (every cell quoted, every
  // character a quote; Shift-JIS never takes more bytes than UTF-8), so the
  // buffer is never copied as it grows; what is not written costs no memory.
  size_t bound = 0;
  for (int row = 0; row < lineCount; ++row) {
    bound += 3 * col::kPageColumns + 2;
    for (int c = 0; c < page.ColumnCount() && row < page.RowCount(); ++c) {
      bound += 2 * page.Cell(c, row).size();
    }
  }
  for (MaterialKind kind : kMaterialKinds) {
    const Grid& list = lists.Of(kind);
    for (int row = 0; row < list.RowCount(); ++row) {
      for (int c = 0; c < list.ColumnCount(); ++c) bound += 2 * list.Cell(c, row).size();
    }
  }
  std::string bytes;
  bytes.reserve(bound + 64);
  std::string line;
  for (int row = 0; row < lineCount; ++row) {
    line.clear();
    AppendProjectLine(line, page, lists, row);
    line += "\r\n";
    if (const size_t bad = AppendCp932(bytes, line); bad != std::string::npos) {
      return Result<std::string>::Fail(CharacterAt(line, bad));
    }
  }
  return Result<std::string>::Ok(std::move(bytes));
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

namespace {

// Reads the lines the file consists of; `line(i)` gives line i as text,
// valid until it is asked for the next line, or nullopt when the line cannot
// be read. Then the reading stops at once: the lists are as they were, the
// page may not be.
template <class LineFn>
Result<ProjectHeader> ReadLines(int lineCount, LineFn&& line, Grid& page, MaterialLists& lists) {
  if (lineCount == 0) return Refuse("先頭が " + std::string(kProjectMagic) + " で始まっていません");
  std::array<std::string_view, col::kPageColumns> cells;
  std::string scratch;

  // Everything is checked before anything changes.
  const std::optional<std::string_view> firstLine = line(0);
  if (!firstLine) return Refuse(std::string(kNotShiftJisReason), ErrorCode::kNotShiftJis);
  const std::string_view first = *firstLine;
  if (first.substr(0, kProjectMagic.size()) != kProjectMagic) {
    return Refuse("先頭が " + std::string(kProjectMagic) + " で始まっていません");
  }
  SplitCommaText(first, cells, scratch);
  const std::string_view rowItem = cells[col::kSavedRowCount];
  const std::string_view loadItem = cells[col::kLoadCheck];
  const auto rowCount = TextToInt(rowItem);
  const auto loadCheck = TextToInt(loadItem);
  if (!rowCount) return Refuse(NotANumberIn("行数", std::string(rowItem)));
  if (!loadCheck) return Refuse(NotANumberIn("ロード時の％表示", std::string(loadItem)));
  if (*rowCount < 2 || *rowCount > lineCount) {
    return Refuse("1行目の行数 " + IntToText(*rowCount) + " は 2 からファイルの行数 " +
                  IntToText(lineCount) + " の範囲にありません");
  }

  // One pass over the lines: each becomes its page row (while there are page
  // rows) and adds its items to every list that has not ended yet. A list
  // ends at its first empty file item. Every file this program writes has
  // one (the list's trailing row); a line that lacks the item altogether
  // ends the list too, and a list without an end keeps every line and gets
  // its empty row back.
  std::array<Grid, 4> read = {Grid(lists.Of(kFoldedLists[0].kind).ColumnCount(), 0),
                              Grid(lists.Of(kFoldedLists[1].kind).ColumnCount(), 0),
                              Grid(lists.Of(kFoldedLists[2].kind).ColumnCount(), 0),
                              Grid(lists.Of(kFoldedLists[3].kind).ColumnCount(), 0)};
  std::array<bool, 4> open = {true, true, true, true};
  page.SetRowCount(*rowCount);
  for (int row = 0; row < lineCount; ++row) {
    if (row > 0) {
      const std::optional<std::string_view> text = line(row);
      if (!text) return Refuse(std::string(kNotShiftJisReason), ErrorCode::kNotShiftJis);
      SplitCommaText(*text, cells, scratch);
    }
    for (size_t i = 0; i < kFoldedLists.size(); ++i) {
      if (!open[i]) continue;
      const FoldedList& folded = kFoldedLists[i];
      if (IsBlankCell(cells[FileItemOf(folded)])) {
        open[i] = false;
        continue;
      }
      Grid& list = read[i];
      std::array<std::string_view, 3> items;
      for (int c = 0; c < list.ColumnCount() && c < 3; ++c) {
        const std::string_view item = cells[folded.columns[c]];
        items[c] = item == " " ? std::string_view() : item;
      }
      list.SetRowCount(row + 1);
      list.SetRow(row, std::span<const std::string_view>(items.data(), list.ColumnCount()));
    }
    if (row < *rowCount) {
      for (int c = kFirstFoldedColumn; c <= kLastFoldedColumn; ++c) cells[c] = {};
      for (std::string_view& cell : cells) {
        if (cell == " ") cell = {};
      }
      page.SetRow(row, cells);
    }
  }
  for (size_t i = 0; i < kFoldedLists.size(); ++i) {
    Grid& list = read[i];
    list.SetRowCount(list.RowCount() + 1);
    lists.Of(kFoldedLists[i].kind) = std::move(list);
  }
  return Result<ProjectHeader>::Ok({*rowCount, *loadCheck});
}

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

}  // namespace

Result<ProjectHeader> ReadProjectFile(std::string_view text, Grid& page, MaterialLists& lists) {
  const std::vector<std::string_view> lines = LinesOf(text);
  return ReadLines(
      static_cast<int>(lines.size()),
      [&](int i) { return std::optional<std::string_view>(lines[i]); }, page, lists);
}

Result<ProjectHeader> ReadProjectFileBytes(std::string_view bytes, Grid& page,
                                           MaterialLists& lists) {
  // CR and LF never occur inside a Shift-JIS character, so the lines are
  // split on the bytes and each decoded as it is read. A line that is not
  // CP932 ends the reading, and the page gets its rows back.
  const std::vector<std::string_view> lines = LinesOf(bytes);
  const Grid before = page;
  std::vector<char> decoded;
  bool unreadable = false;
  auto result = ReadLines(
      static_cast<int>(lines.size()),
      [&](int i) -> std::optional<std::string_view> {
        const std::string_view line = lines[i];
        if (decoded.size() < 3 * line.size()) decoded.resize(3 * line.size());
        const char* end = PutDecodedCp932(decoded.data(), line);
        if (!end) {
          unreadable = true;
          return std::nullopt;
        }
        return std::string_view(decoded.data(), static_cast<size_t>(end - decoded.data()));
      },
      page, lists);
  if (unreadable) {
    if (!(page == before)) page = before;
    return result;
  }
  // Bytes that are not CP932 are the reason a file is refused, before any
  // other (the header may have refused it before they were reached).
  if (!result && !IsCp932(bytes)) return Refuse(std::string(kNotShiftJisReason), ErrorCode::kNotShiftJis);
  return result;
}

}  // namespace kestrel
