// What the commands of the command-line tool share.
#include "cli/session.h"

#include <cstdio>

#include "app/messages.h"
#include "core/project/program_folder.h"
#include "core/text/files.h"
#include "core/text/system_calls.h"

namespace kestrel::cli {

namespace {

// What the tool refuses before reading a project file.
Status CheckProjectPath(const std::string& path) {
  if (!HasFileExtension(path, ".kps") && !HasFileExtension(path, ".kpw")) {
    return Status::Fail(ErrorCode::kNotProjectFile, {.path = path});
  }
  const FileKind kind = KindBehindLinks(path);
  if (kind == FileKind::Missing) return Status::Fail(ErrorCode::kFileNotFound, {.path = path});
  if (kind != FileKind::Regular) {
    return Status::Fail(ErrorCode::kNotAFile, {.path = path});
  }
  return Status::Ok();
}

// Kept from a static pointer, so that a leak checker sees it as still in
// use at the exit.
const ReadProject& KeepUntilExit(ReadProject read) {
  static ReadProject* kept = nullptr;
  delete kept;
  kept = new ReadProject(std::move(read));
  return *kept;
}

}  // namespace

Result<OpenedProject> OpenProject(const std::string& path, std::string programFolder,
                                  bool folderGiven) {
  using Opened = Result<OpenedProject>;
  if (Status checked = CheckProjectPath(path); !checked.ok()) {
    return Opened::Fail(checked);
  }
  const std::string absolute = AbsolutePath(path);
  auto read = ReadProjectFile(absolute);
  if (!read) return Opened::Fail(read);
  SettleReadProject(*read);
  if (!folderGiven && !IsGameFolder(programFolder)) {
    if (std::string found = FindProgramFolder({}, absolute, {}); !found.empty()) {
      programFolder = std::move(found);
    }
  }
  return Opened::Ok(OpenedProject{KeepUntilExit(std::move(*read)), std::move(programFolder)});
}

std::string AsProgramFolder(const std::string& folder) {
  return WithTrailingSeparator(NormalPath(AbsolutePath(folder)));
}

std::string ProgramFolderOf(const char* argv0) {
  return WithTrailingSeparator(FolderPartOf(ProgramFile(argv0)));
}

namespace {

// The length of the well-formed UTF-8 sequence that starts at `i` and is no
// C1 control, or 0.
size_t PrintableSequenceAt(std::string_view text, size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  size_t length = c >= 0xc2 && c <= 0xdf   ? 2
                  : c >= 0xe0 && c <= 0xef ? 3
                  : c >= 0xf0 && c <= 0xf4 ? 4
                                           : 0;
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
  }
  const unsigned char next = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
  if (length == 3 && ((c == 0xe0 && next < 0xa0) || (c == 0xed && next >= 0xa0))) return 0;
  if (length == 4 && ((c == 0xf0 && next < 0x90) || (c == 0xf4 && next >= 0x90))) return 0;
  // U+0080 to U+009F, the C1 controls (U+009B starts a control sequence).
  if (length == 2 && c == 0xc2 && next < 0xa0) return 0;
  return length;
}

bool IsAsciiControl(unsigned char c) { return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7f; }

// The length of the start of `text` that is shown as it is.
size_t PlainPrefix(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (IsAsciiControl(c)) break;
      ++i;
      continue;
    }
    // Kana and kanji (leads E1 to EC, EE, EF: no overlong form, no
    // surrogate, no control) need only their continuation bytes checked.
    if (c >= 0xe1 && c <= 0xef && c != 0xed && i + 3 <= text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xc0) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) & 0xc0) == 0x80) {
      i += 3;
      continue;
    }
    const size_t length = PrintableSequenceAt(text, i);
    if (length == 0) break;
    i += length;
  }
  return i;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  // What is shown as it is goes in runs; each byte that is not, escaped.
  for (size_t i = 0; i < text.size();) {
    const size_t plain = PlainPrefix(text.substr(i));
    out.append(text, i, plain);
    i += plain;
    if (i == text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0xc2 && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xc0) == 0x80) {
      // A C1 control, U+0080 to U+009F.
      const unsigned char code = static_cast<unsigned char>(text[i + 1]);
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 15];
      i += 2;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    }
  }
  return out;
}

void WriteOut(std::string_view text) {
  // Most text has nothing to escape and goes out as it is.
  if (PlainPrefix(text) == text.size()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return;
  }
  const std::string shown = EscapeControls(text);
  std::fwrite(shown.data(), 1, shown.size(), stdout);
}

void WriteErr(std::string_view text) {
  const std::string shown = EscapeControls(text);
  std::fwrite(shown.data(), 1, shown.size(), stderr);
}

bool FinishOut() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  WriteFailure(Status::Fail(ErrorCode::kOutputNotWritten));
  return false;
}

void WriteFailure(const Status& failure) {
  WriteErr("kestrel-cli: " + ForTerminal(Message(failure)) + "\n");
}

std::string ForTerminal(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace kestrel::cli
