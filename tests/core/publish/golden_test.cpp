// Golden folders: each folder under fixtures/publish holds a project file,
// optionally options.txt ("start-page N"), and the five files publishing it
// must give, written by hand and compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/messages.h"
#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "support/temp_folder.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

const std::string kGoldenRoot = std::string(KESTREL_FIXTURES) + "/publish";

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kGoldenRoot)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// "start-page N" from the case's options, 0 when there is none.
int StartPageOf(const fs::path& folder) {
  std::istringstream options(ReadAll(folder / "options.txt"));
  std::string word;
  int page = 0;
  while (options >> word) {
    if (word == "start-page") options >> page;
  }
  return page;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, PublishesTheExpectedFiles) {
  const fs::path folder = fs::path(kGoldenRoot) / GetParam();
  testing::TempFolder program;
  program.MakeProgramFolders();
  RecordingPlatform platform;
  MainForm form(platform, program.path());
  form.FormCreate({});
  ASSERT_TRUE(form.projectFiles.OpenNamedProject((folder / "project.kps").string()).ok()) << platform.MessageTexts().front();
  // The text display the project was saved with, as the options tab shows it.
  form.options.txtTypeRadio.SetItemIndex(form.mainDataGrid.Cell(col::kTxtType, 0) == "1");
  if (const int start = StartPageOf(folder); start > 0) {
    form.project.publishStart = {true, start};
  }
  const Status status = form.publisher.Publish();
  ASSERT_TRUE(status.ok()) << Message(status);

  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(program / "xml")) {
    written.push_back(entry.path().filename().string());
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written,
            (std::vector<std::string>{"bgm.xml", "bgp.xml", "cha.xml", "data.xml", "se.xml"}));
  for (const char* name : {"bgp.xml", "bgm.xml", "cha.xml", "se.xml", "data.xml"}) {
    EXPECT_EQ(program.Read(std::string("xml/") + name), ReadAll(folder / "expected" / name))
        << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, Golden, ::testing::ValuesIn(CaseNames()), [](const auto& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

}  // namespace
}  // namespace kestrel
