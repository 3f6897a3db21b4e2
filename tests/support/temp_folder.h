// A fresh temporary folder for a test, removed again when the test ends.
#pragma once

#include <set>
#include <string>

namespace kestrel::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, with a trailing separator.
  const std::string& path() const { return path_; }
  // path() + name.
  std::string operator/(const std::string& name) const { return path_ + name; }
  // Creates the program folder layout inside: bgp/ cha/ bgm/ se/ xml/ img/.
  void MakeProgramFolders() const;
  // Writes bytes to path() + name (folders created as needed).
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

// Every regular file under `root`, as paths relative to it; nothing when
// `root` is not a folder.
std::set<std::string> FilesUnder(const std::string& root);

}  // namespace kestrel::testing
