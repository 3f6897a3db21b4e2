// What the commands of the command-line tool share.
#include "cli/session.h"

#include <cstdio>
#include <filesystem>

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
  std::error_code ec;
  if (!std::filesystem::exists(PathFromUtf8(path), ec))
    return Status::Fail(ErrorCode::kFileNotFound, {.path = path});
  if (!std::filesystem::is_regular_file(PathFromUtf8(path), ec)) {
    return Status::Fail(ErrorCode::kNotAFile, {.path = path});
  }
  return Status::Ok();
}

}  // namespace

Result<OpenedProject> OpenProject(const std::string& path, std::string programFolder,
                                  bool folderGiven) {
  using Opened = Result<OpenedProject>;
  if (Status checked = CheckProjectPath(path); !checked.ok()) {
    return Opened::Fail(checked);
  }
  const std::string absolute = Utf8FromPath(std::filesystem::absolute(PathFromUtf8(path)));
  auto read = ReadProjectFile(absolute);
  if (!read) return Opened::Fail(read);
  SettleReadProject(*read);
  if (!folderGiven && !IsGameFolder(programFolder)) {
    if (std::string found = FindProgramFolder({}, absolute, {}); !found.empty()) {
      programFolder = std::move(found);
    }
  }
  return Opened::Ok(OpenedProject{std::move(*read), std::move(programFolder)});
}

std::string AsProgramFolder(const std::string& folder) {
  return WithTrailingSeparator(
      Utf8FromPath(std::filesystem::absolute(PathFromUtf8(folder)).lexically_normal()));
}

std::string ProgramFolderOf(const char* argv0) {
  return WithTrailingSeparator(Utf8FromPath(PathFromUtf8(ProgramFile(argv0)).parent_path()));
}

std::string EscapeControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  const auto escapeByte = [&](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) {
        escapeByte(c);
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // The length of a well-formed UTF-8 sequence starting here, or 0.
    size_t length = c >= 0xc2 && c <= 0xdf   ? 2
                    : c >= 0xe0 && c <= 0xef ? 3
                    : c >= 0xf0 && c <= 0xf4 ? 4
                                             : 0;
    if (i + length > text.size()) length = 0;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) length = 0;
    }
    if (length == 3) {
      const unsigned char next = static_cast<unsigned char>(text[i + 1]);
      if ((c == 0xe0 && next < 0xa0) || (c == 0xed && next >= 0xa0)) length = 0;
    } else if (length == 4) {
      const unsigned char next = static_cast<unsigned char>(text[i + 1]);
      if ((c == 0xf0 && next < 0x90) || (c == 0xf4 && next >= 0x90)) length = 0;
    }
    if (length == 0) {
      escapeByte(c);
      ++i;
      continue;
    }
    // U+0080 to U+009F, the C1 controls (U+009B starts a control sequence).
    if (length == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
      const unsigned char code = static_cast<unsigned char>(text[i + 1]);
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 15];
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

void WriteOut(std::string_view text) {
  const std::string shown = EscapeControls(text);
  std::fwrite(shown.data(), 1, shown.size(), stdout);
}

void WriteErr(std::string_view text) {
  const std::string shown = EscapeControls(text);
  std::fwrite(shown.data(), 1, shown.size(), stderr);
}

bool FinishOut() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fputs("kestrel-cli: 結果を標準出力に書き込めませんでした。\n", stderr);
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
