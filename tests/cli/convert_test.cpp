// kestrel-cli convert, run as a black box: legacy and project files in,
// .kps files out, compared cell by cell.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/check_cli_runner.h"
#include "core/project/legacy_sample.h"
#include "support/temp_folder.h"
#include "core/text/comma_text.h"
#include "core/text/files.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

const std::string kLegacyFixtures = std::string(KESTREL_FIXTURES) + "/legacy/";

std::vector<std::string> FolderNames(const testing::TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CliConvert, LegacySampleBecomesAKpsFile) {
  testing::TempFolder folder;
  const testing::CliRun run =
      testing::RunCli({"convert", kLegacyFixtures + "sample.kpw", folder / "story.kps"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"story.kps"});

  // The expected file: the page table with the header cells of a save and
  // the material lists folded into columns 26 to 34.
  Grid expected = testing::LegacySamplePages();
  expected.SetCell(col::kMagic, 0, "KestrelPageWork0.90");
  expected.SetCell(col::kSavedRowCount, 0, "4");
  const MaterialLists m = testing::LegacySampleMaterials();
  const std::pair<const Grid*, std::vector<int>> folds[] = {
      {&m.charaMaterialGrid, {26, 27, 28}},
      {&m.BGMMaterialGrid, {29, 30}},
      {&m.BGPMaterialGrid, {31, 32}},
      {&m.SEMaterialGrid, {33, 34}},
  };
  for (const auto& [list, columns] : folds) {
    for (int r = 0; r < list->RowCount(); ++r) {
      for (size_t c = 0; c < columns.size(); ++c) {
        expected.SetCell(columns[c], r, list->Cell(static_cast<int>(c), r));
      }
    }
  }

  const std::string bytes = folder.Read("story.kps");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  const auto text = DecodeCp932(bytes);
  ASSERT_TRUE(text);
  const std::vector<std::string> lines = SplitLines(*text);
  ASSERT_EQ(static_cast<int>(lines.size()), expected.RowCount());
  for (int r = 0; r < expected.RowCount(); ++r) {
    const std::vector<std::string> cells = ReadCommaText(lines[r], col::kPageColumns);
    for (int c = 0; c < col::kPageColumns; ++c) {
      // An empty item reads back as one blank.
      const std::string& want = expected.Cell(c, r);
      EXPECT_EQ(cells[c], want.empty() ? " " : want) << "line " << r << " item " << c;
    }
  }
}

TEST(CliConvert, ConvertedProjectsCheckAndConvertAgainUnchanged) {
  testing::TempFolder folder;
  for (const char* name : {"sample", "action_errors"}) {
    SCOPED_TRACE(name);
    const std::string legacy = kLegacyFixtures + name + ".kpw";
    const std::string first = folder / (std::string(name) + ".kps");
    const std::string second = folder / (std::string(name) + "2.kps");
    ASSERT_EQ(testing::RunCli({"convert", legacy, first}).status, 0);
    // A .kps input goes through the project loader and saves the same bytes.
    ASSERT_EQ(testing::RunCli({"convert", first, second}).status, 0);
    EXPECT_EQ(testing::ReadWhole(first), testing::ReadWhole(second));
    // The check finds in the .kps exactly what it finds in the legacy file.
    const testing::CliRun fromLegacy = testing::RunCli({"check", legacy});
    const testing::CliRun fromKps = testing::RunCli({"check", first});
    EXPECT_EQ(fromKps.status, fromLegacy.status);
    EXPECT_EQ(fromKps.out, fromLegacy.out);
  }
}

TEST(CliConvert, OutputNameGetsKpsAppendedUnlessItEndsInKps) {
  testing::TempFolder folder;
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain.kps"},
      {"upper.KPS", "upper.KPS.kps"},
      {"legacy.kpw", "legacy.kpw.kps"},
  };
  for (const auto& [given, written] : cases) {
    ASSERT_EQ(testing::RunCli({"convert", kLegacyFixtures + "sample.kpw", folder / given}).status,
              0);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / written)) << written;
    EXPECT_FALSE(std::filesystem::exists(folder / given)) << given;
  }
  // An existing file is replaced whole, with nothing left beside it.
  folder.Write("old.kps", "stale");
  ASSERT_EQ(testing::RunCli({"convert", kLegacyFixtures + "sample.kpw", folder / "old.kps"}).status,
            0);
  EXPECT_EQ(folder.Read("old.kps"), folder.Read("plain.kps"));
  EXPECT_EQ(FolderNames(folder),
            (std::vector<std::string>{"legacy.kpw.kps", "old.kps", "plain.kps", "upper.KPS.kps"}));
}

TEST(CliConvert, Failures) {
  testing::TempFolder folder;
  // A page text of 1002 bytes stops Save As.
  std::string longText;
  for (int i = 0; i < 500; ++i) longText += "あ";
  folder.Write(
      "long.kpw",
      *EncodeCp932("0,,0,,,0,,0,,1\r\n,,,,,,,,,,-1,,,-1,,,-1,,,-1,-1,,,-1,\" . \",-1,\" . \",," +
                   longText + "\r\n"));
  struct Case {
    std::vector<std::string> args;
    std::string message;
    int status = 1;  // 2 for a usage error
  };
  const Case cases[] = {
      {{"convert", kLegacyFixtures + "bad_wait.kpw", folder / "bad.kps"},
       "このファイルは読み込めません\n2ページ目のウェイト: '1.5秒' は数値ではありません"},
      {{"convert", folder / "missing.kpw", folder / "missing.kps"}, "missing.kpw"},
      {{"convert", folder / "long.kpw", folder / "long.kps"},
       "1ページ目の文字数が多すぎます。\n450文字程度に収めて下さい。"},
      {{"convert", kLegacyFixtures + "sample.kpw", folder / "no/such/folder/out.kps"}, "out.kps"},
      {{"convert", kLegacyFixtures + "sample.kpw"}, "使い方", 2},
      // A folder is no output name: no hidden ".kps" is written in it.
      {{"convert", kLegacyFixtures + "sample.kpw", folder.path()}, "保存できませんでした"},
  };
  for (const Case& c : cases) {
    const testing::CliRun run = testing::RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"long.kpw"});
}

// A folder named without its last slash is no output name either: nothing is
// written beside it under the folder's name with ".kps" added.
TEST(CliConvert, AFolderNamedWithoutItsSlashIsRefused) {
  testing::TempFolder folder;
  std::filesystem::create_directory(folder / "out");
  const testing::CliRun run =
      testing::RunCli({"convert", kLegacyFixtures + "sample.kpw", folder / "out"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("保存できませんでした\n保存先はフォルダです: "), std::string::npos) << run.err;
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"out"});
  EXPECT_TRUE(std::filesystem::is_empty(folder / "out"));
}

}  // namespace
}  // namespace kestrel
