// kestrel-cli convert.
#include <cstdio>

#include "cli/commands.h"

namespace kestrel::cli {

const char* const kConvertUsage = "";

int RunConvert(const std::vector<std::string>&, const std::string&) {
  std::fputs("kestrel-cli: convert is not available yet\n", stderr);
  return 1;
}

}  // namespace kestrel::cli
