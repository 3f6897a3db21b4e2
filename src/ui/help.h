// The ヘルプ menu's texts: the keys (from the key map the shortcuts are
// bound from, so the list never disagrees with them), a short guide from
// an empty project to a game to share, and the version.
#pragma once

#include <string>
#include <string_view>

#include "ui/commands.h"

namespace kestrel {

// What a command does, as the key list names it; empty for a command the
// list leaves out.
std::string_view CommandDescription(Command command);

// Every key of the key map, one command a line: "Ctrl+S　上書き保存".
std::string KeyListText();

std::string GuideText();

std::string AboutText();

// The keys of ページ一覧, for its tooltip.
std::string OverviewKeysText();

}  // namespace kestrel
