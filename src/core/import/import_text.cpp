// The import text tools, the import text file and the export.
#include "core/import/import_text.h"

#include "core/scenario/columns.h"
#include "core/text/files.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

constexpr std::string_view kFullStop = "。";
constexpr std::string_view kIdeographicSpace = "　";

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    const size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string BreakAtFullStops(std::string_view text) {
  return ReplaceAll(text, kFullStop, std::string(kFullStop) + "\n");
}

std::string RemoveEmptyLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A break directly after a break is an empty line.
    if (text[i] == '\n' && i > 0 && text[i - 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string RemoveSpaces(std::string_view text) {
  return ReplaceAll(ReplaceAll(text, " ", ""), kIdeographicSpace, "");
}

std::string ComposeImportTextFile(std::string_view text, const BreakFlags& flags, int lines) {
  int count = 0;
  std::string list;
  for (int i = 0; i < lines; ++i) {
    if (!BreakAt(flags, i)) continue;
    ++count;
    list += IntToText(i);
    list += ',';
  }
  std::string content = IntToText(count);
  content += "\r\n";
  content += list;
  content += "\r\n";
  content += kImportTextMarker;
  content += "\r\n";
  content += ToCrLf(text);
  content += "\r\n";
  return content;
}

Result<ImportTextFile> ParseImportTextFile(std::string_view content) {
  using R = Result<ImportTextFile>;
  const std::vector<std::string> lines = SplitLines(std::string(content));
  if (lines.empty()) return R::Fail(ErrorCode::kEmptyFile);
  const auto count = TextToInt(lines[0]);
  if (!count || *count < 0) return R::Fail(ErrorCode::kNoBreakCount);
  size_t marker = 1;
  std::string list;
  while (marker < lines.size() && lines[marker] != kImportTextMarker) list += lines[marker++];
  if (marker == lines.size()) return R::Fail(ErrorCode::kNoBreakEnd);

  ImportTextFile file;
  size_t pos = 0;
  // The list is split into as many numbers as the count says; numbers
  // beyond them are ignored.
  while (pos < list.size() && static_cast<int>(file.flaggedLines.size()) < *count) {
    const size_t comma = list.find(',', pos);
    const std::string item =
        list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    const auto line = TextToInt(item);
    if (!line || *line < 0) return R::Fail(ErrorCode::kBadBreakLine, {.text = item});
    file.flaggedLines.push_back(*line);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  if (static_cast<int>(file.flaggedLines.size()) < *count) {
    return R::Fail(ErrorCode::kBreakCountMismatch);
  }
  for (size_t i = marker + 1; i < lines.size(); ++i) {
    if (i > marker + 1) file.text += '\n';
    file.text += lines[i];
  }
  return R::Ok(std::move(file));
}

BreakFlags FlagsFromList(const std::vector<int>& flaggedLines, int lines) {
  BreakFlags flags(static_cast<size_t>(lines), 0);
  for (int line : flaggedLines) {
    if (line >= 0 && line < lines) flags[line] = 1;
  }
  ResizeBreaks(flags, lines);
  return flags;
}

std::string ExportPageTexts(const Grid& table) {
  std::string out;
  bool first = true;
  for (int row = 1; row < table.RowCount(); ++row) {
    const std::string& stored = table.Cell(col::kText, row);
    if (IsBlankCell(stored)) continue;
    if (!first) out += '\n';
    first = false;
    out += ReplaceAll(stored, "\\n", "\n");
  }
  return out;
}

}  // namespace kestrel
