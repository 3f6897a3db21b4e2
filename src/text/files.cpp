// Whole-file reading and atomic writing.
#include "text/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "text/sjis.h"

namespace kestrel {

Result<std::string> ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result<std::string>::Fail("ファイルを開けません: " + path);
  const auto unreadable = [&] {
    ::close(fd);
    return Result<std::string>::Fail("ファイルを読み込めません: " + path);
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) return unreadable();
  // Read straight into a buffer of the file's size; a file that grows or is
  // not a regular file is read on to its end.
  std::string bytes(info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0, '\0');
  size_t got = 0;
  char more[4096];
  for (;;) {
    // Once the buffer is full, a small read finds the end (or what was
    // added since).
    const bool full = got == bytes.size();
    const ssize_t n =
        full ? ::read(fd, more, sizeof more) : ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return unreadable();
    }
    if (n == 0) break;
    if (full) {
      bytes.append(more, static_cast<size_t>(n));
      bytes.resize(bytes.capacity());
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return Result<std::string>::Ok(std::move(bytes));
}

Status WriteFileAtomic(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".tmp~";
  const auto fail = [&](const char* what) {
    const std::string reason = std::strerror(errno);
    std::remove(temp.c_str());
    return Status::Fail(std::string(what) + ": " + path + " (" + reason + ")");
  };
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    const std::string reason = std::strerror(errno);
    return Status::Fail("ファイルを作成できません: " + path + " (" + reason + ")");
  }
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail("ファイルに書き込めません");
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("ファイルに書き込めません");
  }
  if (::close(fd) != 0) return fail("ファイルに書き込めません");
  if (std::rename(temp.c_str(), path.c_str()) != 0) return fail("ファイルを置き換えられません");
  return Status::Ok();
}

Result<std::string> ReadCp932File(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return bytes;
  auto text = DecodeCp932(*bytes);
  if (!text) return Result<std::string>::Fail("Shift-JIS のテキストとして読み込めません: " + path);
  return Result<std::string>::Ok(std::move(*text));
}

Status WriteCp932File(const std::string& path, const std::string& text) {
  auto bytes = EncodeCp932(text);
  if (!bytes) return Status::Fail("Shift-JIS で保存できない文字が含まれています: " + path);
  return WriteFileAtomic(path, *bytes);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text, start, i - start);
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text, start);
  return lines;
}

bool HasFileExtension(const std::string& path, std::string_view extension) {
  return std::filesystem::path(path).extension().string() == extension;
}

std::string WithFileExtension(const std::string& path, std::string_view extension) {
  return HasFileExtension(path, extension) ? path : path + std::string(extension);
}

}  // namespace kestrel
