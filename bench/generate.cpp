// Generated large projects for the benchmarks.
#include "generate.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/editor/carry_over.h"
#include "core/scenario/vocabulary.h"
#include "ui/main_model.h"
#include "core/scenario/columns.h"
#include "core/text/numbers.h"

namespace kestrel::bench {
namespace {

// A small deterministic generator, so every run times the same project.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state_;
};

std::string Numbered(const char* stem, int n) {
  std::string digits = std::to_string(n);
  while (digits.size() < 3) digits.insert(digits.begin(), '0');
  return stem + digits;
}

constexpr int kPatternsPerCharacter = 5;

void FillLists(const ProjectShape& shape, MaterialLists& lists) {
  const int n = shape.materialsPerKind;
  for (MaterialKind kind : kMaterialKinds) {
    Grid& list = lists.Of(kind);
    list.SetRowCount(n + 1);
    list.ClearRow(n);
  }
  for (int i = 0; i < n; ++i) {
    lists.BGPMaterialGrid.SetRow(i, {Numbered("背景", i + 1), Numbered("bg", i + 1) + ".jpg"});
    lists.BGMMaterialGrid.SetRow(i, {Numbered("曲", i + 1), Numbered("bgm", i + 1) + ".mp3"});
    lists.SEMaterialGrid.SetRow(i, {Numbered("効果音", i + 1), Numbered("se", i + 1) + ".mp3"});
    const int character = i / kPatternsPerCharacter + 1;
    const int pattern = i % kPatternsPerCharacter + 1;
    lists.charaMaterialGrid.SetRow(
        i, {Numbered("キャラ", character), Numbered("表情", pattern),
            Numbered("ch", character) + "_" + std::to_string(pattern) + ".png"});
  }
}

// A page text of `lines` stored lines: some long enough to wrap, some with
// the characters that need quoting in a project file.
std::string PageText(Lcg& rng, int lines) {
  static const char* const kPieces[] = {
      "「おはよう」と彼女は言った。",
      "窓の外では、雨が降り続いている。",
      "He said \"wait\", and left.",
      "遠くで鐘が鳴る　その音は、町じゅうに響いた。",
      "A & B <C>",
      "ｶﾞｷﾞｸﾞ ﾊﾟﾋﾟﾌﾟ",
  };
  std::string text;
  for (int line = 0; line < lines; ++line) {
    if (line > 0) text += "\\n";
    const int pieces = 1 + rng.Below(4);
    for (int p = 0; p < pieces; ++p) text += kPieces[rng.Below(6)];
  }
  return text;
}

}  // namespace

void GenerateProject(const ProjectShape& shape, Grid& page, MaterialLists& lists) {
  FillLists(shape, lists);
  Lcg rng(20240611u);
  const int m = shape.materialsPerKind;
  const int sections = shape.sectionsPerPage;
  const int rows = 1 + shape.pages * sections;
  page.SetRowCount(rows);
  page.ClearRow(0);
  page.SetCell(col::kLoadCheck, 0, "0");
  page.SetCell(col::kTxtType, 0, sections > 1 ? "1" : "0");

  // Section ends after lines 2, 4, ...; the last section ends with the text.
  std::string points;
  for (int s = 1; s < sections; ++s) points += std::to_string(2 * s);
  points += "0";
  const std::string sectionCount = IntToText(sections);

  int row = 1;
  for (int p = 1; p <= shape.pages; ++p) {
    for (int s = 1; s <= sections; ++s, ++row) {
      std::vector<std::string> cells(col::kPageColumns);
      const auto word = [&] { return std::string(kActionWords[rng.Below(5)]); };
      cells[col::kBgp] = Numbered("背景", 1 + rng.Below(m));
      cells[col::kBgpAct] = word();
      cells[col::kBgm] = Numbered("曲", 1 + rng.Below(m));
      cells[col::kBgmAct] = word();
      if (rng.Below(3) == 0) cells[col::kSe] = Numbered("効果音", 1 + rng.Below(m));
      if (rng.Below(4) == 0) {
        cells[col::kEffectKind] = std::string(kEffectKinds[rng.Below(7)]);
        cells[col::kEffectPattern] = std::string(kEffectPatterns[rng.Below(2)]);
        cells[col::kEffectType] = std::string(kArrowRight);
      }
      // A duration only with an effect, as the editor stores it: it sets the
      // duration of a page without one to 0 when it shows the page, which
      // would make the project unsaved (and autosaved) at a page move.
      const int duration = rng.Below(101);
      cells[col::kEffectBar] = IntToText(cells[col::kEffectKind].empty() ? 0 : duration);
      cells[col::kEffectColor] = IntToText(rng.Below(2) ? 0 : 16777215);
      for (int slot = 0; slot < 3; ++slot) {
        if (rng.Below(4) == 0) continue;  // an empty slot
        const int material = rng.Below(m);
        const int base = col::kLeftName + 3 * slot;
        cells[base] = Numbered("キャラ", material / kPatternsPerCharacter + 1);
        cells[base + 1] = Numbered("表情", material % kPatternsPerCharacter + 1);
        cells[base + 2] = word();
      }
      cells[col::kStageColor] = IntToText(static_cast<int>(rng.Next() & 0xFFFFFF));
      cells[col::kSection] = IntToText(s);
      cells[col::kSectionCount] = sectionCount;
      cells[col::kPage] = IntToText(p);
      if (row == 1) cells[col::kPageCount] = IntToText(shape.pages);
      cells[col::kSectionPoints] = points;
      if (s == 1) cells[col::kText] = PageText(rng, 2 * sections + rng.Below(3));
      const bool own = rng.Below(10) == 0;
      cells[col::kWindowColor] =
          own ? IntToText(static_cast<int>(rng.Next() & 0xFFFFFF)) : "16777215";
      cells[col::kWindowAlpha] = own ? IntToText(rng.Below(101)) : "80";
      cells[col::kOwnOptions] = own ? "1" : "";
      cells[col::kTxtSpeed] = own ? IntToText(rng.Below(101)) : "30";
      cells[col::kActionSpeed] = own ? IntToText(30 + rng.Below(51)) : "30";
      cells[col::kActionWait] = "50";
      page.SetRow(row, std::move(cells));
    }
  }
  // As the editor stores a scenario it was moved through: a background,
  // music or character that enters or stays is kept on the next row when
  // that row sets nothing. Showing the pages then changes nothing.
  for (int row = 1; row + 1 < rows; ++row) {
    const auto action = [&](int column) { return std::string(page.Cell(column, row)); };
    CarryOverToNextRow(page, row, action(col::kBgpAct), col::kBgp, col::kBgpAct);
    CarryOverToNextRow(page, row, action(col::kBgmAct), col::kBgm, col::kBgmAct);
    for (int slot = 0; slot < 3; ++slot) {
      const int base = col::kLeftName + 3 * slot;
      CarryOverCharaToNextRow(page, row, action(base + 2), base, base + 1, base + 2);
    }
  }
}

void GenerateProject(const ProjectShape& shape, MainForm& form) {
  // Made, not edited: the project starts its history here, as one opened.
  form.project.Journal().Suspend();
  GenerateProject(shape, form.project.EditPage(), form.project.EditMaterials());
  form.project.SetCursor({});
  form.currentFileName.clear();
  form.project.StartFresh();
}

}  // namespace kestrel::bench
