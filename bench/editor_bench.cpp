// The editor's actions on the large generated project (10,000 pages of three
// sections: 30,001 rows), each as the user triggers it: moving between pages
// and sections, jumping, the choices whose handlers walk the following rows,
// and the carry into the next row.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "editor/vocabulary.h"
#include "form/main_form.h"
#include "form/recording_platform.h"
#include "generate.h"

namespace kestrel::bench {
namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestrel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern + "/";
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct BigEditor {
  ScratchFolder folder;
  RecordingPlatform platform;
  MainForm form{platform, folder.path()};
  Editor& ed = form.editor;
  Navigation& nav = form.navigation;
  Grid& t = form.mainDataGrid;

  BigEditor() {
    platform.decodePictures = false;
    form.FormCreate({});
    GenerateProject(ProjectShape{}, form);
    form.materialTab.RefillAllChoices();
    form.options.txtTypeRadio.SetItemIndex(1);
    GoToPage(5000);
  }
  void GoToPage(int page) {
    nav.JumpToPageRow(page);
    ed.SetMainDataToEdit();
    nav.GetFinalLine();
  }
  // The user's choice of the item with this text.
  static void Choose(ComboBox& combo, const std::string& text) {
    const auto& items = combo.Items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == text) return combo.UserSelect(static_cast<int>(i));
    }
  }
  // Every row from row 1 shows `name` in the background track, entered on
  // row 1 and kept after it: the longest run a choice can walk.
  void OneBackgroundRun(const std::string& name) {
    for (int r = 1; r < t.RowCount(); ++r) {
      t.SetCell(col::kBgp, r, name);
      t.SetCell(col::kBgpAct, r, std::string(r == 1 ? kFadeIn : kKeep));
    }
  }
  void OneCharacterRun() {
    for (int r = 1; r < t.RowCount(); ++r) {
      t.SetCell(col::kLeftName, r, "キャラ001");
      t.SetCell(col::kLeftPattern, r, "表情001");
      t.SetCell(col::kLeftAct, r, std::string(r == 1 ? kFadeIn : kKeep));
    }
  }
};

void BM_NextPage(benchmark::State& state) {
  BigEditor big;
  for (auto _ : state) {
    big.nav.PushRightPage();
    if (big.nav.currentPageLabel.Caption() == "9999") {
      state.PauseTiming();
      big.GoToPage(5000);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_NextPage)->Unit(benchmark::kMicrosecond);

void BM_PreviousPage(benchmark::State& state) {
  BigEditor big;
  for (auto _ : state) {
    big.nav.PushLeftPage();
    if (big.nav.currentPageLabel.Caption() == "2") {
      state.PauseTiming();
      big.GoToPage(5000);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PreviousPage)->Unit(benchmark::kMicrosecond);

// Next and previous section in turn, on a three-section page.
void BM_NextAndPreviousSection(benchmark::State& state) {
  BigEditor big;
  for (auto _ : state) {
    big.nav.PushRightSection();
    big.nav.PushLeftSection();
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_NextAndPreviousSection)->Unit(benchmark::kMicrosecond);

// The jump button between pages near both ends of the table: the page is
// looked up from row 1.
void BM_Jump(benchmark::State& state) {
  BigEditor big;
  bool far = true;
  for (auto _ : state) {
    big.nav.jumpBar.UserSetPosition(far ? 9990 : 10);
    big.nav.jumpButton.Click();
    far = !far;
  }
}
BENCHMARK(BM_Jump)->Unit(benchmark::kMicrosecond);

void BM_ChangeNextCombos(benchmark::State& state) {
  BigEditor big;
  for (auto _ : state) big.ed.ChangeNextCombos();
}
BENCHMARK(BM_ChangeNextCombos)->Unit(benchmark::kMicrosecond);

// Showing a row in every control (part of every move).
void BM_SetMainDataToEdit(benchmark::State& state) {
  BigEditor big;
  for (auto _ : state) big.ed.SetMainDataToEdit();
}
BENCHMARK(BM_SetMainDataToEdit)->Unit(benchmark::kMicrosecond);

// A background chosen on row 1 of a run over all 30,000 rows: every
// following row is renamed.
void BM_ChooseBackgroundOverTheWholeTable(benchmark::State& state) {
  BigEditor big;
  big.OneBackgroundRun("背景001");
  big.GoToPage(1);
  bool second = true;
  for (auto _ : state) {
    BigEditor::Choose(big.ed.BGPCombo, second ? "背景002" : "背景001");
    second = !second;
  }
}
BENCHMARK(BM_ChooseBackgroundOverTheWholeTable)->Unit(benchmark::kMicrosecond);

// "カットアウト" on row 1 of the same run: every following row is emptied.
void BM_LeaveBackgroundOverTheWholeTable(benchmark::State& state) {
  BigEditor big;
  big.GoToPage(1);
  for (auto _ : state) {
    state.PauseTiming();
    big.OneBackgroundRun("背景001");
    state.ResumeTiming();
    BigEditor::Choose(big.ed.BGPActCombo, std::string(kCutOut));
  }
}
BENCHMARK(BM_LeaveBackgroundOverTheWholeTable)->Unit(benchmark::kMicrosecond);

// A pattern chosen on row 1 of a character run over the whole table: the
// walk reaches 999 rows ahead.
void BM_ChoosePatternOverALongRun(benchmark::State& state) {
  BigEditor big;
  big.OneCharacterRun();
  big.GoToPage(1);
  bool second = true;
  for (auto _ : state) {
    BigEditor::Choose(big.ed.charaLeftPatternCombo, second ? "表情002" : "表情001");
    second = !second;
  }
}
BENCHMARK(BM_ChoosePatternOverALongRun)->Unit(benchmark::kMicrosecond);

// Appending a page after the last one.
void BM_AppendPage(benchmark::State& state) {
  BigEditor big;
  big.GoToPage(10000);
  for (auto _ : state) big.nav.PushRightPage();
}
BENCHMARK(BM_AppendPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrel::bench
