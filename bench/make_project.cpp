// Writes the generated benchmark project (see generate.h) as a .kps file, so
// that whole processes (kestrel-cli and the floor program) can be timed on
// it.
//
//   kestrel_make_project PAGES OUTPUT.kps
#include <cstdio>
#include <string>

#include "app/messages.h"
#include "generate.h"
#include "core/project/save_file.h"
#include "core/scenario/columns.h"
#include "core/text/files.h"
#include "core/text/numbers.h"

int main(int argc, char** argv) {
  using namespace kestrel;
  const auto pages = argc == 3 ? TextToInt(argv[1]) : std::nullopt;
  if (!pages || *pages < 1) {
    std::fputs("usage: kestrel_make_project PAGES OUTPUT.kps\n", stderr);
    return 2;
  }
  bench::ProjectShape shape;
  shape.pages = *pages;
  Grid page(col::kPageColumns);
  MaterialLists lists;
  bench::GenerateProject(shape, page, lists);
  const Status written = WriteCp932File(argv[2], JoinProjectLines(ComposeProjectFileLines(page, lists)));
  if (!written.ok()) {
    std::fprintf(stderr, "kestrel_make_project: %s\n", kestrel::Message(written).c_str());
    return 1;
  }
  return 0;
}
