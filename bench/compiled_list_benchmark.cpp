// The reader of a compile over bytes in memory, so that its own work is timed apart from the
// process, the mapping and the page faults: the key file's checking pass, a search, the in-order
// walk, and the description file's pass for a lookup and for a list; then a whole lookup run in
// the process, files mapped from the disk and every line printed to the console of -q. Each at
// 32,767 distinct tags (argument 0) and at 32,767 lines of one tag (argument 1).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/file_system.h"
#include "platform/mapped_file.h"
#include "platform/quiet_console.h"
#include "plover/compiled_list.h"
#include "plover/description_record.h"
#include "plover/key_file_tree.h"
#include "plover/reader_run.h"
#include "toolkit/key_file.h"

namespace {

constexpr int kTags = 32767;

struct Compile {
  std::vector<std::string> sorted;
  std::string key;
  std::string records;  // in the order drawn, as a compile writes them
};

// The key file and description file of `tags` (in raw-list order), one record a tag.
Compile MakeCompile(const std::vector<toolkit::TagRecord>& tags) {
  Compile compile;
  bench::Random random(0x524452);
  for (const toolkit::TagRecord& tag : tags) {
    plover::DescriptionRecord record{tag, plover::DescriptionText(bench::Description(random))};
    compile.records.append(reinterpret_cast<const char*>(&record), sizeof record);
    compile.sorted.emplace_back(tag.view());
  }
  std::sort(compile.sorted.begin(), compile.sorted.end());
  for (std::int32_t rank : toolkit::BalancedOrder(static_cast<std::int32_t>(tags.size()))) {
    compile.key += compile.sorted[static_cast<std::size_t>(rank)] + "\r\n";
  }
  return compile;
}

const Compile& Distinct() {
  static const Compile compile = MakeCompile(bench::TagRecords(kTags));
  return compile;
}

const Compile& Repeated() {
  static const Compile compile =
      MakeCompile(std::vector<toolkit::TagRecord>(kTags, toolkit::TagRecord("BBS_CARS")));
  return compile;
}

const Compile& Of(const benchmark::State& state) {
  return state.range(0) == 0 ? Distinct() : Repeated();
}

void BM_KeyFileTreeLoad(benchmark::State& state) {
  const Compile& compile = Of(state);
  plover::KeyFileTree tree;
  for (auto _ : state) benchmark::DoNotOptimize(tree.Load("BENCH.KEY", compile.key).ok());
  state.SetItemsProcessed(state.iterations() * kTags);
}

void BM_KeyFileTreeFind(benchmark::State& state) {
  const Compile& compile = Of(state);
  plover::KeyFileTree tree;
  (void)tree.Load("BENCH.KEY", compile.key);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tree.Find(compile.sorted[next]));
    next = (next + 7919) % compile.sorted.size();
  }
}

void BM_KeyFileTreeInOrder(benchmark::State& state) {
  const Compile& compile = Of(state);
  plover::KeyFileTree tree;
  (void)tree.Load("BENCH.KEY", compile.key);
  for (auto _ : state) {
    tree.ForEachInOrder([](std::string_view tag, std::int32_t) { benchmark::DoNotOptimize(tag); });
  }
  state.SetItemsProcessed(state.iterations() * kTags);
}

// A whole load, key file and description file, for one tag (a lookup) or for every record.
void BM_CompiledListLoad(benchmark::State& state) {
  const Compile& compile = Of(state);
  const bool lookup = state.range(1) == 1;
  const std::vector<std::string> tags = {compile.sorted[compile.sorted.size() / 2]};
  plover::CompiledList list;
  for (auto _ : state) {
    auto key = platform::NewMappedCopy("BENCH.KEY", compile.key.size(), compile.key);
    auto records = platform::NewMappedCopy("BENCH.RDM", compile.records.size(), compile.records);
    benchmark::DoNotOptimize(
        list.Load(std::move(key), std::move(records), lookup ? &tags : nullptr).ok());
  }
  state.SetItemsProcessed(state.iterations() * kTags);
}

// plover lookup of the middle tag, or of the one tag, on compile files on the disk.
void BM_LookupRun(benchmark::State& state) {
  const Compile& compile = Of(state);
  bench::Scratch scratch;
  for (const auto& [name, bytes] :
       {std::pair{"BENCH.KEY", &compile.key}, std::pair{"BENCH.RDM", &compile.records}}) {
    std::unique_ptr<platform::File> file;
    std::size_t written = 0;
    if (!scratch.fs().Create(name, &file).ok() ||
        !file->Write(bytes->data(), bytes->size(), &written).ok() || !file->Close().ok()) {
      state.SkipWithError("cannot write the compile");
      return;
    }
  }
  const plover::LookupSettings settings{"BENCH", {compile.sorted[compile.sorted.size() / 2]}};
  for (auto _ : state) {
    // As "plover -q lookup" prints: every line goes through the console, which keeps none.
    platform::QuietConsole console(stderr);
    benchmark::DoNotOptimize(plover::LookupRun(settings, console, scratch.fs()));
  }
}

}  // namespace

BENCHMARK(BM_KeyFileTreeLoad)->Arg(0)->Arg(1);
BENCHMARK(BM_KeyFileTreeFind)->Arg(0)->Arg(1);
BENCHMARK(BM_KeyFileTreeInOrder)->Arg(0)->Arg(1);
BENCHMARK(BM_CompiledListLoad)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0});
BENCHMARK(BM_LookupRun)->Arg(0)->Arg(1);
