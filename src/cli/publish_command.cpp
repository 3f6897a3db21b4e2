// kestrel-cli publish.
#include <cstdio>

#include "cli/commands.h"

namespace kestrel::cli {

const char* const kPublishUsage = "";

int RunPublish(const std::vector<std::string>&, const std::string&) {
  std::fputs("kestrel-cli: publish is not available yet\n", stderr);
  return 1;
}

}  // namespace kestrel::cli
