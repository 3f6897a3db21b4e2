// Load, save and publish of a large generated project (10,000 pages of
// three sections, 500 materials per kind), through the same form actions
// the editor runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/messages.h"
#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "generate.h"
#include "core/project/save_file.h"
#include "core/publish/scenario_xml.h"
#include "scratch_folder.h"
#include "core/text/files.h"
#include "core/text/sjis.h"

namespace kestrel::bench {
namespace {

struct BigForm {
  // A program folder with its xml folder, for publishing.
  ScratchFolder folder{"xml"};
  RecordingPlatform platform;
  MainForm form{platform, folder.path()};
  BigForm() {
    platform.decodePictures = false;
    form.FormCreate({});
    GenerateProject(ProjectShape{}, form);
    form.options.txtTypeRadio.SetItemIndex(1);
  }
};

void BM_ComposeProjectFile(benchmark::State& state) {
  BigForm big;
  for (auto _ : state) {
    auto lines = big.form.projectFiles.ComposeProjectLines();
    benchmark::DoNotOptimize(JoinProjectLines(lines));
  }
}
BENCHMARK(BM_ComposeProjectFile)->Unit(benchmark::kMillisecond);

// Save as the file commands do it: compose, encode, atomic write, restore.
void BM_SaveProject(benchmark::State& state) {
  BigForm big;
  const std::string path = big.folder.path() + "big.kps";
  for (auto _ : state) {
    const auto lines = big.form.projectFiles.ComposeProjectLines();
    const Status written = WriteCp932File(path, JoinProjectLines(lines));
    if (!written.ok()) state.SkipWithError(kestrel::Message(written).c_str());
  }
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

// Ctrl+S on a project that has a file: the page-length check, compose,
// encode, the atomic write, and the copy kept among the earlier versions.
void BM_CtrlSWithKeptVersion(benchmark::State& state) {
  BigForm big;
  big.platform.userDataFolder = big.folder.path() + "user";
  big.form.currentFileName = big.folder.path() + "big.kps";
  for (auto _ : state) {
    big.form.projectFiles.SaveClick();
  }
  if (!big.platform.messages.empty() &&
      big.platform.messages.back().text != "上書き保存しました") {
    state.SkipWithError(big.platform.messages.back().text.c_str());
  }
  state.counters["rows"] = big.form.mainDataGrid.RowCount();
}
BENCHMARK(BM_CtrlSWithKeptVersion)->Unit(benchmark::kMillisecond);

// Open through OpenNamedProject: read, decode, parse, unfold the lists, empty the
// single-space cells and show row 1.
void BM_LoadProject(benchmark::State& state) {
  BigForm big;
  const std::string path = big.folder.path() + "big.kps";
  const Status written =
      WriteCp932File(path, JoinProjectLines(big.form.projectFiles.ComposeProjectLines()));
  if (!written.ok()) state.SkipWithError(kestrel::Message(written).c_str());
  for (auto _ : state) {
    const Status loaded = big.form.projectFiles.OpenNamedProject(path);
    if (!loaded.ok()) state.SkipWithError(kestrel::Message(loaded).c_str());
  }
  state.counters["rows"] = big.form.mainDataGrid.RowCount();
  // What the loaded page table keeps in memory, its shared words included.
  state.counters["table_MB"] = static_cast<double>(big.form.mainDataGrid.StoredBytes()) / 1e6;
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

// The codec over the whole project file, both ways.
void BM_DecodeProjectFile(benchmark::State& state) {
  BigForm big;
  const auto bytes = ComposeProjectFileBytes(big.form.mainDataGrid, big.form.materials);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeCp932(*bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes->size()));
}
BENCHMARK(BM_DecodeProjectFile)->Unit(benchmark::kMillisecond);

void BM_EncodeProjectFile(benchmark::State& state) {
  BigForm big;
  const auto text = DecodeCp932(*ComposeProjectFileBytes(big.form.mainDataGrid, big.form.materials));
  for (auto _ : state) benchmark::DoNotOptimize(EncodeCp932(*text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}
BENCHMARK(BM_EncodeProjectFile)->Unit(benchmark::kMillisecond);

// The scenario text alone, without aliases and files.
void BM_ScenarioXml(benchmark::State& state) {
  BigForm big;
  ScenarioOptions options;
  options.maxTextLines = 10;
  for (auto _ : state) {
    auto text = ScenarioXml(big.form.mainDataGrid, big.form.materials, {}, options);
    if (!text) state.SkipWithError(kestrel::Message(text).c_str());
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ScenarioXml)->Unit(benchmark::kMillisecond);

// The whole publish command: aliases, five files written atomically, the
// progress bar and the preview.
void BM_Publish(benchmark::State& state) {
  BigForm big;
  for (auto _ : state) {
    const Status published = big.form.publisher.Publish();
    if (!published.ok()) state.SkipWithError(kestrel::Message(published).c_str());
  }
  state.counters["bytes"] =
      static_cast<double>(std::filesystem::file_size(big.folder.path() + "xml/data.xml"));
}
BENCHMARK(BM_Publish)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel::bench
