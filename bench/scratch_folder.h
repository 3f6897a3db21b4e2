// A fresh folder under the system's temporary folder for one benchmark's
// project, removed with everything in it at the end of the run.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

namespace kestrel::bench {

class ScratchFolder {
 public:
  // `subfolders` are made inside, e.g. {"xml"} for a program folder that
  // publishes.
  explicit ScratchFolder(std::initializer_list<const char*> subfolders = {}) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestrel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern + "/";
    for (const char* name : subfolders) std::filesystem::create_directories(path_ + name);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, with a trailing separator.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kestrel::bench
