// The project save file.
#include "core/project/save_file.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "core/scenario/columns.h"
#include "core/text/comma_text.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/sjis.h"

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

// The file is unreadable for `reason`.
Result<ProjectHeader> Refuse(ErrorCode reason, ErrorDetails details = {}) {
  return Result<ProjectHeader>::Because(ErrorCode::kUnreadableProject,
                                        Status::Fail(reason, std::move(details)));
}

Result<ProjectHeader> NoMagic() {
  return Refuse(ErrorCode::kNoProjectMagic, {.name = std::string(kProjectMagic)});
}

// Item `what` of line 1 is not a number.
Result<ProjectHeader> NotANumberIn(const char* what, const std::string& item) {
  if (IsBlankCell(item)) return Refuse(ErrorCode::kItemBlank, {.name = what, .number = 1});
  return Refuse(ErrorCode::kItemNotANumber, {.name = what, .text = item, .number = 1});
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
  if (row < page.RowCount()) page.RowCells(row, cells);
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
  std::array<std::string_view, col::kPageColumns> cells{};
  for (int row = 0; row < lineCount; ++row) {
    bound += 3 * col::kPageColumns + 2;
    if (row >= page.RowCount()) continue;
    page.RowCells(row, cells);
    for (std::string_view cell : cells) bound += 2 * cell.size();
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
      return Result<std::string>::Fail(ErrorCode::kUnencodableCharacter,
                                       {.name = CharacterAt(line, bad)});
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

struct ProjectFileReader::State {
  State(Grid& page, MaterialLists& lists)
      : page(page),
        lists(lists),
        read(page.ColumnCount(), 0),
        readLists{Grid(lists.Of(kFoldedLists[0].kind).ColumnCount(), 0),
                  Grid(lists.Of(kFoldedLists[1].kind).ColumnCount(), 0),
                  Grid(lists.Of(kFoldedLists[2].kind).ColumnCount(), 0),
                  Grid(lists.Of(kFoldedLists[3].kind).ColumnCount(), 0)} {}

  Grid& page;
  MaterialLists& lists;
  // What is read goes into these; the caller's tables change only once the
  // whole file has been read and taken.
  Grid read;
  std::array<Grid, 4> readLists;
  std::array<bool, 4> open = {true, true, true, true};
  int lines = 0;
  int rowCount = 0, loadCheck = 0;
  // A refusal of line 0; the lines after it are only counted and checked
  // for bytes that are not CP932, which are the first reason to refuse.
  std::optional<Result<ProjectHeader>> refused;
  bool notShiftJis = false;
  bool belowTwo = false;  // refused for its row count, said at the end
  std::array<std::string_view, col::kPageColumns> cells;
  std::string scratch;
  std::vector<char> decoded;
  LineSplitter splitter;

  void Header(std::string_view first) {
    if (first.substr(0, kProjectMagic.size()) != kProjectMagic) {
      refused = NoMagic();
      return;
    }
    SplitCommaText(first, cells, scratch);
    const std::string_view rowItem = cells[col::kSavedRowCount];
    const std::string_view loadItem = cells[col::kLoadCheck];
    const auto rows = TextToInt(rowItem);
    const auto load = TextToInt(loadItem);
    if (!rows) {
      refused = NotANumberIn("行数", std::string(rowItem));
    } else if (!load) {
      refused = NotANumberIn("ロード時の％表示", std::string(loadItem));
    } else if (*rows < 2) {
      // The message names the file's lines, counted to the end.
      rowCount = *rows;
      belowTwo = true;
      refused = Result<ProjectHeader>::Fail(ErrorCode::kFailed);
    } else {
      rowCount = *rows;
      loadCheck = *load;
    }
  }

  // Known only once every line is in; row counts beyond the lines are
  // refused then.
  Result<ProjectHeader> RowCountOutOfRange(int rows) const {
    return Refuse(ErrorCode::kRowCountOutOfRange, {.number = rows, .high = lines});
  }

  // Line `row` of the file becomes its page row (while there are page rows)
  // and adds its items to every list that has not ended yet. A list ends at
  // its first empty file item. Every file this program writes has one (the
  // list's trailing row); a line that lacks the item altogether ends the
  // list too, and a list without an end keeps every line and gets its empty
  // row back.
  void Row(int row, std::string_view text) {
    if (row > 0) SplitCommaText(text, cells, scratch);
    for (size_t i = 0; i < kFoldedLists.size(); ++i) {
      if (!open[i]) continue;
      const FoldedList& folded = kFoldedLists[i];
      if (IsBlankCell(cells[FileItemOf(folded)])) {
        open[i] = false;
        continue;
      }
      Grid& list = readLists[i];
      std::array<std::string_view, 3> items;
      for (int c = 0; c < list.ColumnCount() && c < 3; ++c) {
        const std::string_view item = cells[folded.columns[c]];
        items[c] = item == " " ? std::string_view() : item;
      }
      list.SetRowCount(row + 1);
      list.SetRow(row, std::span<const std::string_view>(items.data(), list.ColumnCount()));
    }
    if (row < rowCount) {
      for (int c = kFirstFoldedColumn; c <= kLastFoldedColumn; ++c) cells[c] = {};
      for (std::string_view& cell : cells) {
        if (cell == " ") cell = {};
      }
      read.SetRowCount(row + 1);
      read.SetRow(row, cells);
    }
  }

  void Line(std::string_view text) {
    const int row = lines++;
    if (row == 0) Header(text);
    if (!refused) Row(row, text);
  }

  // One line of bytes: decoded while the file is being read, only checked
  // once it is refused.
  void BytesLine(std::string_view bytes) {
    if (refused) {
      ++lines;
      if (!IsCp932(bytes)) notShiftJis = true;
      return;
    }
    if (decoded.size() < 3 * bytes.size()) decoded.resize(3 * bytes.size());
    const char* end = PutDecodedCp932(decoded.data(), bytes);
    if (!end) {
      notShiftJis = true;
      return;
    }
    Line(std::string_view(decoded.data(), static_cast<size_t>(end - decoded.data())));
  }
};

ProjectFileReader::ProjectFileReader(Grid& page, MaterialLists& lists)
    : state_(std::make_unique<State>(page, lists)) {}

ProjectFileReader::~ProjectFileReader() = default;

bool ProjectFileReader::Add(std::string_view bytes) {
  // CR and LF never occur inside a Shift-JIS character, so the lines are
  // split on the bytes and each decoded as it comes.
  State& s = *state_;
  s.splitter.Add(bytes, [&s](std::string_view line) {
    s.BytesLine(line);
    return !s.notShiftJis;
  });
  return !s.notShiftJis;
}

void ProjectFileReader::AddDecodedLine(std::string_view line) { state_->Line(line); }

Result<ProjectHeader> ProjectFileReader::Finish() {
  State& s = *state_;
  if (!s.notShiftJis) {
    s.splitter.Finish([&s](std::string_view line) {
      s.BytesLine(line);
      return !s.notShiftJis;
    });
  }
  // Bytes that are not CP932 are the reason a file is refused, before any
  // other.
  if (s.notShiftJis) return Refuse(ErrorCode::kNotShiftJis);
  if (s.lines == 0) return NoMagic();
  if (s.refused && !s.belowTwo) return *s.refused;
  if (s.rowCount < 2 || s.rowCount > s.lines) return s.RowCountOutOfRange(s.rowCount);
  s.page = std::move(s.read);
  for (size_t i = 0; i < kFoldedLists.size(); ++i) {
    Grid& list = s.readLists[i];
    list.SetRowCount(list.RowCount() + 1);
    s.lists.Of(kFoldedLists[i].kind) = std::move(list);
  }
  return Result<ProjectHeader>::Ok({s.rowCount, s.loadCheck});
}

Result<ProjectHeader> ReadProjectFile(std::string_view text, Grid& page, MaterialLists& lists) {
  ProjectFileReader reader(page, lists);
  ForEachLine(text, [&](std::string_view line) { reader.AddDecodedLine(line); });
  return reader.Finish();
}

Result<ProjectHeader> ReadProjectFileBytes(std::string_view bytes, Grid& page,
                                           MaterialLists& lists) {
  ProjectFileReader reader(page, lists);
  (void)reader.Add(bytes);
  return reader.Finish();
}

Result<ProjectHeader> ReadProjectFileAt(const std::string& path, Grid& page,
                                        MaterialLists& lists, bool* fileError) {
  ProjectFileReader reader(page, lists);
  const Status file = ReadFileInPieces(path, kMaxProjectFileBytes,
                                       [&](std::string_view piece) { return reader.Add(piece); });
  if (!file.ok()) {
    if (fileError) *fileError = true;
    return Result<ProjectHeader>::Fail(file);
  }
  return reader.Finish();
}

}  // namespace kestrel
