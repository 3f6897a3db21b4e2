// ファイル → サンプルを開く: a copy of the sample story opens, its materials
// are put into the program folder, the sample itself never changes, and
// the story uses every kind of material and effect and passes the checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "ui/main_model.h"
#include "core/editor/action_check.h"
#include "core/materials/material_report.h"
#include "core/scenario/vocabulary.h"
#include "core/text/files.h"
#include "support/form_fixture.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

struct SampleStory : testing::FormFixture {
  SampleStory() : FormFixture(false) { form.sampleFolder = KESTREL_SAMPLE; }
};

TEST_F(SampleStory, OpensACopyWithItsMaterialsInTheProgramFolder) {
  const std::string sample = std::string(KESTREL_SAMPLE) + "/sample.kps";
  const auto before = ReadFileBytes(sample);
  ASSERT_TRUE(before.ok()) << sample;
  form.Run(Command::OpenSample);
  EXPECT_TRUE(platform.messages.empty()) << platform.MessageTexts()[0];
  EXPECT_EQ(form.currentFileName, "") << "a copy, never the sample itself";
  EXPECT_GE(PageCount(form), 3);
  EXPECT_EQ(form.MainPage.Index(), kMainSheet);
  EXPECT_NE(platform.Status().find("サンプルを開きました"), std::string::npos);

  // Every material is registered, its file in the program folder.
  for (const MaterialUse& use : BuildMaterialReport(form.mainDataGrid, form.materials, folder.path())) {
    EXPECT_TRUE(use.registered) << use.name;
    EXPECT_FALSE(use.missing) << use.file;
    EXPECT_FALSE(use.Unused()) << use.name;
  }
  for (MaterialKind kind : kMaterialKinds) EXPECT_GT(MaterialCount(form.materials.Of(kind)), 0);
  EXPECT_TRUE(ActionCheckMessages(form.mainDataGrid).empty());

  // Every effect kind, several sections on a page.
  std::set<std::string> effects;
  bool sections = false;
  for (int r = 1; r < form.mainDataGrid.RowCount(); ++r) {
    effects.insert(std::string(form.mainDataGrid.Cell(col::kEffectKind, r)));
    sections = sections || form.mainDataGrid.Cell(col::kSectionCount, r) != "1";
  }
  for (std::string_view kind : kEffectKinds) {
    if (!kind.empty()) EXPECT_TRUE(effects.count(std::string(kind))) << kind;
  }
  EXPECT_TRUE(sections);

  // Saving asks for a name; the sample stays as it was.
  platform.saveAnswers = {folder / "mine.kps"};
  form.Run(Command::Save);
  EXPECT_EQ(form.currentFileName, folder / "mine.kps");
  EXPECT_EQ(*ReadFileBytes(sample), *before);
  // It publishes.
  folder.Write("kpw.html", "<html></html>");
  EXPECT_TRUE(form.publisher.Publish().ok());
}

TEST_F(SampleStory, AMissingSampleIsSaidAndChangesNothing) {
  form.sampleFolder = folder / "nowhere";
  const Grid before = form.mainDataGrid;
  form.Run(Command::OpenSample);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find(folder / "nowhere/sample.kps"), std::string::npos);
  EXPECT_EQ(form.mainDataGrid, before);
}

}  // namespace
}  // namespace kestrel
