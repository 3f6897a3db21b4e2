// Whole-file reading and atomic writing.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "text/result.h"

namespace kestrel {

// Paths are built with the platform's own separator.
inline constexpr char kPathSeparator = std::filesystem::path::preferred_separator;

// The bytes of a file.
Result<std::string> ReadFileBytes(const std::string& path);

// Replaces the file as a whole: the bytes go to a temporary file beside it,
// which is then renamed over the target, so a failure never leaves a torn
// file behind.
Status WriteFileAtomic(const std::string& path, const std::string& bytes);

// Reads a CP932 text file into UTF-8; refuses bytes that are not CP932.
Result<std::string> ReadCp932File(const std::string& path);

// Writes UTF-8 text as CP932, atomically; refuses text CP932 cannot hold.
Status WriteCp932File(const std::string& path, const std::string& text);

// True when the path's last name ends in `extension` (".kps"), compared
// exactly.
bool HasFileExtension(const std::string& path, std::string_view extension);

// The path with `extension` added unless it already ends in it.
std::string WithFileExtension(const std::string& path, std::string_view extension);

// Splits on CR LF, a lone CR or a lone LF. A final line end adds no line.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace kestrel
