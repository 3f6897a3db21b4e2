// Undo and redo of the largest edits on the generated project (10,000 pages
// of three sections: 30,001 rows), each as the user runs it (the editor
// shows the project afterwards): the switch to the 4-line display that
// deletes 20,000 rows, a background rename over every row, an import of
// 10,000 pages. And the memory the history holds after a long session.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "generate.h"
#include "core/import/pagination.h"
#include "core/scenario/vocabulary.h"
#include "scratch_folder.h"
#include "core/text/display_lines.h"

namespace kestrel::bench {
namespace {

struct BigHistory {
  ScratchFolder folder;
  RecordingPlatform platform;
  MainForm form{platform, folder.path()};
  Grid& t = form.project.EditPage();

  BigHistory() {
    platform.decodePictures = false;
    form.FormCreate({});
    GenerateProject(ProjectShape{}, form);
    // One background from row 1 to the last: the rename walks every row.
    form.project.Journal().Suspend();
    const std::string name = form.BGPMaterialGrid.Cell(0, 0);
    for (int r = 1; r < t.RowCount(); ++r) {
      t.SetCell(col::kBgp, r, name);
      t.SetCell(col::kBgpAct, r, std::string(r == 1 ? kFadeIn : kKeep));
    }
    form.materialTab.RefillAllChoices();
    form.options.txtTypeRadio.SetItemIndex(1);
    form.editor.SetMainDataToEdit();
    form.project.StartFresh();
  }

  void SwitchTo4Lines() {
    platform.messageAnswers = {MessageAnswer::Ok};
    form.options.txtTypeRadio.UserSelect(0);
  }
  void RenameBackground(const std::string& name) {
    form.SetMaterialSheet();
    form.materialTab.ViewOf(MaterialKind::Bgp).UserSelectCell(0, 0);
    form.materialTab.materialNameEdit.UserSetText(name);
    form.materialTab.renameMaterialButton.Click();
  }
  void ImportTenThousandPages() {
    std::string text;
    for (int p = 0; p < 10000; ++p) text += "「ページ" + std::to_string(p) + "の台詞です。」\n";
    form.SetImportSheet();
    form.importTab.ImportTxt.UserSetText(text);
    form.importTab.SetBreakButton.Click();
    form.importTab.importButton.Click();
  }
};

void UndoOf(benchmark::State& state, const std::function<void(BigHistory&)>& edit) {
  BigHistory big;
  edit(big);
  if (!big.form.project.Journal().CanUndo()) state.SkipWithError("the edit left no step");
  for (auto _ : state) {
    big.form.Undo();
    state.PauseTiming();
    big.form.Redo();
    state.ResumeTiming();
  }
}

void RedoOf(benchmark::State& state, const std::function<void(BigHistory&)>& edit) {
  BigHistory big;
  edit(big);
  if (!big.form.project.Journal().CanUndo()) state.SkipWithError("the edit left no step");
  for (auto _ : state) {
    state.PauseTiming();
    big.form.Undo();
    state.ResumeTiming();
    big.form.Redo();
  }
}

void BM_UndoSwitchTo4Lines(benchmark::State& state) {
  UndoOf(state, [](BigHistory& big) { big.SwitchTo4Lines(); });
}
void BM_RedoSwitchTo4Lines(benchmark::State& state) {
  RedoOf(state, [](BigHistory& big) { big.SwitchTo4Lines(); });
}
void RenameOverAllRows(BigHistory& big) {
  big.RenameBackground("新しい背景");
  if (big.t.Cell(col::kBgp, big.t.RowCount() - 1) != "新しい背景") std::abort();
}
void BM_UndoRenameOverAllRows(benchmark::State& state) { UndoOf(state, RenameOverAllRows); }
void BM_RedoRenameOverAllRows(benchmark::State& state) { RedoOf(state, RenameOverAllRows); }
void BM_UndoImportTenThousandPages(benchmark::State& state) {
  UndoOf(state, [](BigHistory& big) { big.ImportTenThousandPages(); });
}
void BM_RedoImportTenThousandPages(benchmark::State& state) {
  RedoOf(state, [](BigHistory& big) { big.ImportTenThousandPages(); });
}
BENCHMARK(BM_UndoSwitchTo4Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoSwitchTo4Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRenameOverAllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoRenameOverAllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoImportTenThousandPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoImportTenThousandPages)->Unit(benchmark::kMillisecond);

// 500 steps of typing and 50 large edits (renames over every row, imports
// of 10,000 pages, the switch to 4 lines and back): the history's bytes and
// how many steps it still holds.
void BM_HistoryMemoryAfterALongSession(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    BigHistory big;
    state.ResumeTiming();
    History& history = big.form.project.Journal();
    for (int i = 0; i < 500; ++i) {
      big.form.editor.MainTxt.UserSetText("ページの文章 " + std::to_string(i));
      history.EndBurst();
    }
    for (int i = 0; i < 50; ++i) {
      switch (i % 5) {
        case 0:
          big.ImportTenThousandPages();
          break;
        case 1:
          big.SwitchTo4Lines();
          break;
        case 2:
          big.form.SetOptionSheet();
          big.form.options.txtTypeRadio.UserSelect(1);
          break;
        default:
          big.RenameBackground("背景" + std::to_string(i));
          break;
      }
    }
    state.counters["history_MB"] = static_cast<double>(history.Bytes()) / (1 << 20);
    state.counters["steps_kept"] = history.UndoSteps();
    state.counters["rows"] = big.t.RowCount();
  }
}
BENCHMARK(BM_HistoryMemoryAfterALongSession)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kestrel::bench
