// kestrel-cli check.
#include <cstdio>

#include "cli/commands.h"

namespace kestrel::cli {

const char* const kCheckUsage = "";

int RunCheck(const std::vector<std::string>&, const std::string&) {
  std::fputs("kestrel-cli: check is not available yet\n", stderr);
  return 1;
}

}  // namespace kestrel::cli
