// Importing a long text: 10,000 pages of three source lines each, one of
// them wrapped, with a break after every third hard line end; and the
// paragraph-break command and the export on the same amount of text.
#include <benchmark/benchmark.h>

#include <string>

#include "core/import/import_text.h"
#include "core/import/pagination.h"
#include "core/scenario/columns.h"
#include "core/scenario/grid.h"

namespace kestrel::bench {
namespace {

constexpr int kPages = 10000;

std::string LongText() {
  std::string text;
  for (int p = 0; p < kPages; ++p) {
    text += "「ページ" + std::to_string(p) + "の台詞です。」\n";
    text += std::string(70, 'a') + "\n";  // wraps once
    text += "地の文が続きます。\n";
  }
  return text;
}

BreakFlags FlagsForPages(const std::string& text) {
  BreakFlags flags;
  ResizeBreaks(flags, static_cast<int>(DisplayLineSpans(text).size()));
  const std::vector<int> ends = HardLineEnds(text);
  for (size_t i = 2; i < ends.size(); i += 3) flags[ends[i]] = 1;
  return flags;
}

void BM_ImportTenThousandPages(benchmark::State& state) {
  const std::string text = LongText();
  const BreakFlags flags = FlagsForPages(text);
  for (auto _ : state) {
    BreakFlags work = flags;
    Grid table(col::kPageColumns, 2);
    table.SetCell(col::kPage, 1, "1");
    table.SetCell(col::kPageCount, 1, "1");
    const auto pages = CutImportPages(text, work, true);
    AppendImportedPages(table, pages);
    benchmark::DoNotOptimize(table.RowCount());
  }
}
BENCHMARK(BM_ImportTenThousandPages)->Unit(benchmark::kMillisecond);

void BM_ParagraphBreaksTenThousandPages(benchmark::State& state) {
  const std::string text = LongText();
  for (auto _ : state) {
    BreakFlags flags;
    SetBreaksAtParagraphEnds(flags, text);
    benchmark::DoNotOptimize(flags.data());
  }
}
BENCHMARK(BM_ParagraphBreaksTenThousandPages)->Unit(benchmark::kMillisecond);

void BM_ExportTenThousandPages(benchmark::State& state) {
  Grid table(col::kPageColumns, kPages + 1);
  for (int r = 1; r <= kPages; ++r) table.SetCell(col::kText, r, "台詞です。\\n地の文が続きます。");
  for (auto _ : state) benchmark::DoNotOptimize(ExportPageTexts(table));
}
BENCHMARK(BM_ExportTenThousandPages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel::bench
