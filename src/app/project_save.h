// Writing a project file without a window, and the failures that tell why
// a save did not happen (the editor shows them in boxes, the command-line
// tool prints them).
#pragma once

#include <string>
#include <string_view>

#include "core/text/result.h"

namespace kestrel {

// Writes the composed bytes of a project (ComposeProjectFileBytes) to
// `path`, replacing it atomically; a composition that failed names the
// character Shift-JIS cannot hold.
Status WriteComposedProject(const std::string& path, const Result<std::string>& composed);

// "3ページ目の文字数が多すぎます。…": a page too long to save.
Status OverlongPage(std::string_view page);
// A file that could not be written, with the reason.
Status NotSaved(Status cause);

}  // namespace kestrel
