// The tag search tree as both programs use it: loading the tags in balanced key-file order,
// looking every tag up, and the efficiency rating.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "toolkit/key_file.h"
#include "toolkit/tag_tree.h"

namespace {

// The tags in the order of a balanced key file.
std::vector<toolkit::TagRecord> KeyFileOrder(int count) {
  std::vector<toolkit::TagRecord> sorted = bench::SortedTagRecords(count);
  std::vector<toolkit::TagRecord> order;
  for (std::int32_t record : toolkit::BalancedOrder(count)) order.push_back(sorted[record]);
  return order;
}

void Load(toolkit::TagTree& tree, const std::vector<toolkit::TagRecord>& tags,
          std::int16_t data_size) {
  toolkit::TreeInit(tree, data_size);
  for (const toolkit::TagRecord& tag : tags)
    benchmark::DoNotOptimize(toolkit::TreeInsert(tree, tag.view()));
}

void BM_TreeLoad(benchmark::State& state) {
  std::vector<toolkit::TagRecord> tags = KeyFileOrder(static_cast<int>(state.range(0)));
  auto data_size = static_cast<std::int16_t>(state.range(1));
  toolkit::TagTree tree;
  for (auto _ : state) {
    Load(tree, tags, data_size);
    toolkit::TreeClear(tree);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Looks the tags up in the order they were drawn, as the compiler looks up its descriptions.
void BM_TreeFind(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  std::vector<toolkit::TagRecord> drawn = bench::TagRecords(count);
  toolkit::TagTree tree;
  Load(tree, KeyFileOrder(count), 2);
  for (auto _ : state) {
    for (const toolkit::TagRecord& tag : drawn)
      benchmark::DoNotOptimize(toolkit::TreeFind(tree, tag.view()));
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// The same lookups many at a time, as the compiler makes them.
void BM_TreeFindEach(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  std::vector<toolkit::TagRecord> drawn = bench::TagRecords(count);
  std::vector<std::string_view> keys;
  for (const toolkit::TagRecord& tag : drawn) keys.push_back(tag.view());
  std::vector<void*> data(keys.size());
  toolkit::TagTree tree;
  Load(tree, KeyFileOrder(count), 2);
  for (auto _ : state) {
    toolkit::TreeFindEach(tree, keys.data(), keys.size(), data.data());
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_TreeEfficiency(benchmark::State& state) {
  toolkit::TagTree tree;
  Load(tree, KeyFileOrder(static_cast<int>(state.range(0))), 2);
  for (auto _ : state) benchmark::DoNotOptimize(toolkit::TreeEfficiency(tree));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_TreeLoad)->Args({1024, 2})->Args({32767, 2})->Args({32767, 76});
BENCHMARK(BM_TreeFind)->Arg(1024)->Arg(32767);
BENCHMARK(BM_TreeFindEach)->Arg(1024)->Arg(32767);
BENCHMARK(BM_TreeEfficiency)->Arg(1024)->Arg(32767);
