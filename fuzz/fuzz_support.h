// Shared pieces of the fuzz targets: a scratch folder for the run and a
// check that stops it, so that libFuzzer keeps the input as a finding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel::fuzz {

inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process, with a trailing separator, removed at exit: in
// TMPDIR when it is set (tools/fuzz sets it to a folder it removes itself,
// also after a finding), otherwise in memory where the system offers that,
// so the saves' fsync calls cost nothing.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    std::error_code ec;
    const char* tmpdir = std::getenv("TMPDIR");
    const std::filesystem::path base = tmpdir && *tmpdir ? std::filesystem::path(tmpdir)
                                       : std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "kestrel-fuzz-XXXXXX").string();
    Check(::mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
    static std::string removeAtExit = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removeAtExit, ignored);
    });
    return pattern + "/";
  }();
  return folder;
}

}  // namespace kestrel::fuzz
