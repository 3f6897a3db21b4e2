// The scenario file.
#include "core/publish/scenario_xml.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/scenario/vocabulary.h"
#include "core/publish/chara_aliases.h"
#include "core/scenario/cell_memo.h"
#include "core/scenario/columns.h"
#include "core/scenario/page_operations.h"
#include "core/scenario/row_helpers.h"
#include "core/text/display_lines.h"
#include "core/text/numbers.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

// The setup row shows the start page's stage at once: everything cut in, a
// short wait instead of the row's effect, no sound effect and no text.
void MakeSetupRow(Grid& work, int row) {
  work.SetCell(col::kText, row, "");
  work.SetCell(col::kSe, row, "");
  work.SetCell(col::kEffectPattern, row, "");
  work.SetCell(col::kEffectType, row, "");
  work.SetCell(col::kEffectKind, row, std::string(kWaitEffect));
  work.SetCell(col::kEffectBar, row, "1");
  work.SetCell(col::kEffectColor, row, "0");
  for (const Track& track : kTracks) {
    if (!work.Cell(track.actionColumn, row).empty()) {
      work.SetCell(track.actionColumn, row, std::string(kCutIn));
    }
  }
}

// Material ids: every cell is looked up once in a table of the list's
// names, so an id just written is never taken for another material's name
// (a background literally named "bgp2" keeps its own id). With equal names
// the first material in list order wins.
class IdTables {
 public:
  IdTables(const MaterialLists& lists, const std::vector<std::string>& memo, int aliasRows)
      : doubled_(memo.begin(), memo.end()) {
    AddNames(lists.BGPMaterialGrid, bgp_);
    AddNames(lists.BGMMaterialGrid, bgm_);
    AddNames(lists.SEMaterialGrid, se_);
    const Grid& chara = lists.charaMaterialGrid;
    const int materials = MaterialCount(chara);
    aliasRows = std::min(aliasRows, materials) / 2 * 2;
    // Alias pairs: "LeftOf" + name, then "RightOf" + name, same pattern.
    for (int row = 0; row + 1 < aliasRows; row += 2) {
      const std::string_view leftName = chara.Cell(col::kCharaName, row);
      std::string key(leftName.substr(std::min(leftName.size(), kLeftAliasPrefix.size())));
      key += chara.Cell(col::kCharaPattern, row);
      aliases_.try_emplace(std::move(key), std::make_pair(row + 1, row + 2));
    }
    for (int row = aliasRows; row < materials; ++row) {
      std::string key(chara.Cell(col::kCharaName, row));
      key += chara.Cell(col::kCharaPattern, row);
      if (!key.empty()) chara_.try_emplace(std::move(key), row + 1);
    }
  }

  // The id of a background, music or sound-effect cell; 0 when the cell
  // names no material (it is then written as it stands).
  static int IdOf(const std::unordered_map<std::string_view, int>& table, std::string_view cell) {
    if (cell.empty()) return 0;
    const auto found = table.find(cell);
    return found == table.end() ? 0 : found->second;
  }
  int BgpId(std::string_view cell) const { return IdOf(bgp_, cell); }
  int BgmId(std::string_view cell) const { return IdOf(bgm_, cell); }
  int SeId(std::string_view cell) const { return IdOf(se_, cell); }

  // What a character slot publishes: the id of its material, or its name
  // (prefixed when it is a doubled character without alias rows). A doubled
  // picture in the left or right slot is published under its prefixed name,
  // which names its alias row. A slot without the prefix is looked up among
  // the real rows only, so a character literally named like an alias keeps
  // its own picture. `key` is scratch space.
  struct Slot {
    int id = 0;               // the material's id, when found
    std::string_view prefix;  // otherwise written before the name
  };
  Slot CharaOf(std::string_view name, std::string_view pattern, std::string_view prefix, bool left,
               std::string& key) const {
    key.assign(name);
    key += pattern;
    if (!prefix.empty() && doubled_.count(key) != 0) {
      if (const auto alias = aliases_.find(key); alias != aliases_.end()) {
        return {left ? alias->second.first : alias->second.second, {}};
      }
      // Not registered, so there is no alias row: the prefixed name stands.
      key.insert(0, prefix);
      const auto found = chara_.find(key);
      return found == chara_.end() ? Slot{0, prefix} : Slot{found->second, {}};
    }
    if (name.empty()) return {};
    const auto found = chara_.find(key);
    return found == chara_.end() ? Slot{} : Slot{found->second, {}};
  }

 private:
  using NameTable = std::unordered_map<std::string_view, int>;

  static void AddNames(const Grid& list, NameTable& table) {
    const int materials = MaterialCount(list);
    for (int row = 0; row < materials; ++row) {
      const std::string_view name = list.Cell(col::kMaterialName, row);
      if (!name.empty()) table.try_emplace(name, row + 1);
    }
  }

  std::unordered_set<std::string> doubled_;
  NameTable bgp_, bgm_, se_;
  std::unordered_map<std::string, int> chara_;
  std::unordered_map<std::string, std::pair<int, int>> aliases_;
};

struct ColorColumn {
  int column;
  const char* what;
};
constexpr std::array<ColorColumn, 3> kColorColumns = {
    {{col::kStageColor, "ステージの色"},
     {col::kEffectColor, "エフェクトの色"},
     {col::kWindowColor, "テキストウィンドウの色"}}};

// The rows published: the page table's rows 1 .., or, from a start page, the
// setup row followed by the start page and the pages after it.
class PublishedRows {
 public:
  PublishedRows(const Grid& page, int firstRow) : page_(page), first_(firstRow) {
    if (first_ > 1) {
      setup_.SetRow(0, page.Row(first_));
      MakeSetupRow(setup_, 0);
    }
  }
  int Count() const { return first_ > 1 ? 1 + page_.RowCount() - first_ : page_.RowCount() - 1; }
  // Cell of published row i (1-based, as the elements are counted).
  std::string_view Cell(int column, int i) const {
    if (first_ <= 1) return page_.Cell(column, i);
    if (i == 1) return setup_.Cell(column, 0);
    return page_.Cell(column, first_ + i - 2);
  }
  // Every cell of published row i at once.
  void RowCells(int i, std::span<std::string_view> cells) const {
    if (first_ <= 1) return page_.RowCells(i, cells);
    if (i == 1) return setup_.RowCells(0, cells);
    page_.RowCells(first_ + i - 2, cells);
  }

 private:
  const Grid& page_;
  int first_;
  Grid setup_{col::kPageColumns, 1};
};

// Every colour of every published row is a decimal integer, or the message
// that names the first one that is not (rows in order; in a row the stage,
// effect and window colour).
Status CheckColors(const PublishedRows& rows) {
  for (int i = 1; i <= rows.Count(); ++i) {
    for (const ColorColumn& c : kColorColumns) {
      const std::string_view cell = rows.Cell(c.column, i);
      if (TextToInt(cell)) continue;
      return Status::Fail(ErrorCode::kColorNotANumber,
                          {.name = c.what,
                           .text = std::string(cell),
                           .items = {std::string(rows.Cell(col::kPage, i)),
                                     std::string(rows.Cell(col::kSection, i))}});
    }
  }
  return Status::Ok();
}

// The output: UTF-8 as it is, or CP932 encoded as it is written. The first
// character CP932 cannot hold stops the encoding and is kept.
class Output {
 public:
  explicit Output(bool cp932) : cp932_(cp932) {}
  std::string& Bytes() { return out_; }
  const std::string& Unencodable() const { return bad_; }
  bool Failed() const { return !bad_.empty(); }

  // ASCII text: the same bytes in both encodings.
  void Ascii(std::string_view text) { out_ += text; }
  void Ascii(char c) { out_ += c; }
  void Number(long long value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, static_cast<size_t>(end - digits));
  }
  void Text(std::string_view text) {
    // ASCII (codes, numbers) is the same in both encodings.
    if (!cp932_ || std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      if (!Failed()) out_ += text;
      return;
    }
    if (Failed()) return;
    if (const size_t at = AppendCp932(out_, text); at != std::string_view::npos) {
      bad_ = CharacterAt(text, at);
    }
  }

 private:
  bool cp932_;
  std::string out_;
  std::string bad_;
};

struct Attribute {
  const char* name;  // with the closing quote of the one before and "="
  int column;
};
constexpr std::array<Attribute, 26> kAttributes = {{
    {"p=\"", col::kBgp},
    {"\"pa=\"", col::kBgpAct},
    {"\"m=\"", col::kBgm},
    {"\"ma=\"", col::kBgmAct},
    {"\"se=\"", col::kSe},
    {"\"e=\"", col::kEffectKind},
    {"\"ep=\"", col::kEffectPattern},
    {"\"et=\"", col::kEffectType},
    {"\"eb=\"", col::kEffectBar},
    {"\"ec=\"", col::kEffectColor},
    {"\"cl=\"", col::kLeftName},
    {"\"cla=\"", col::kLeftAct},
    {"\"cc=\"", col::kCenterName},
    {"\"cca=\"", col::kCenterAct},
    {"\"cr=\"", col::kRightName},
    {"\"cra=\"", col::kRightAct},
    {"\"sc=\"", col::kStageColor},
    {"\"cs=\"", col::kSection},
    {"\"ms=\"", col::kSectionCount},
    {"\"cp=\"", col::kPage},
    {"\"sp=\"", col::kSectionPoints},
    {"\"wc=\"", col::kWindowColor},
    {"\"wa=\"", col::kWindowAlpha},
    {"\"ts=\"", col::kTxtSpeed},
    {"\"as=\"", col::kActionSpeed},
    {"\"aw=\"", col::kActionWait},
}};

// Writes one page element straight from the row's cells, each converted as
// it is written: material names to ids, words to codes, colours to hex.
class ElementWriter {
 public:
  ElementWriter(const IdTables& ids, int maxTextLines) : ids_(ids), maxTextLines_(maxTextLines) {}

  void Write(Output& out, const PublishedRows& rows, int i) {
    rows.RowCells(i, cells_);
    const auto cell = [&](int column) { return cells_[column]; };
    out.Ascii("<data ");
    for (const Attribute& a : kAttributes) {
      out.Ascii(a.name);
      const std::string_view value = cell(a.column);
      switch (a.column) {
        case col::kBgp: Material(out, "bgp", IdOf(a.column, value), value); break;
        case col::kBgm: Material(out, "bgm", IdOf(a.column, value), value); break;
        case col::kSe: Material(out, "se", IdOf(a.column, value), value); break;
        case col::kLeftName:
        case col::kCenterName:
        case col::kRightName: Chara(out, a.column, cell); break;
        case col::kBgpAct:
        case col::kBgmAct:
        case col::kLeftAct:
        case col::kCenterAct:
        case col::kRightAct: out.Text(ActionCodeOf(value)); break;
        case col::kEffectKind: out.Text(EffectKindCodeOf(value)); break;
        case col::kEffectPattern: out.Text(EffectPatternCodeOf(value)); break;
        case col::kEffectType: out.Text(EffectTypeCodeOf(value)); break;
        case col::kEffectColor:
        case col::kStageColor:
        case col::kWindowColor: Color(out, value); break;
        default: out.Text(value); break;
      }
    }
    out.Ascii('"');
    if (cell(col::kSection) == "1") TextLines(out, cell(col::kText));
    out.Ascii(" />\r\n");
  }

 private:
  // The id of a background, music or sound-effect cell.
  int IdOf(int column, std::string_view cell) {
    return idMemo_.Find(column, cell, {}, [&] {
      return column == col::kBgp ? ids_.BgpId(cell) : column == col::kBgm ? ids_.BgmId(cell)
                                                                          : ids_.SeId(cell);
    });
  }

  static void Material(Output& out, std::string_view kind, int id, std::string_view cell) {
    if (id == 0) {
      out.Text(cell);
      return;
    }
    out.Ascii(kind);
    out.Number(id);
  }

  template <class CellFn>
  void Chara(Output& out, int nameColumn, const CellFn& cell) {
    const bool left = nameColumn == col::kLeftName;
    const std::string_view prefix = left                           ? kLeftAliasPrefix
                                    : nameColumn == col::kRightName ? kRightAliasPrefix
                                                                    : std::string_view();
    const std::string_view name = cell(nameColumn);
    const std::string_view pattern = cell(nameColumn + 1);
    const IdTables::Slot slot = charaMemo_.Find(
        nameColumn, name, pattern, [&] { return ids_.CharaOf(name, pattern, prefix, left, key_); });
    if (slot.id != 0) {
      out.Ascii("cha");
      out.Number(slot.id);
      return;
    }
    out.Text(slot.prefix);
    out.Text(name);
  }

  static void Color(Output& out, std::string_view cell) {
    char hex[8] = {'0', 'x'};
    PutColorHex(hex + 2, TextToInt(cell).value_or(0));
    out.Ascii(std::string_view(hex, 8));
  }

  // A stored text of exactly one blank publishes as the empty text.
  void TextLines(Output& out, std::string_view stored) {
    if (stored == " ") stored = {};
    text_ = PageTextFromStored(stored);
    // Lines past the window's are not published, so they are not laid out.
    const auto spans =
        FirstDisplayLineSpans(text_, static_cast<size_t>(std::max(maxTextLines_, 0)));
    const size_t count = spans.size();
    out.Ascii(' ');
    for (size_t n = 0; n < count; ++n) {
      out.Ascii('t');
      out.Number(static_cast<long long>(n) + 1);
      out.Ascii("=\"");
      out.Text(std::string_view(text_).substr(spans[n].begin, spans[n].end - spans[n].begin));
      out.Ascii('"');
    }
    out.Ascii("tl=\"");
    out.Number(static_cast<long long>(count));
    out.Ascii('"');
  }

  const IdTables& ids_;
  // The ids found, by the cells' places: the page table does not change
  // while it is written.
  CellMemo<int> idMemo_;
  CellMemo<IdTables::Slot> charaMemo_;
  int maxTextLines_;
  std::string key_;   // scratch for character keys
  std::string text_;  // scratch for the page text with real line breaks
  std::array<std::string_view, col::kPageColumns> cells_;  // the row written
};

Result<std::string> WriteScenario(const Grid& page, const MaterialLists& lists,
                                  const std::vector<std::string>& sameCharaMemo,
                                  const ScenarioOptions& options, const ProgressFn& progress,
                                  bool cp932, std::string* unencodable) {
  int firstRow = 1;
  if (options.startPage > 1) {
    const auto first = FindPageRow(page, options.startPage);
    if (!first) {
      return Result<std::string>::Fail(ErrorCode::kNoStartPage, {.number = options.startPage});
    }
    // The whole page before the start page gives way to the setup row, which
    // is made from the start page's first row.
    firstRow = *first;
  }
  const PublishedRows rows(page, firstRow);
  if (const Status colors = CheckColors(rows); !colors.ok()) {
    return Result<std::string>::Fail(colors);
  }

  const IdTables ids(lists, sameCharaMemo, options.charaAliasRows);
  int materialCount = -4;
  for (MaterialKind kind : kMaterialKinds) materialCount += lists.Of(kind).RowCount();
  const int elements = rows.Count();

  Output out(cp932);
  // Published rows run to some hundred bytes: reserving ahead keeps the
  // buffer from being copied as it grows, and costs nothing where unused.
  out.Bytes().reserve(512 + static_cast<size_t>(elements) * 640);
  out.Ascii("<data materialCount=\"");
  out.Number(materialCount);
  out.Ascii("\"loadCheck=\"");
  out.Number(options.loadCheck);
  out.Ascii("\"txtType=\"");
  out.Text(page.Cell(col::kTxtType, 0));
  out.Ascii("\"windowCheck=\"");
  out.Text(page.Cell(col::kWindowCheck, 0));
  out.Ascii("\"dataCount=\"");
  out.Number(elements);
  out.Ascii("\" />\r\n");

  ElementWriter writer(ids, options.maxTextLines);
  int shown = -1;
  for (int i = 1; i <= elements && !out.Failed(); ++i) {
    writer.Write(out, rows, i);
    const int percent = static_cast<int>((100LL * i + elements - 1) / elements);
    if (progress && percent != shown) progress(percent);
    shown = percent;
  }
  if (out.Failed()) {
    if (unencodable) *unencodable = out.Unencodable();
    return Result<std::string>::Fail(ErrorCode::kUnencodableCharacter, {.name = out.Unencodable()});
  }
  return Result<std::string>::Ok(std::move(out.Bytes()));
}

}  // namespace

Result<std::string> ScenarioXml(const Grid& page, const MaterialLists& lists,
                                const std::vector<std::string>& sameCharaMemo,
                                const ScenarioOptions& options, const ProgressFn& progress) {
  return WriteScenario(page, lists, sameCharaMemo, options, progress, false, nullptr);
}

Result<std::string> ScenarioXmlCp932(const Grid& page, const MaterialLists& lists,
                                     const std::vector<std::string>& sameCharaMemo,
                                     const ScenarioOptions& options, const ProgressFn& progress,
                                     std::string& unencodable) {
  unencodable.clear();
  return WriteScenario(page, lists, sameCharaMemo, options, progress, true, &unencodable);
}

}  // namespace kestrel
