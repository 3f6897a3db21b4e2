// The scenario file the player page plays: a flat sequence of `data`
// elements, one header line and one line per section row, written exactly
// as the player reads it (no root element, no declaration, no escaping, no
// blank between attributes). Built from a working copy of the page table in
// which material names became ids, action and effect words became codes and
// colours became hexadecimal text, each cell converted as it is written; the
// page table itself is never changed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/materials/material_lists.h"
#include "core/scenario/grid.h"
#include "core/text/result.h"

namespace kestrel {

struct ScenarioOptions {
  int loadCheck = 0;     // the loading display choice: 0 shown, 1 not shown
  int maxTextLines = 4;  // 4 in the 4-line display, 10 in the 10-line one
  // The page play starts on. 0 or 1 publishes the whole scenario (there is
  // no page before page 1 to stand in for). From page P > 1 the file starts
  // with a setup row made from page P's first row (its stage cut in at once,
  // a short wait, no sound effect, no text), followed by page P and the
  // pages after it: all of page P - 1 gives way to the setup row, however
  // many sections it has, so play never shows a section of page P - 1.
  int startPage = 0;
  // Alias rows at the top of the character list (two per doubled key that
  // found its character, see chara_aliases.h).
  int charaAliasRows = 0;
};

// Called after each page element with the share of rows written, 1 .. 100.
using ProgressFn = std::function<void(int percent)>;

// The text of data.xml (UTF-8, CR LF line ends), or the message why it
// cannot be built (a colour cell that is not a decimal integer, a start
// page that does not exist).
Result<std::string> ScenarioXml(const Grid& page, const MaterialLists& lists,
                                const std::vector<std::string>& sameCharaMemo,
                                const ScenarioOptions& options, const ProgressFn& progress = {});

// The same file as CP932 bytes, encoded as it is written, in one pass over
// the rows and without a copy of the table. It fails as ScenarioXml does;
// when a cell holds a character CP932 cannot hold, it fails with an empty
// message and `unencodable` holds that character.
Result<std::string> ScenarioXmlCp932(const Grid& page, const MaterialLists& lists,
                                     const std::vector<std::string>& sameCharaMemo,
                                     const ScenarioOptions& options, const ProgressFn& progress,
                                     std::string& unencodable);

}  // namespace kestrel
