// A fresh temporary folder for a test.
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/messages.h"
#include "core/project/program_folder.h"
#include "core/text/files.h"
#include "core/text/system_calls.h"

namespace kestrel::testing {

TempFolder::TempFolder() {
  // A folder of the program's own temporary kind: one a killed test left
  // behind is tidied away by the next write into the same place.
  const auto made = MakeTemporaryFolder(Utf8FromPath(std::filesystem::temp_directory_path()),
                                        "kestrel-test", "export");
  if (!made) throw std::runtime_error(Message(made));
  path_ = *made + "/";
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(PathFromUtf8(path_), ec);
}

void TempFolder::MakeProgramFolders() const {
  for (const char* sub : kGameFolders)
    std::filesystem::create_directories(PathFromUtf8(path_ + sub));
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path file = PathFromUtf8(path_ + name);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(PathFromUtf8(path_ + name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> FilesUnder(const std::string& root) {
  namespace fs = std::filesystem;
  std::set<std::string> files;
  std::error_code ec;
  const fs::path top = PathFromUtf8(root);
  if (!fs::is_directory(top, ec)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(top)) {
    if (entry.is_regular_file()) files.insert(Utf8FromPath(fs::relative(entry.path(), top)));
  }
  return files;
}

}  // namespace kestrel::testing
