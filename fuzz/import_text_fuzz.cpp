// The import text file: a read either refuses the content or gives a text
// and flags that the writer puts back into a file reading the same.
#include "app/messages.h"
#include "fuzz_support.h"
#include "core/import/import_text.h"
#include "core/text/display_lines.h"
#include "core/text/sjis.h"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto content = DecodeCp932(fuzz::Bytes(data, size));
  if (!content) return 0;
  const auto file = ParseImportTextFile(*content);
  if (!file) {
    fuzz::Check(!kestrel::Message(file).empty(), "a refusal says why");
    return 0;
  }
  const int lines = static_cast<int>(DisplayLines(file->text).size());
  const BreakFlags flags = FlagsFromList(file->flaggedLines, lines);
  const auto again = ParseImportTextFile(ComposeImportTextFile(file->text, flags, lines));
  fuzz::Check(again.ok(), "a written import text file reads back");
  fuzz::Check(again->text == file->text, "the text reads back as written");
  fuzz::Check(FlagsFromList(again->flaggedLines, lines) == flags, "the flags read back as written");
  return 0;
}
