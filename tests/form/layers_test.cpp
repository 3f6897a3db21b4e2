// The include lines of the sources keep the layers' direction: the core
// knows neither the form nor the shell, the form knows no shell, and the
// core folders use each other without a cycle.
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

const std::set<std::string> kCoreFolders = {"text",   "scenario", "project", "editor", "materials",
                                            "import", "publish",  "options", "imaging"};

bool IsFormFile(const std::string& folder, const std::string& name) {
  return folder == "form" || name.find("_form.") != std::string::npos;
}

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
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(Layers, IncludesPointDownwards) {
  const auto includes = IncludesUnder(KESTREL_SOURCES);
  ASSERT_FALSE(includes.empty());
  std::vector<std::string> wrong;
  std::map<std::string, std::set<std::string>> uses;
  for (const Include& include : includes) {
    const std::string folder = FolderOf(include.file);
    const std::string target = FolderOf(include.target);
    const bool form = IsFormFile(folder, NameOf(include.file));
    const bool targetIsForm = IsFormFile(target, NameOf(include.target));
    if (kCoreFolders.count(folder) && !form) {
      if (target == "qt" || target == "cli" || targetIsForm) {
        wrong.push_back(include.file + " -> " + include.target);
      }
      if (kCoreFolders.count(target) && target != folder) uses[folder].insert(target);
    } else if (form && (target == "qt" || target == "cli")) {
      wrong.push_back(include.file + " -> " + include.target);
    }
  }
  EXPECT_TRUE(wrong.empty()) << [&] {
    std::string text;
    for (const auto& w : wrong) text += w + "\n";
    return text;
  }();

  // A folder that reaches itself through the folders it uses is a cycle.
  for (const auto& [start, _] : uses) {
    std::vector<std::string> stack(uses[start].begin(), uses[start].end());
    std::set<std::string> seen;
    while (!stack.empty()) {
      const std::string folder = stack.back();
      stack.pop_back();
      EXPECT_NE(folder, start) << "the core folder " << start << " uses itself through others";
      if (folder == start || !seen.insert(folder).second) continue;
      for (const auto& next : uses[folder]) stack.push_back(next);
    }
  }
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
  for (const std::string& folder : kCoreFolders) {
    EXPECT_TRUE(mayUse.count(folder)) << folder << " is missing from the table in src/README.md";
  }
  std::vector<std::string> wrong;
  for (const Include& include : IncludesUnder(KESTREL_SOURCES)) {
    const std::string folder = FolderOf(include.file);
    const std::string target = FolderOf(include.target);
    if (!kCoreFolders.count(folder) || IsFormFile(folder, NameOf(include.file))) continue;
    if (!kCoreFolders.count(target) || target == folder) continue;
    const auto allowed = mayUse.find(folder);
    if (allowed == mayUse.end() || !allowed->second.count(target)) {
      wrong.push_back(include.file + " -> " + include.target);
    }
  }
  EXPECT_TRUE(wrong.empty()) << [&] {
    std::string text;
    for (const auto& w : wrong) text += w + "\n";
    return text;
  }();
}

}  // namespace
}  // namespace kestrel
