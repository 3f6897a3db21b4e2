// The scenario file.
#include "publish/scenario_xml.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "scenario/vocabulary.h"
#include "publish/chara_aliases.h"
#include "scenario/columns.h"
#include "scenario/page_operations.h"
#include "scenario/row_helpers.h"
#include "text/display_lines.h"
#include "text/numbers.h"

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

// Material ids in one pass: every cell is looked up once in a table of the
// list's names, so an id just written is never taken for another
// material's name (a background literally named "bgp2" keeps its own id).
// With equal names the first material in list order wins.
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
      const std::string& leftName = chara.Cell(col::kCharaName, row);
      std::string key = leftName.substr(std::min(leftName.size(), kLeftAliasPrefix.size())) +
                        chara.Cell(col::kCharaPattern, row);
      aliases_.try_emplace(std::move(key), std::make_pair(row + 1, row + 2));
    }
    for (int row = aliasRows; row < materials; ++row) {
      std::string key = chara.Cell(col::kCharaName, row) + chara.Cell(col::kCharaPattern, row);
      if (!key.empty()) chara_.try_emplace(std::move(key), row + 1);
    }
  }

  void Apply(Grid& work, int row) const {
    Replace(work, col::kBgp, row, bgp_, "bgp");
    Replace(work, col::kBgm, row, bgm_, "bgm");
    Replace(work, col::kSe, row, se_, "se");
    ReplaceChara(work, col::kLeftName, row, kLeftAliasPrefix, true);
    ReplaceChara(work, col::kCenterName, row, {}, false);
    ReplaceChara(work, col::kRightName, row, kRightAliasPrefix, false);
  }

 private:
  using NameTable = std::unordered_map<std::string_view, int>;

  static void AddNames(const Grid& list, NameTable& table) {
    const int materials = MaterialCount(list);
    for (int row = 0; row < materials; ++row) {
      const std::string& name = list.Cell(col::kMaterialName, row);
      if (!name.empty()) table.try_emplace(name, row + 1);
    }
  }

  static void Replace(Grid& work, int column, int row, const NameTable& table,
                      std::string_view kind) {
    const std::string& cell = work.Cell(column, row);
    if (cell.empty()) return;
    const auto found = table.find(cell);
    if (found != table.end())
      work.SetCell(column, row, std::string(kind) + IntToText(found->second));
  }

  // A doubled picture in the left or right slot is published under its
  // prefixed name, which names its alias row. A slot without the prefix is
  // looked up among the real rows only, so a character literally named like
  // an alias keeps its own picture.
  void ReplaceChara(Grid& work, int nameColumn, int row, std::string_view prefix, bool left) const {
    const std::string& pattern = work.Cell(nameColumn + 1, row);
    std::string name = work.Cell(nameColumn, row);
    const std::string key = name + pattern;
    if (!prefix.empty() && doubled_.count(key) != 0) {
      if (const auto alias = aliases_.find(key); alias != aliases_.end()) {
        const int id = left ? alias->second.first : alias->second.second;
        work.SetCell(nameColumn, row, "cha" + IntToText(id));
        return;
      }
      // Not registered, so there is no alias row: the prefixed name stands.
      name.insert(0, prefix);
    } else if (name.empty()) {
      return;
    }
    const auto found = chara_.find(name + pattern);
    if (found != chara_.end()) name = "cha" + IntToText(found->second);
    work.SetCell(nameColumn, row, std::move(name));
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

Status EncodeColors(Grid& work) {
  for (int row = 1; row < work.RowCount(); ++row) {
    for (const ColorColumn& c : kColorColumns) {
      const std::string& cell = work.Cell(c.column, row);
      const auto color = TextToInt(cell);
      if (!color) {
        return Status::Fail(NotANumberMessage(cell) + "\r\n（" + work.Cell(col::kPage, row) +
                            " ページ目、セクション " + work.Cell(col::kSection, row) + " の" +
                            c.what + "）");
      }
      work.SetCell(c.column, row, "0x" + ColorToHexText(*color));
    }
  }
  return Status::Ok();
}

struct Attribute {
  const char* name;
  int column;
};
constexpr std::array<Attribute, 26> kAttributes = {{
    {"p", col::kBgp},
    {"pa", col::kBgpAct},
    {"m", col::kBgm},
    {"ma", col::kBgmAct},
    {"se", col::kSe},
    {"e", col::kEffectKind},
    {"ep", col::kEffectPattern},
    {"et", col::kEffectType},
    {"eb", col::kEffectBar},
    {"ec", col::kEffectColor},
    {"cl", col::kLeftName},
    {"cla", col::kLeftAct},
    {"cc", col::kCenterName},
    {"cca", col::kCenterAct},
    {"cr", col::kRightName},
    {"cra", col::kRightAct},
    {"sc", col::kStageColor},
    {"cs", col::kSection},
    {"ms", col::kSectionCount},
    {"cp", col::kPage},
    {"sp", col::kSectionPoints},
    {"wc", col::kWindowColor},
    {"wa", col::kWindowAlpha},
    {"ts", col::kTxtSpeed},
    {"as", col::kActionSpeed},
    {"aw", col::kActionWait},
}};

void AppendPageElement(std::string& out, const Grid& work, int row, int maxTextLines) {
  out += "<data ";
  bool first = true;
  for (const Attribute& a : kAttributes) {
    if (!first) out += '"';
    first = false;
    out += a.name;
    out += "=\"";
    out += work.Cell(a.column, row);
  }
  out += '"';
  if (work.Cell(col::kSection, row) == "1") {
    const auto lines = PublishedTextLines(work.Cell(col::kText, row), maxTextLines);
    out += ' ';
    for (size_t i = 0; i < lines.size(); ++i) {
      out += 't' + IntToText(static_cast<long long>(i) + 1) + "=\"" + lines[i] + '"';
    }
    out += "tl=\"" + IntToText(static_cast<long long>(lines.size())) + '"';
  }
  out += " />\r\n";
}

}  // namespace

std::vector<std::string> PublishedTextLines(const std::string& storedText, int maxLines) {
  auto lines = DisplayLines(PageTextFromStored(storedText));
  if (static_cast<int>(lines.size()) > maxLines) lines.resize(std::max(maxLines, 0));
  return lines;
}

Result<Grid> MakeWorkingCopy(const Grid& page, int startPage) {
  if (startPage <= 1) return Result<Grid>::Ok(page);
  const auto first = FindPageRow(page, startPage);
  if (!first) {
    return Result<Grid>::Fail("指定ページ " + IntToText(startPage) +
                              " がありません。開始ページを指定し直して下さい。");
  }
  // The whole page before the start page gives way to the setup row, which
  // is made from the start page's first row.
  const int from = *first;
  Grid work(page.ColumnCount(), 2 + page.RowCount() - from);
  work.SetRow(0, page.Row(0));
  work.SetRow(1, page.Row(from));
  MakeSetupRow(work, 1);
  for (int row = from; row < page.RowCount(); ++row) work.SetRow(2 + row - from, page.Row(row));
  return Result<Grid>::Ok(std::move(work));
}

Result<std::string> ScenarioXml(const Grid& page, const MaterialLists& lists,
                                const std::vector<std::string>& sameCharaMemo,
                                const ScenarioOptions& options, const ProgressFn& progress) {
  auto copy = MakeWorkingCopy(page, options.startPage);
  if (!copy) return Result<std::string>::Fail(copy.error);
  Grid& work = *copy;
  const int rows = work.RowCount();

  const IdTables ids(lists, sameCharaMemo, options.charaAliasRows);
  for (int row = 1; row < rows; ++row) {
    if (work.Cell(col::kText, row) == " ") work.SetCell(col::kText, row, "");
    ids.Apply(work, row);
  }
  for (const Track& track : kTracks) EncodeActionCodes(work, track.actionColumn);
  EncodeEffectKindCodes(work, col::kEffectKind);
  EncodeEffectPatternCodes(work, col::kEffectPattern);
  EncodeEffectTypeCodes(work, col::kEffectType);
  if (const Status colors = EncodeColors(work); !colors.ok()) {
    return Result<std::string>::Fail(colors.error);
  }

  int materialCount = -4;
  for (MaterialKind kind : kMaterialKinds) materialCount += lists.Of(kind).RowCount();
  std::string out;
  out.reserve(static_cast<size_t>(rows) * 400);
  out += "<data materialCount=\"" + IntToText(materialCount) + "\"loadCheck=\"" +
         IntToText(options.loadCheck) + "\"txtType=\"" + page.Cell(col::kTxtType, 0) +
         "\"windowCheck=\"" + page.Cell(col::kWindowCheck, 0) + "\"dataCount=\"" +
         IntToText(rows - 1) + "\" />\r\n";
  const long long elements = rows - 1;
  int shown = -1;
  for (int row = 1; row < rows; ++row) {
    AppendPageElement(out, work, row, options.maxTextLines);
    const int percent = static_cast<int>((100LL * row + elements - 1) / elements);
    if (progress && percent != shown) progress(percent);
    shown = percent;
  }
  return Result<std::string>::Ok(std::move(out));
}

}  // namespace kestrel
