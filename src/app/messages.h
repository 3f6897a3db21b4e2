// The words of every failure the services report, made from its code and
// details: the editor shows them in boxes and the status bar, the
// command-line tool prints them (ForTerminal turns their CR LF into line
// ends). Nothing decides by these words; decisions go by the code.
#pragma once

#include <string>

#include "core/text/result.h"

namespace kestrel {

// The message of a failure; empty for a success.
std::string Message(const Status& status);

template <class T>
std::string Message(const Result<T>& result) {
  return Message(result.AsStatus());
}

// The box for a project file at `path` that was not opened: the first line
// of kUnreadableProject, the file, and the reason without the file's name
// again.
std::string OpenRefusalMessage(const Status& status, const std::string& path);

// The message of the failure underneath `status` (its cause), or "" when
// it has none.
std::string CauseMessage(const Status& status);

}  // namespace kestrel
