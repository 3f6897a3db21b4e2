// Writing and reading pages on the clipboard.
#include "core/materials/page_clip.h"

#include <set>

#include "core/materials/material_edits.h"
#include "core/scenario/columns.h"
#include "core/scenario/page_moves.h"
#include "core/scenario/page_operations.h"
#include "core/scenario/sections.h"
#include "core/text/comma_text.h"
#include "core/text/numbers.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

constexpr std::string_view kMagic = "KestrelPageWorkPages";
constexpr std::string_view kVersion = "1";
// Far beyond any story an editor holds, small enough to refuse a flood.
constexpr size_t kMaxClipBytes = size_t{256} << 20;

Result<PageClip> Refuse(ErrorCode reason, ErrorDetails details = {}) {
  return Result<PageClip>::Because(ErrorCode::kCannotPaste,
                                   Status::Fail(reason, std::move(details)));
}

bool KindOfKey(std::string_view key, MaterialKind& kind) {
  for (MaterialKind k : kMaterialKinds) {
    if (KindInfo(k).key == key) {
      kind = k;
      return true;
    }
  }
  return false;
}

std::string KeyOf(const ClipMaterial& m) {
  return m.kind == MaterialKind::Cha ? m.name + '\0' + m.face : m.name;
}

// The materials a row names, as (kind, key) pairs.
template <class Fn>
void ForEachNamedMaterial(const std::vector<std::string>& row, Fn&& fn) {
  fn(MaterialKind::Bgp, row[col::kBgp], "");
  fn(MaterialKind::Bgm, row[col::kBgm], "");
  fn(MaterialKind::Se, row[col::kSe], "");
  fn(MaterialKind::Cha, row[col::kLeftName], row[col::kLeftPattern]);
  fn(MaterialKind::Cha, row[col::kCenterName], row[col::kCenterPattern]);
  fn(MaterialKind::Cha, row[col::kRightName], row[col::kRightPattern]);
}

// A cell as a project stores it: empty for the loaders' single space, and
// refused when Shift-JIS cannot hold it or it changes on the way.
bool StorableCell(std::string& cell) {
  if (cell == " ") cell.clear();
  const auto normalized = NormalizeCp932(cell);
  return normalized && *normalized == cell;
}

// A name or file name of a material never holds a control character: it
// names a file and is shown in lists and messages.
bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  }
  return false;
}

}  // namespace

Result<PageClip> MakePageClip(const Grid& table, const MaterialLists& lists,
                              const std::vector<int>& pages) {
  const auto all = PagesOf(table);
  if (!all) return Result<PageClip>::Fail(all);
  PageClip clip;
  clip.pages = CopyPages(table, *all, pages);
  if (clip.pages.empty()) return Result<PageClip>::Fail(ErrorCode::kNoPageChosen);
  std::set<std::string> seen[4];
  for (const auto& page : clip.pages) {
    for (const auto& row : page) {
      ForEachNamedMaterial(row, [&](MaterialKind kind, const std::string& name,
                                    const std::string& face) {
        if (IsBlankCell(name)) return;
        const Grid& list = lists.Of(kind);
        for (int r = 0; r < MaterialCount(list); ++r) {
          if (list.Cell(col::kMaterialName, r) != name) continue;
          if (kind == MaterialKind::Cha && list.Cell(col::kCharaPattern, r) != face) continue;
          ClipMaterial m{kind, name, kind == MaterialKind::Cha ? face : std::string(),
                         list.Cell(KindInfo(kind).fileColumn, r)};
          if (seen[static_cast<int>(kind)].insert(KeyOf(m)).second) {
            clip.materials.push_back(std::move(m));
          }
          return;
        }
      });
    }
  }
  return Result<PageClip>::Ok(std::move(clip));
}

std::string WritePageClip(const PageClip& clip) {
  size_t rows = 0;
  for (const auto& page : clip.pages) rows += page.size();
  std::string text = WriteCommaText({std::string(kMagic), std::string(kVersion),
                                     IntToText(clip.materials.size()), IntToText(rows)});
  text += "\r\n";
  for (const ClipMaterial& m : clip.materials) {
    std::vector<std::string> cells = {std::string(KindInfo(m.kind).key), m.name};
    if (m.kind == MaterialKind::Cha) cells.push_back(m.face);
    cells.push_back(m.file);
    text += WriteCommaText(cells);
    text += "\r\n";
  }
  // Rows of neighbouring pages are told apart by their page-number cell,
  // as in a project file.
  int number = 0;
  for (const auto& page : clip.pages) {
    ++number;
    for (std::vector<std::string> row : page) {
      row.resize(col::kPageColumns);
      row[col::kPage] = IntToText(number);
      text += WriteCommaText(row);
      text += "\r\n";
    }
  }
  return text;
}

Result<PageClip> ReadPageClip(std::string_view text) {
  if (text.size() > kMaxClipBytes) return Refuse(ErrorCode::kClipTooLarge);
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
  if (lines.empty()) return Refuse(ErrorCode::kNotPageData);
  const auto head = ReadCommaText(lines[0], 4);
  if (head[0] != kMagic || head[1] != kVersion) return Refuse(ErrorCode::kNotPageData);
  const auto materialCount = TextToInt(head[2]);
  const auto rowCount = TextToInt(head[3]);
  if (!materialCount || !rowCount || *materialCount < 0 || *rowCount < 1 ||
      static_cast<size_t>(*materialCount) + static_cast<size_t>(*rowCount) + 1 != lines.size()) {
    return Refuse(ErrorCode::kClipLineCount);
  }
  PageClip clip;
  std::set<std::string> seen[4];
  for (int i = 0; i < *materialCount; ++i) {
    const std::string_view line = lines[1 + i];
    // One cell more than a material line has, to see whether it is there.
    auto cells = ReadCommaText(line, 5);
    ClipMaterial m;
    if (!KindOfKey(cells[0], m.kind)) return Refuse(ErrorCode::kClipMaterialKind);
    const bool chara = m.kind == MaterialKind::Cha;
    if (!cells[4].empty()) return Refuse(ErrorCode::kClipMaterialRow);
    m.name = cells[1];
    m.face = chara ? cells[2] : std::string();
    m.file = chara ? cells[3] : cells[2];
    if (m.name == " ") m.name.clear();
    if (m.face == " ") m.face.clear();
    if (!chara && !IsBlankCell(cells[3])) return Refuse(ErrorCode::kClipMaterialRow);
    if (m.name.empty() || !StorableCell(m.name) || !StorableCell(m.face) ||
        HasControlCharacter(m.name) || HasControlCharacter(m.face)) {
      return Refuse(ErrorCode::kClipMaterialName);
    }
    if (!StorableFileName(m.file) || HasControlCharacter(m.file)) {
      return Refuse(ErrorCode::kClipMaterialFile);
    }
    if (!seen[static_cast<int>(m.kind)].insert(KeyOf(m)).second) {
      return Refuse(ErrorCode::kClipSameMaterial, {.name = m.name});
    }
    clip.materials.push_back(std::move(m));
  }
  std::string previousPage;
  for (int i = 0; i < *rowCount; ++i) {
    // One cell more than a row has: a row that carries it is no row of a
    // page, and is refused rather than cut.
    std::vector<std::string> row =
        ReadCommaText(lines[1 + *materialCount + i], col::kPageColumns + 1);
    if (!row.back().empty()) return Refuse(ErrorCode::kClipTooManyCells);
    row.pop_back();
    for (std::string& cell : row) {
      if (!StorableCell(cell)) return Refuse(ErrorCode::kClipNotStorable);
    }
    if (SjisByteLength(row[col::kText]) > kMaxPageTextBytes) {
      return Refuse(ErrorCode::kClipTextTooLong);
    }
    if (i == 0 || row[col::kPage] != previousPage) {
      clip.pages.emplace_back();
    } else {
      // Only a page's first row holds its text.
      if (!row[col::kText].empty()) return Refuse(ErrorCode::kClipSectionText);
      if (row[col::kSectionPoints] != clip.pages.back()[0][col::kSectionPoints]) {
        return Refuse(ErrorCode::kClipSectionInfo);
      }
    }
    previousPage = row[col::kPage];
    clip.pages.back().push_back(std::move(row));
    if (clip.pages.back().size() > 10) return Refuse(ErrorCode::kClipTooManySections);
  }
  return Result<PageClip>::Ok(std::move(clip));
}

std::string PageClipPlainText(const PageClip& clip) {
  std::string text;
  for (size_t p = 0; p < clip.pages.size(); ++p) {
    if (p > 0) text += "\n\n";
    text += PageTextFromStored(clip.pages[p][0][col::kText]);
  }
  return text;
}

std::vector<ClipMaterial> MaterialsMissingFrom(const PageClip& clip, const MaterialLists& lists) {
  std::vector<ClipMaterial> missing;
  for (const ClipMaterial& m : clip.materials) {
    const Grid& list = lists.Of(m.kind);
    // Pages name a character by name and face together, as the target's
    // own pages do.
    const bool there = m.kind == MaterialKind::Cha ? CharaKeyExists(m.name + m.face, list)
                                                   : MaterialNameExists(m.name, list);
    if (!there) missing.push_back(m);
  }
  return missing;
}

bool RegisterClipMaterial(const ClipMaterial& m, MaterialLists& lists) {
  if (MaterialsMissingFrom(PageClip{{m}, {}}, lists).empty()) return false;
  Grid& list = lists.Of(m.kind);
  const int row = list.RowCount() - 1;
  list.SetCell(col::kMaterialName, row, m.name);
  if (m.kind == MaterialKind::Cha) {
    list.SetCell(col::kCharaPattern, row, m.face);
    list.SetCell(col::kCharaFile, row, m.file);
  } else {
    list.SetCell(col::kMaterialFile, row, m.file);
  }
  list.SetRowCount(row + 2);
  list.ClearRow(row + 1);
  return true;
}

}  // namespace kestrel
