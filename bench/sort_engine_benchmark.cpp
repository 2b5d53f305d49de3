// SortRun on tag records with the programs' memory figure: in memory (up to 9,405 items) and
// spilling through the sort work file (beyond that).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_support.h"
#include "toolkit/sort_engine.h"
#include "toolkit/tag_record.h"
#include "toolkit/tag_sort.h"

namespace {

// Sorts the same records, in the order drawn, on every iteration; expect_spill says which side of
// the memory limit the count must fall on.
void TimeTagSort(benchmark::State& state, bool expect_spill) {
  bench::Scratch scratch;
  std::vector<toolkit::TagRecord> records = bench::TagRecords(static_cast<int>(state.range(0)));
  toolkit::SortStats stats;
  for (auto _ : state) {
    std::uint64_t sum = 0;
    auto input = [&](toolkit::SortEngine& engine) {
      for (const toolkit::TagRecord& record : records) engine.SortPut(&record);
    };
    auto output = [&](toolkit::SortEngine& engine) {
      toolkit::TagRecord item;
      while (!engine.SortAtEnd()) {
        engine.SortGet(&item);
        // Adding up the sizes makes use of every item fetched, and the total is handed to
        // DoNotOptimize below.
        sum += item.size();
      }
    };
    platform::Status status =
        toolkit::SortTags(scratch.fs(), toolkit::kSortMemory, input, output, &stats);
    // A sort that spills when it should stay in memory, or the reverse, is reported as an error,
    // so neither benchmark can time the other's path unnoticed.
    if (!status.ok() || stats.work_file_created != expect_spill) {
      state.SkipWithError("the sort did not run as expected");
      break;
    }
    benchmark::DoNotOptimize(sum);
  }
  // Plain values taken from stats after the loop, not averaged over the iterations.
  state.counters["page_reads"] = static_cast<double>(stats.page_reads);
  state.counters["page_writes"] = static_cast<double>(stats.page_writes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortRunInMemory(benchmark::State& state) { TimeTagSort(state, false); }
void BM_SortRunSpilling(benchmark::State& state) { TimeTagSort(state, true); }

}  // namespace

// The last count sits right at the limit: a smaller kSortMemory or a larger record can make it
// spill and fail the check in TimeTagSort.
BENCHMARK(BM_SortRunInMemory)->Arg(1024)->Arg(4096)->Arg(9405)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRunSpilling)->Arg(16384)->Arg(32767)->Unit(benchmark::kMillisecond);
