// The legacy project reader.
#include "core/project/legacy_reader.h"

#include <array>
#include <vector>

#include "core/scenario/vocabulary.h"
#include "core/scenario/columns.h"
#include "core/text/comma_text.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

// Fields of the header line (line 0): the counts.
constexpr int kBgpCountField = 0;
constexpr int kCharaCountField = 2;
constexpr int kBgmCountField = 5;
constexpr int kSeCountField = 7;
constexpr int kPageCountField = 9;

// Fields of line k: the k-th material of each kind ...
constexpr int kBgpNameField = 0;    // and its file in field 1
constexpr int kCharaNameField = 2;  // pattern 3, file 4
constexpr int kBgmNameField = 5;    // file 6
constexpr int kSeNameField = 7;     // file 8
// ... and page k.
constexpr int kWaitField = 24;      // seconds, or " . " for none
constexpr int kEffectField = 25;    // legacy effect code
constexpr int kDurationField = 26;  // seconds of the effect, or " . "
constexpr int kSpeakerField = 27;
constexpr int kTextField = 28;

// Page fields that are copied as they are into page columns. The character
// slots lie in the order centre, left, right in the file.
struct FieldToColumn {
  int field;
  int column;
};
constexpr std::array<FieldToColumn, 16> kPageFields = {{
    {9, col::kBgp},
    {10, col::kBgpAct},
    {11, col::kCenterName},
    {12, col::kCenterPattern},
    {13, col::kCenterAct},
    {14, col::kLeftName},
    {15, col::kLeftPattern},
    {16, col::kLeftAct},
    {17, col::kRightName},
    {18, col::kRightPattern},
    {19, col::kRightAct},
    {20, col::kSe},
    {22, col::kBgm},
    {23, col::kBgmAct},
    {kEffectField, col::kEffectKind},
    {kTextField, col::kText},
}};

// The sound effect field holds a material name, or "-1" for none. Only that
// code is turned into an empty cell: a sound effect named "0" .. "5" keeps
// its name instead of becoming an action word.
constexpr std::string_view kNoSoundEffect = "-1";

struct LegacyTable {
  std::vector<std::vector<std::string>> lines;
  bool Has(int line) const { return line >= 0 && line < static_cast<int>(lines.size()); }
  const std::string& Field(int field, int line) const {
    static const std::string kEmpty;
    return Has(line) ? lines[line][field] : kEmpty;
  }
};

bool IsBlank(char c) { return c >= 0x01 && c <= 0x20; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Empty fields are read as one blank; the stores keep them empty.
std::string Cleaned(const std::string& cell) { return cell == " " ? std::string() : cell; }

// The file is unreadable because of `reason`.
Status Refusal(Status reason) { return Status::Because(ErrorCode::kUnreadableProject, reason); }

// Item `what` of line `line` (or of page `page`) is not a number.
Status NotANumber(ErrorCode blank, ErrorCode notNumber, long long number, const std::string& what,
                  const std::string& text) {
  if (TrimBlanks(text).empty()) return Refusal(Status::Fail(blank, {.name = what, .number = number}));
  return Refusal(Status::Fail(notNumber, {.name = what, .text = text, .number = number}));
}
Status LineItemNotANumber(const std::string& what, const std::string& text) {
  return NotANumber(ErrorCode::kItemBlank, ErrorCode::kItemNotANumber, 1, what, text);
}
Status PageItemNotANumber(int page, const std::string& what, const std::string& text) {
  return NotANumber(ErrorCode::kPageItemBlank, ErrorCode::kPageItemNotANumber, page, what, text);
}

// A full stop between two blanks (" . ", quoted in the file) stands for
// "no duration"; a bare full stop is no number and no "none" either.
bool IsNoDuration(std::string_view text) { return text == " . "; }

// A material without a file name is left out: the rows the count promises
// beyond the end of a short file, and a name whose file field is empty. The
// project file ends each list at its first empty file name, so such a row
// would cut off every material after it when the project is saved.
void CopyMaterials(const LegacyTable& table, int count, int firstField, Grid& list) {
  const int fileField = firstField + list.ColumnCount() - 1;
  std::vector<std::vector<std::string>> rows;
  for (int k = 1; k <= count && table.Has(k); ++k) {
    if (Cleaned(table.Field(fileField, k)).empty()) continue;
    std::vector<std::string>& cells = rows.emplace_back();
    for (int c = 0; c < list.ColumnCount(); ++c) {
      cells.push_back(Cleaned(table.Field(firstField + c, k)));
    }
  }
  // The row after the materials is the list's empty row, whatever line
  // count + 1 of the file holds.
  list.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (size_t row = 0; row < rows.size(); ++row) {
    list.SetRow(static_cast<int>(row), std::move(rows[row]));
  }
  list.ClearRow(static_cast<int>(rows.size()));
}

}  // namespace

std::optional<std::string> LegacySecondsToTenths(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  for (std::string_view part : {whole, fraction}) {
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
    }
  }
  // Times ten moves the point one digit to the right.
  std::string digits(whole);
  if (!fraction.empty()) {
    digits += fraction.front();
    fraction.remove_prefix(1);
  } else {
    digits += '0';
  }
  const size_t firstNonZero = digits.find_first_not_of('0');
  digits = firstNonZero == std::string::npos ? "0" : digits.substr(firstNonZero);
  std::string rest(fraction);
  while (!rest.empty() && rest.back() == '0') rest.pop_back();
  std::string result = digits;
  if (!rest.empty()) result += "." + rest;
  if (negative && result != "0") result = "-" + result;
  return result;
}

Result<LegacyProject> ReadLegacyProject(std::string_view text) {
  using R = Result<LegacyProject>;
  LegacyTable table;
  for (const std::string& line : SplitLines(std::string(text))) {
    table.lines.push_back(ReadCommaText(line, kLegacyColumns));
  }

  // The counts of the header line, all checked before anything is built.
  struct Count {
    int field;
    const char* what;
    int minimum;
    int value = 0;
  };
  std::array<Count, 5> counts = {{{kBgpCountField, "背景画の数", 0},
                                  {kCharaCountField, "立ち絵の数", 0},
                                  {kBgmCountField, "BGMの数", 0},
                                  {kSeCountField, "SEの数", 0},
                                  {kPageCountField, "ページ数", 1}}};
  for (Count& count : counts) {
    const std::string& cell = table.Field(count.field, 0);
    const auto value = TextToInt(cell);
    if (!value) return R::Fail(LineItemNotANumber(count.what, cell));
    if (*value < count.minimum || *value > kMaxLegacyCount) {
      return R::Fail(Refusal(Status::Fail(ErrorCode::kItemOutOfRange, {.name = count.what,
                                                                       .text = cell,
                                                                       .number = 1,
                                                                       .low = count.minimum,
                                                                       .high = kMaxLegacyCount})));
    }
    count.value = *value;
  }
  const int pageCount = counts[4].value;

  LegacyProject project;
  CopyMaterials(table, counts[0].value, kBgpNameField, project.materials.BGPMaterialGrid);
  CopyMaterials(table, counts[1].value, kCharaNameField, project.materials.charaMaterialGrid);
  CopyMaterials(table, counts[2].value, kBgmNameField, project.materials.BGMMaterialGrid);
  CopyMaterials(table, counts[3].value, kSeNameField, project.materials.SEMaterialGrid);

  Grid& pages = project.pages;
  pages.SetRowCount(pageCount + 1);
  for (int r = 1; r <= pageCount && table.Has(r); ++r) {
    for (const FieldToColumn& m : kPageFields) pages.SetCell(m.column, r, table.Field(m.field, r));

    // A wait replaces the effect; an effect length keeps it.
    const std::string& wait = table.Field(kWaitField, r);
    const std::string& duration = table.Field(kDurationField, r);
    if (!IsNoDuration(wait)) {
      const auto tenths = LegacySecondsToTenths(wait);
      if (!tenths) return R::Fail(PageItemNotANumber(r, "ウェイト", wait));
      pages.SetCell(col::kEffectBar, r, *tenths);
      pages.SetCell(col::kEffectKind, r, std::string(kWaitEffect));
      pages.SetCell(col::kEffectColor, r, "0");
    } else if (!IsNoDuration(duration)) {
      const auto tenths = LegacySecondsToTenths(duration);
      if (!tenths) return R::Fail(PageItemNotANumber(r, "エフェクトの長さ", duration));
      pages.SetCell(col::kEffectBar, r, *tenths);
    } else {
      pages.SetCell(col::kEffectBar, r, "0");
    }
  }

  for (const Track& track : kTracks) DecodeLegacyActionCodes(pages, track.actionColumn);
  ReplaceInPageColumn(kNoSoundEffect, "", pages, col::kSe);
  DecodeLegacyEffectCodes(pages, col::kEffectKind);

  for (int r = 1; r <= pageCount; ++r) {
    pages.SetCell(col::kSection, r, "1");
    pages.SetCell(col::kSectionCount, r, "1");
    pages.SetCell(col::kSectionPoints, r, "0");
    pages.SetCell(col::kStageColor, r, "0");
    pages.SetCell(col::kPage, r, IntToText(r));
    for (int c = 0; c < pages.ColumnCount(); ++c) {
      if (pages.Cell(c, r) == " ") pages.SetCell(c, r, "");
    }
  }
  pages.SetCell(col::kPageCount, 1, IntToText(pageCount));

  // The speaker becomes the first line of the page text, the text itself goes
  // in corner brackets below it; without a speaker the first line is empty.
  for (int r = 1; r <= pageCount && table.Has(r); ++r) {
    const std::string speaker = Cleaned(table.Field(kSpeakerField, r));
    const std::string& body = pages.Cell(col::kText, r);
    pages.SetCell(col::kText, r, speaker.empty() ? "\\n" + body : speaker + "\\n「" + body + "」");
  }
  return R::Ok(std::move(project));
}

Result<LegacyProject> ReadLegacyProjectFile(const std::string& path) {
  using R = Result<LegacyProject>;
  auto bytes = ReadFileBytes(path, kMaxProjectFileBytes);
  if (!bytes) return R::Fail(Refusal(bytes.AsStatus()));
  auto text = DecodeCp932(*bytes);
  if (!text) return R::Fail(Refusal(Status::Fail(ErrorCode::kNotShiftJis, {.path = path})));
  return ReadLegacyProject(*text);
}

}  // namespace kestrel
