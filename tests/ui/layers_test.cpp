// The include lines of the sources keep the layers' direction. A file's
// layer is the first folder of its path under src/ (core, app, ui, qt, cli)
// and a core file's module the folder under core/: each layer includes only
// itself and the layers below it, and the core modules use each other without
// a cycle and only as src/README.md allows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// What each layer may include besides itself.
const std::map<std::string, std::set<std::string>> kLayerMayUse = {
    {"core", {}},
    {"app", {"core"}},
    {"ui", {"core", "app"}},
    {"qt", {"core", "app", "ui"}},
    {"cli", {"core", "app"}},
};

struct Include {
  std::string file;  // folder/name of the including file
  std::string target;
};

std::vector<Include> IncludesUnder(const fs::path& root) {
  std::vector<Include> out;
  const std::regex line(R"re(^\s*#\s*include\s+"([^"]+)")re");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string file = fs::relative(entry.path(), root).generic_string();
    std::ifstream in(entry.path());
    std::string text;
    std::smatch match;
    while (std::getline(in, text)) {
      if (std::regex_search(text, match, line)) out.push_back({file, match[1]});
    }
  }
  return out;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find('/')); }

// The core module of a path below core/ ("core/text/files.h" -> "text"),
// empty for any other path.
std::string ModuleOf(const std::string& path) {
  if (FolderOf(path) != "core") return {};
  const std::string rest = path.substr(path.find('/') + 1);
  return rest.find('/') == std::string::npos ? std::string() : FolderOf(rest);
}

std::string Listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

TEST(Layers, IncludesPointDownwards) {
  const auto includes = IncludesUnder(KESTREL_SOURCES);
  ASSERT_FALSE(includes.empty());
  std::vector<std::string> wrong;
  std::map<std::string, std::set<std::string>> uses;
  for (const Include& include : includes) {
    const std::string layer = FolderOf(include.file);
    const std::string target = FolderOf(include.target);
    const auto allowed = kLayerMayUse.find(layer);
    if (allowed == kLayerMayUse.end()) {
      wrong.push_back(include.file + " lies in no layer");
      continue;
    }
    if (target != layer && !allowed->second.count(target)) {
      wrong.push_back(include.file + " -> " + include.target);
    }
    const std::string module = ModuleOf(include.file);
    const std::string targetModule = ModuleOf(include.target);
    if (!module.empty() && !targetModule.empty() && module != targetModule) {
      uses[module].insert(targetModule);
    }
  }
  EXPECT_TRUE(wrong.empty()) << Listed(wrong);

  // A folder that reaches itself through the folders it uses is a cycle.
  for (const auto& [start, _] : uses) {
    std::vector<std::string> stack(uses[start].begin(), uses[start].end());
    std::set<std::string> seen;
    while (!stack.empty()) {
      const std::string folder = stack.back();
      stack.pop_back();
      EXPECT_NE(folder, start) << "the core module " << start << " uses itself through others";
      if (folder == start || !seen.insert(folder).second) continue;
      for (const auto& next : uses[folder]) stack.push_back(next);
    }
  }
}

// Only the file layer calls the operating system: the system's own headers
// are included by its two system files alone, and std::filesystem is used
// by the file layer (core/text) alone; any other file goes through files.h.
TEST(Layers, OnlyTheFileLayerCallsTheSystem) {
  const std::set<std::string> systemFiles = {"core/text/system_calls_posix.cpp",
                                             "core/text/system_calls_win32.cpp"};
  const std::regex systemHeader(
      R"re(^\s*#\s*include\s*<(unistd|fcntl|signal|dirent|pwd|grp|poll|dlfcn|spawn|termios|utime|io|direct|process|windows|winbase|shellapi|shlobj|winsock2?|ws2tcpip|sys/[a-z_]+)\.h>)re");
  const std::regex filesystemUse(R"re(#\s*include\s*<filesystem>|std::filesystem)re");
  const fs::path root = KESTREL_SOURCES;
  std::vector<std::string> wrong;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string file = fs::relative(entry.path(), root).generic_string();
    const bool fileLayer = file.rfind("core/text/", 0) == 0;
    std::ifstream in(entry.path());
    std::string text;
    while (std::getline(in, text)) {
      if (!systemFiles.count(file) && std::regex_search(text, systemHeader)) {
        wrong.push_back(file + ": " + text);
      }
      if (!fileLayer && std::regex_search(text, filesystemUse)) {
        wrong.push_back(file + ": " + text);
      }
    }
  }
  EXPECT_TRUE(wrong.empty()) << Listed(wrong);
}

// The modules of the core, each with the modules it may use, as the table
// "Within the core" of src/README.md lists them.
std::map<std::string, std::set<std::string>> MayUseTable(const fs::path& readme) {
  std::map<std::string, std::set<std::string>> table;
  std::ifstream in(readme);
  std::string line;
  bool inTable = false;
  const std::regex row(R"re(^\|\s*`([a-z]+)`\s*\|.*\|([^|]*)\|\s*$)re");
  const std::regex name("`([a-z]+)`");
  while (std::getline(in, line)) {
    if (line.rfind("| module |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.empty() || line[0] != '|') break;
    std::smatch match;
    if (!std::regex_match(line, match, row)) continue;
    std::set<std::string>& uses = table[match[1]];
    const std::string cell = match[2];
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name);
         it != std::sregex_iterator(); ++it) {
      uses.insert((*it)[1]);
    }
  }
  return table;
}

// Each core module includes only the modules src/README.md says it may use.
TEST(Layers, CoreModulesUseOnlyWhatTheReadmeAllows) {
  const auto mayUse = MayUseTable(fs::path(KESTREL_SOURCES) / "README.md");
  std::set<std::string> modules;
  for (const auto& entry : fs::directory_iterator(fs::path(KESTREL_SOURCES) / "core")) {
    if (entry.is_directory()) modules.insert(entry.path().filename().string());
  }
  ASSERT_FALSE(modules.empty());
  for (const std::string& module : modules) {
    EXPECT_TRUE(mayUse.count(module)) << module << " is missing from the table in src/README.md";
  }
  std::vector<std::string> wrong;
  for (const Include& include : IncludesUnder(KESTREL_SOURCES)) {
    const std::string module = ModuleOf(include.file);
    const std::string target = ModuleOf(include.target);
    if (module.empty() || target.empty() || target == module) continue;
    const auto allowed = mayUse.find(module);
    if (allowed == mayUse.end() || !allowed->second.count(target)) {
      wrong.push_back(include.file + " -> " + include.target);
    }
  }
  EXPECT_TRUE(wrong.empty()) << Listed(wrong);
}

}  // namespace
}  // namespace kestrel
