// Every project reader is total: whatever bytes a .kps or .kpw file holds,
// opening it either loads a whole project or refuses the file, and a refusal
// leaves the documented state (a .kps file: the reset new project; a .kpw
// file: the project as it was). A loaded project saves back as it is and
// publishes or is refused with a message. The files are the fixtures mangled by a
// fixed-seed generator, plus random bytes, so every run feeds the same cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/recording_platform.h"
#include "core/project/save_file.h"
#include "core/scenario/columns.h"
#include "core/text/files.h"
#include "core/text/sjis.h"
#include "core/text/system_calls.h"
#include "support/temp_folder.h"
#include "ui/main_model.h"

namespace kestrel {
namespace {

// A small generator of our own, so the cases do not depend on the standard
// library's distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }
  bool OneIn(size_t n) { return Below(n) == 0; }

 private:
  uint64_t state_;
};

// Pieces that matter to the readers: separators, quotes, line ends, blanks,
// a NUL, a lone Shift-JIS lead byte, numbers at and beyond the limits, the
// magic, the legacy "no duration" mark, a stored line break, a double-byte
// character (CP932 bytes of "あ").
const std::vector<std::string> kTokens = {
    ",",
    "\"",
    "\"\"",
    "\r",
    "\n",
    "\r\n",
    " ",
    "\t",
    std::string(1, '\0'),
    "\x81",
    "\xff",
    "-1",
    "0",
    "1",
    "2",
    "5",
    "10",
    "99999",
    "100001",
    "2147483647",
    "2147483648",
    "-2147483648",
    "1.5",
    ".",
    " . ",
    "\\n",
    "KestrelPageWork0.90",
    "\x82\xa0",
    "e5",
    "+3",
    "1,2,3,4,5,6,7,8,9,10,11",
};

std::string RandomToken(Rng& rng) { return kTokens[rng.Below(kTokens.size())]; }

std::string RandomBytes(Rng& rng, size_t length) {
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(rng.Below(256));
  return bytes;
}

// One change to a file: bytes flipped, inserted, deleted, duplicated, lines
// swapped or the file cut short.
void Mutate(std::string& file, Rng& rng) {
  const size_t at = rng.Below(file.size() + 1);
  switch (rng.Below(8)) {
    case 0:
      if (!file.empty()) file[rng.Below(file.size())] = static_cast<char>(rng.Below(256));
      break;
    case 1:
    case 2:
      file.insert(at, RandomToken(rng));
      break;
    case 3:
      file.erase(at, 1 + rng.Below(16));
      break;
    case 4:
      file.insert(at, file.substr(rng.Below(file.size() + 1), 1 + rng.Below(64)));
      break;
    case 5:
      file.resize(at);
      break;
    case 6: {
      std::vector<std::string> lines = SplitLines(file);
      if (lines.size() < 2) break;
      std::swap(lines[rng.Below(lines.size())], lines[rng.Below(lines.size())]);
      file.clear();
      for (const auto& line : lines) file += line + "\r\n";
      break;
    }
    default: {
      // A number in the file becomes another one.
      const size_t digit = file.find_first_of("0123456789", at);
      if (digit == std::string::npos) break;
      const size_t end = file.find_first_not_of("0123456789", digit);
      file.replace(digit, end == std::string::npos ? end : end - digit, RandomToken(rng));
      break;
    }
  }
}

std::vector<std::string> FixtureFiles(const char* sub, const char* extension) {
  std::vector<std::string> files;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(KESTREL_FIXTURES) + sub)) {
    if (entry.path().extension() == extension)
      files.push_back(*ReadFileBytes(Utf8FromPath(entry.path())));
  }
  return files;
}

// The cases for one reader: mangled fixtures, and now and then random bytes
// or a fixture's first line followed by random bytes.
std::vector<std::string> Cases(const std::vector<std::string>& seeds, size_t count, Rng& rng) {
  std::vector<std::string> cases;
  cases.reserve(count);
  while (cases.size() < count) {
    const std::string& seed = seeds[rng.Below(seeds.size())];
    std::string file;
    switch (rng.Below(10)) {
      case 0:
        file = RandomBytes(rng, rng.Below(300));
        break;
      case 1:
        file = seed.substr(0, seed.find('\n') + 1) + RandomBytes(rng, rng.Below(300));
        break;
      default: {
        file = seed;
        const size_t changes = 1 + rng.Below(6);
        for (size_t i = 0; i < changes; ++i) Mutate(file, rng);
      }
    }
    cases.push_back(std::move(file));
  }
  return cases;
}

// The first cell where two tables differ, for the failure message.
std::string FirstDifference(const Grid& a, const Grid& b) {
  if (a.RowCount() != b.RowCount()) {
    return "row counts " + std::to_string(a.RowCount()) + " and " + std::to_string(b.RowCount());
  }
  for (int row = 0; row < a.RowCount(); ++row) {
    for (int c = 0; c < a.ColumnCount(); ++c) {
      if (a.Cell(c, row) != b.Cell(c, row)) {
        return "cell " + std::to_string(c) + "," + std::to_string(row) + ": '" + a.Cell(c, row) +
               "' and '" + b.Cell(c, row) + "'";
      }
    }
  }
  return "none";
}

std::string FirstDifference(const MaterialLists& a, const MaterialLists& b) {
  for (MaterialKind kind : kMaterialKinds) {
    if (a.Of(kind) != b.Of(kind)) {
      return std::string(KindInfo(kind).key) + " " + FirstDifference(a.Of(kind), b.Of(kind));
    }
  }
  return "none";
}

// A legacy file of the right shape with random fields: small counts, and
// lines whose fields are codes, names, quoted texts, durations or nothing,
// so that most of them load and the converted pages reach the editor.
std::string RandomLegacyFile(Rng& rng) {
  static const std::vector<std::string> kFields = {
      "",
      "-1",
      "0",
      "1",
      "2",
      "3",
      "4",
      "5",
      "6",
      "\" . \"",
      "1.5",
      "0.25",
      "10",
      "空",
      "海.jpg",
      "太郎",
      "\"山田 花子\"",
      "\"a,\"\"b\"\"\"",
      "x\\ny",
      "\xe3\x80\x80",
      "LeftOf",
      "ウェイト",
      "フェード",
      "\" 縦 \"",
      "999999999",
      "a b",
      "\"\"",
  };
  const auto number = [&] { return std::to_string(rng.Below(4)); };
  const size_t pages = 1 + rng.Below(4);
  std::string file = number() + ",," + number() + ",,," + number() + ",," + number() + ",," +
                     std::to_string(pages) + "\r\n";
  const size_t lines = rng.Below(pages + 4);
  for (size_t line = 0; line < lines; ++line) {
    for (int field = 0; field < 30; ++field) {
      if (field > 0) file += ',';
      if (field == 24 || field == 26) {
        file += rng.OneIn(3) ? "1.5" : "\" . \"";
      } else {
        file += kFields[rng.Below(kFields.size())];
      }
    }
    file += rng.OneIn(4) ? "\n" : "\r\n";
  }
  return file;
}

struct State {
  Grid page;
  MaterialLists lists;
  std::string fileName;
  int currentRow, pageTopRow;
  bool operator==(const State&) const = default;
};

State StateOf(const MainForm& form) {
  return {form.mainDataGrid, form.materials, form.currentFileName, form.Row(),
          form.PageTop()};
}

// What every loaded project must look like, whichever reader built it.
void ExpectWholeProject(const MainForm& form, const std::string& path, size_t index) {
  const Grid& t = form.mainDataGrid;
  ASSERT_GE(t.RowCount(), 2) << "case " << index;
  EXPECT_EQ(form.currentFileName, path) << "case " << index;
  EXPECT_EQ(form.Row(), 1) << "case " << index;
  EXPECT_EQ(form.PageTop(), 1) << "case " << index;
  for (int row = 0; row < t.RowCount(); ++row) {
    for (int c = 0; c < t.ColumnCount(); ++c) {
      const std::string& cell = t.Cell(c, row);
      ASSERT_NE(cell, " ") << "case " << index << " cell " << c << "," << row;
      if (c >= col::kSaveCharaName && c <= col::kSaveSeFile)
        ASSERT_EQ(cell, "") << "case " << index << " cell " << c << "," << row;
    }
  }
  for (MaterialKind kind : kMaterialKinds) {
    const Grid& list = form.materials.Of(kind);
    ASSERT_GE(list.RowCount(), 1) << "case " << index;
    EXPECT_EQ(list.Row(list.RowCount() - 1), std::vector<std::string>(list.ColumnCount()))
        << "case " << index << ": a list must end with its empty row";
  }
  EXPECT_EQ(form.editor.BGPCombo.Items().size(),
            static_cast<size_t>(form.BGPMaterialGrid.RowCount()))
      << "case " << index;
}

// A loaded project saved and opened again is the same project.
void ExpectSavesBack(MainForm& form, const testing::TempFolder& folder, size_t index) {
  const std::string text = JoinProjectLines(form.projectFiles.ComposeProjectLines());
  folder.Write("again.kps", *EncodeCp932(text));
  RecordingPlatform platform;
  platform.decodePictures = false;
  MainForm again(platform, folder.path());
  again.FormCreate({});
  ASSERT_TRUE(again.projectFiles.OpenNamedProject(folder / "again.kps").ok()) << "case " << index;
  EXPECT_TRUE(again.mainDataGrid == form.mainDataGrid)
      << "case " << index << ": " << FirstDifference(again.mainDataGrid, form.mainDataGrid);
  EXPECT_TRUE(again.materials == form.materials)
      << "case " << index << ": " << FirstDifference(again.materials, form.materials);
}

// Whatever a loaded project holds, publishing it writes the five files or
// refuses with a message, and leaves the project as it was.
void ExpectPublishes(MainForm& form, const testing::TempFolder& folder, size_t index) {
  std::filesystem::create_directories(folder / "xml");
  std::filesystem::remove(folder / "xml/data.xml");
  folder.Write("kpw.html", "<html></html>");
  const State before = StateOf(form);
  auto& platform = static_cast<RecordingPlatform&>(form.platform);
  const size_t shown = platform.messages.size();
  if (form.publisher.Publish().ok()) {
    EXPECT_TRUE(std::filesystem::exists(folder / "xml/data.xml")) << "case " << index;
    EXPECT_EQ(platform.messages.size(), shown) << "case " << index;
  } else {
    EXPECT_EQ(platform.messages.size(), shown + 1) << "case " << index;
  }
  EXPECT_TRUE(StateOf(form) == before) << "case " << index;
  EXPECT_EQ(form.publisher.PublishBar.Position(), 0) << "case " << index;
}

TEST(ReaderRobustness, ProjectFilesLoadWholeOrLeaveTheNewProject) {
  const std::vector<std::string> seeds = FixtureFiles("", ".kps");
  ASSERT_FALSE(seeds.empty());
  Rng rng(0x6b707331);
  const auto cases = Cases(seeds, 1500, rng);

  testing::TempFolder folder;
  RecordingPlatform freshPlatform;
  freshPlatform.decodePictures = false;
  MainForm fresh(freshPlatform, folder.path());
  fresh.FormCreate({});
  const State newProject = StateOf(fresh);

  const std::string path = folder / "p.kps";
  int loaded = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    folder.Write("p.kps", cases[i]);
    RecordingPlatform platform;
    platform.decodePictures = false;
    MainForm form(platform, folder.path());
    form.FormCreate({});
    if (form.projectFiles.OpenNamedProject(path).ok()) {
      ++loaded;
      ExpectWholeProject(form, path, i);
      ExpectSavesBack(form, folder, i);
      if (i % 4 == 0) ExpectPublishes(form, folder, i);  // files are slow to write
    } else {
      EXPECT_TRUE(StateOf(form) == newProject)
          << "case " << i << ": " << FirstDifference(form.mainDataGrid, newProject.page);
      ASSERT_FALSE(platform.messages.empty()) << "case " << i;
      // The fixed text, the file and why.
      EXPECT_EQ(platform.messages[0].text.rfind(
                    "このファイルは読み込めません\r\n" + path, 0),
                0u)
          << "case " << i;
    }
    if (HasFatalFailure()) return;
  }
  // Both outcomes are exercised.
  EXPECT_GT(loaded, 100);
  EXPECT_LT(loaded, static_cast<int>(cases.size()) - 100);
}

TEST(ReaderRobustness, LegacyFilesLoadWholeOrLeaveTheProjectAsItWas) {
  const std::vector<std::string> seeds = FixtureFiles("/legacy", ".kpw");
  ASSERT_FALSE(seeds.empty());
  Rng rng(0x6b707731);
  auto cases = Cases(seeds, 1000, rng);
  for (int i = 0; i < 1000; ++i) {
    // Mutated as the bytes on disk: a flipped byte or an inserted Shift-JIS
    // token need not be UTF-8, so the text is encoded first.
    std::string file = *EncodeCp932(RandomLegacyFile(rng));
    if (rng.OneIn(4)) Mutate(file, rng);
    cases.push_back(std::move(file));
  }

  testing::TempFolder folder;
  const std::string before = std::string(KESTREL_FIXTURES) + "/publish/doubled-chara/project.kps";
  const std::string path =
      Utf8FromPath(std::filesystem::absolute(PathFromUtf8(folder / "p.kpw")).lexically_normal());
  int loaded = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    folder.Write("p.kpw", cases[i]);
    RecordingPlatform platform;
    platform.decodePictures = false;
    MainForm form(platform, folder.path());
    form.FormCreate({});
    ASSERT_TRUE(form.projectFiles.OpenNamedProject(before).ok());
    const State kept = StateOf(form);
    platform.messages.clear();
    if (form.projectFiles.OpenNamedProject(folder / "p.kpw").ok()) {
      ++loaded;
      ExpectWholeProject(form, path, i);
      const Grid& t = form.mainDataGrid;
      EXPECT_EQ(form.options.txtTypeRadio.ItemIndex(), 0) << "case " << i;
      for (int row = 1; row < t.RowCount(); ++row) {
        ASSERT_EQ(t.Cell(col::kSection, row), "1") << "case " << i;
        ASSERT_EQ(t.Cell(col::kSectionCount, row), "1") << "case " << i;
        ASSERT_EQ(t.Cell(col::kPage, row), std::to_string(row)) << "case " << i;
      }
      ExpectSavesBack(form, folder, i);
      if (i % 4 == 0) ExpectPublishes(form, folder, i);  // files are slow to write
    } else {
      EXPECT_TRUE(StateOf(form) == kept)
          << "case " << i << ": " << FirstDifference(form.mainDataGrid, kept.page);
      ASSERT_EQ(platform.messages.size(), 1u) << "case " << i;
      EXPECT_EQ(platform.messages[0].text.rfind("このファイルは読み込めません", 0), 0u)
          << "case " << i << ": " << platform.messages[0].text;
    }
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(loaded, 100);
  EXPECT_LT(loaded, static_cast<int>(cases.size()) - 100);
}

}  // namespace
}  // namespace kestrel
