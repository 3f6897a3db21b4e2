// Pages pasted from the clipboard: any text is either refused or gives
// pages that write back to a clip reading the same, whose materials' names
// and file names hold no control character, and that paste into a story
// without breaking its numbering.
#include "fuzz_support.h"
#include "core/materials/page_clip.h"
#include "core/scenario/columns.h"
#include "core/scenario/page_moves.h"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto clip = ReadPageClip(fuzz::Bytes(data, size));
  if (!clip) return 0;
  const auto plain = [](const std::string& text) {
    for (const char c : text) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
  };
  for (const ClipMaterial& m : clip->materials) {
    fuzz::Check(plain(m.name) && plain(m.face) && plain(m.file),
                "a material's names hold no control character");
  }
  for (const auto& page : clip->pages) {
    for (const auto& row : page) {
      fuzz::Check(row.size() == col::kPageColumns, "a row has the cells of a row");
    }
  }
  const auto again = ReadPageClip(WritePageClip(*clip));
  fuzz::Check(again.ok(), "a clip that was read writes back readably");
  fuzz::Check(again->materials == clip->materials, "materials read back the same");
  fuzz::Check(again->pages.size() == clip->pages.size(), "pages read back the same");
  Grid story(col::kPageColumns, 2);
  story.SetCell(col::kPage, 1, "1");
  story.SetCell(col::kPageCount, 1, "1");
  story.SetCell(col::kSectionPoints, 1, "0");
  if (InsertPages(story, 1, clip->pages, false)) {
    const auto pages = PagesOf(story);
    fuzz::Check(pages.ok(), "a paste keeps the pages numbered");
    fuzz::Check(pages->size() == clip->pages.size() + 1, "every page was pasted");
  }
  return 0;
}
