// Pages on the clipboard: the section rows of the copied pages as the
// project's own comma text, with the materials they use, so that another
// editor can paste them and map the materials by name. The text comes back
// from outside the program, so reading it checks everything.
//
//   KestrelPageWorkPages,1,<material lines>,<row lines>
//   bgp,<name>,<file>          one line per material (cha,<name>,<face>,<file>)
//   <the page-table cells of a section row>   one line per row, pages in order
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/materials/material_lists.h"
#include "core/scenario/grid.h"
#include "core/text/result.h"

namespace kestrel {

// The clipboard type the rows travel under; the page texts go as plain text.
inline constexpr std::string_view kPageClipMimeType = "application/x-kestrel-pages";

struct ClipMaterial {
  MaterialKind kind = MaterialKind::Bgp;
  std::string name;
  std::string face;  // characters only
  std::string file;
  bool operator==(const ClipMaterial&) const = default;
};

struct PageClip {
  std::vector<ClipMaterial> materials;
  // Every page as its section rows, every row as its page-table cells.
  std::vector<std::vector<std::vector<std::string>>> pages;
};

// The pages (page numbers) of the table with the registered materials their
// rows use. Fails on a damaged table or when no page is chosen.
Result<PageClip> MakePageClip(const Grid& table, const MaterialLists& lists,
                              const std::vector<int>& pages);

std::string WritePageClip(const PageClip& clip);

// Reads a clip back. Refuses, with the reason, anything that is not such a
// clip or that a project could not store (characters Shift-JIS cannot hold,
// an over-long page text, a material file name that is not a bare name,
// control characters in a material's name or file name, a line with more
// cells than its kind has, rows of one page with diverging section counts).
Result<PageClip> ReadPageClip(std::string_view text);

// The page texts with real line breaks, a blank line between pages: what a
// text editor gets from the clipboard.
std::string PageClipPlainText(const PageClip& clip);

// The clip's materials the target lists have no material of that name for
// (for characters: name and face), in clip order.
std::vector<ClipMaterial> MaterialsMissingFrom(const PageClip& clip, const MaterialLists& lists);

// Registers a material under its own name. False, changing nothing, when
// the name is taken.
bool RegisterClipMaterial(const ClipMaterial& material, MaterialLists& lists);

}  // namespace kestrel
