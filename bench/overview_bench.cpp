// The story-wide operations on the large generated project (10,000 pages of
// three sections: 30,001 rows): find over every page text, replace-all and
// its undo, moving 100 selected pages, the material report and the
// statistics.
#include <benchmark/benchmark.h>

#include "core/editor/find_replace.h"
#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "generate.h"
#include "core/materials/material_report.h"
#include "core/scenario/story_statistics.h"
#include "scratch_folder.h"

namespace kestrel::bench {
namespace {

struct BigStory {
  ScratchFolder folder;
  RecordingPlatform platform;
  MainForm form{platform, folder.path()};

  BigStory() {
    platform.decodePictures = false;
    form.FormCreate({});
    GenerateProject(ProjectShape{}, form);
    form.project.StartFresh();
    form.options.txtTypeRadio.SetItemIndex(1);
  }
};

BigStory& Story() {
  static BigStory story;
  return story;
}

void BM_FindInPages(benchmark::State& state) {
  BigStory& s = Story();
  const bool fold = state.range(0) != 0;
  // The find bar counts every match and places the one it shows; the
  // command-line tool places every match.
  const bool places = state.range(1) != 0;
  size_t found = 0;
  for (auto _ : state) {
    const auto matches = FindInPages(s.form.mainDataGrid, fold ? "ガギグ" : "鐘", {fold}, places);
    found = matches.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_FindInPages)
    ->ArgNames({"fold", "places"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

// Replace-all as the find bar runs it (one step), then its undo.
void BM_ReplaceAllAndUndo(benchmark::State& state) {
  BigStory& s = Story();
  FindBar& bar = s.form.findBar;
  bar.findEdit.SetText("鐘");
  bar.replaceEdit.SetText("鈴");
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bar.replaceAllButton.Click();
    const auto replaced = std::chrono::steady_clock::now();
    s.form.Undo();
    const auto undone = std::chrono::steady_clock::now();
    state.counters["replace_ms"] =
        std::chrono::duration<double, std::milli>(replaced - start).count();
    state.counters["undo_ms"] = std::chrono::duration<double, std::milli>(undone - replaced).count();
  }
}
BENCHMARK(BM_ReplaceAllAndUndo)->Unit(benchmark::kMillisecond)->Iterations(5);

// Alt+Down on 100 pages spread over the story, then Alt+Up back.
void BM_Move100SelectedPages(benchmark::State& state) {
  BigStory& s = Story();
  PageOverview& overview = s.form.overview;
  s.form.SetOverviewSheet();
  for (auto _ : state) {
    state.PauseTiming();
    overview.Click(1);
    for (int p = 100; p <= 10000; p += 100) overview.Click(p - 1, PageOverview::Extend::Toggle);
    overview.Click(1, PageOverview::Extend::Toggle);
    state.ResumeTiming();
    s.form.Run(Command::MovePageDown);
    state.PauseTiming();
    s.form.Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Move100SelectedPages)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MaterialReport(benchmark::State& state) {
  BigStory& s = Story();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        BuildMaterialReport(s.form.mainDataGrid, s.form.materials, s.form.programFolder));
  }
}
BENCHMARK(BM_MaterialReport)->Unit(benchmark::kMillisecond);

void BM_StoryStatistics(benchmark::State& state) {
  BigStory& s = Story();
  for (auto _ : state) benchmark::DoNotOptimize(ComputeStoryStatistics(s.form.mainDataGrid));
}
BENCHMARK(BM_StoryStatistics)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel::bench
