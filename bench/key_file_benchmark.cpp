// WriteBalanced: the sorted tags written median-first to a key file on the host's disk.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_support.h"
#include "platform/text_file.h"
#include "toolkit/failure_report.h"
#include "toolkit/key_file.h"
#include "toolkit/tag_list.h"

namespace {

// Sorting the tags and filling the list happen once, ahead of the loop, so an iteration times
// creating BENCH.KEY, writing it and closing it.
void BM_WriteBalanced(benchmark::State& state) {
  bench::Scratch scratch;
  toolkit::TagList sorted;
  for (const toolkit::TagRecord& record :
       bench::SortedTagRecords(static_cast<int>(state.range(0)))) {
    sorted.Add(record.view());
  }
  // The index of the last tag, not the count: 1,024 tags give the range 0 to 1023.
  auto hi = static_cast<std::int32_t>(sorted.size()) - 1;
  for (auto _ : state) {
    std::unique_ptr<platform::TextWriter> key_file;
    platform::Status status = platform::TextWriter::Create(scratch.fs(), "BENCH.KEY", &key_file);
    if (status.ok()) status = toolkit::WriteBalanced(sorted, 0, hi, *key_file);
    // Closing is part of the timed work, and its status counts: a failure here ends the benchmark
    // just as a failed write does.
    if (key_file != nullptr && status.ok()) status = key_file->Close();
    if (!status.ok()) {
      state.SkipWithError(toolkit::ErrorLine(status).c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_WriteBalanced)->Arg(1024)->Arg(32767)->Unit(benchmark::kMillisecond);
