// Material edits on the large generated project (30,001 rows): each rename
// or delete rewrites the page cells that named the material in one pass.
#include <benchmark/benchmark.h>

#include <optional>

#include "generate.h"
#include "core/materials/material_edits.h"

namespace kestrel::bench {
namespace {

struct Project {
  Grid page{42, 2};
  MaterialLists lists;
  Project() { GenerateProject(ProjectShape{}, page, lists); }
};

const Project& Large() {
  static const Project project;
  return project;
}

void BM_RenameBackground(benchmark::State& state) {
  Project p = Large();
  int n = 0;
  for (auto _ : state) {
    const std::string name = "renamed" + std::to_string(n++);
    benchmark::DoNotOptimize(RenameListedMaterial(name, p.lists.BGPMaterialGrid, 0, 0, p.page, 0));
  }
}
BENCHMARK(BM_RenameBackground)->Unit(benchmark::kMillisecond);

void BM_RenameCharacterPattern(benchmark::State& state) {
  Project p = Large();
  int n = 0;
  for (auto _ : state) {
    const std::string pattern = "pattern" + std::to_string(n++);
    benchmark::DoNotOptimize(RenameCharaCell(pattern, p.lists.charaMaterialGrid, 1, 0, p.page));
  }
}
BENCHMARK(BM_RenameCharacterPattern)->Unit(benchmark::kMillisecond);

void BM_DeleteCharacter(benchmark::State& state) {
  std::optional<Project> p;
  for (auto _ : state) {
    state.PauseTiming();
    p.emplace(Large());  // the copy and the old one's destruction are not timed
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        DeleteMaterial(MaterialKind::Cha, p->lists.charaMaterialGrid, 0, p->page));
  }
}
BENCHMARK(BM_DeleteCharacter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel::bench
