// The areas-file line parsers on the benchmark's generated lines: what the index's extraction
// spends per line besides reading and writing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "kestrel/area_record.h"
#include "kestrel/parsers/grammars.h"

namespace {

using LinesOf = std::vector<std::string> (*)(const std::vector<std::string>&);

// Makes the lines once, from a fixed seed and outside the timed loop, so a parser's whole-record
// and up-to-tag runs work on identical text. One record and one comment buffer serve every line.
void ParseAll(benchmark::State& state, LinesOf lines_of, kestrel::LineParseFunction parse,
              kestrel::ParseDepth depth = kestrel::ParseDepth::kWholeRecord) {
  bench::Random random(0x46544E);
  std::vector<std::string> lines = lines_of(bench::DistinctTags(random, 32767));
  kestrel::AreaRecord record;
  toolkit::Text255 comment;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      parse(line, depth, &record, &comment);
      // Nothing else reads the parsed record, so this keeps the compiler from dropping the work as
      // unused.
      benchmark::DoNotOptimize(record.tag);
      // The record is released before the next line is parsed into it, so the time per line
      // includes the release.
      kestrel::ReleaseAreaRecord(record);
    }
  }
  // Counts lines, not tags: the first line, which is no area, is parsed too, so 32,767 tags make
  // 32,768 items a pass.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

void BM_ParseSquishLine(benchmark::State& state) {
  ParseAll(state, bench::SquishLines, kestrel::ParseSquishLine);
}
void BM_ParseZMailHLine(benchmark::State& state) {
  ParseAll(state, bench::AreasBbsLines, kestrel::ParseZMailHLine);
}
void BM_ParseJMailLine(benchmark::State& state) {
  ParseAll(state, bench::JMailLines, kestrel::ParseJMailSquishLine);
}
// Up to the tag, as the index parses.
void BM_ParseSquishTag(benchmark::State& state) {
  ParseAll(state, bench::SquishLines, kestrel::ParseSquishLine, kestrel::ParseDepth::kUpToTag);
}
void BM_ParseZMailHTag(benchmark::State& state) {
  ParseAll(state, bench::AreasBbsLines, kestrel::ParseZMailHLine, kestrel::ParseDepth::kUpToTag);
}
void BM_ParseJMailTag(benchmark::State& state) {
  // In these lines the path stands before the tag, so even this depth has to get past it.
  ParseAll(state, bench::JMailLines, kestrel::ParseJMailSquishLine,
           kestrel::ParseDepth::kUpToTag);
}

}  // namespace

BENCHMARK(BM_ParseSquishLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseZMailHLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJMailLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSquishTag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseZMailHTag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJMailTag)->Unit(benchmark::kMillisecond);
