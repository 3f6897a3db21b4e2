// The Win32 side of the path boundary, for the file layer's Windows code
// and the programs' entry points.
#pragma once
#ifdef _WIN32

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel {

// The path for the wide calls: whole, with backslashes, in the long-path
// form (\\?\), so that no length limit of 260 characters applies.
std::wstring WidePath(const std::filesystem::path& path);
std::wstring WidePath(const std::string& utf8);

std::string Utf8FromWide(const std::wstring& wide);

// A Win32 error as the errno value the messages use.
int ErrnoOf(unsigned long error);

}  // namespace kestrel
#endif
