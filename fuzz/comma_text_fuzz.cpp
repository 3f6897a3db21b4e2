// The comma-text line reader: any line gives exactly the cells asked for,
// and the writer turns them into a line that reads back to the same cells
// (columns the line had no item for were empty and now have an empty item,
// which reads as a single space; an empty line has no items at all).
#include "fuzz_support.h"
#include "core/text/comma_text.h"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t columns = data[0] % 64;
  const std::string line = fuzz::Bytes(data + 1, size - 1);
  const auto cells = ReadCommaText(line, columns);
  fuzz::Check(cells.size() == columns, "a line gives as many cells as asked for");
  const std::string written = WriteCommaText(cells);
  auto expected = cells;
  for (std::string& cell : expected) {
    if (cell.empty() && !written.empty()) cell = " ";
  }
  fuzz::Check(ReadCommaText(written, columns) == expected, "written cells read back the same");
  return 0;
}
