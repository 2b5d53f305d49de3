/*
 * Runs the sort engine against an in-memory file system and checks how it cuts memory into pages,
 * the order and content of what it delivers, its page traffic, and the code and clean-up after a
 * refusal, an abort or a failed file operation. Test items carry their key in the first two bytes
 * and a serial number in the rest, so a lost, doubled or reordered item shows even among equal
 * keys. Many tests go through SortEngineTest::Run, which hands the items over, drains the result
 * and marks how far the file log had grown at each stage. The engine works through fs_, which logs
 * its operations and can make them fail, while the tests look at and alter the directory behind it
 * through dir_ without adding to that log.
 */
#include "toolkit/sort_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/memory_file_system.h"
#include "toolkit/tag_record.h"
#include "toolkit/tag_sort.h"

namespace toolkit {

namespace {

using platform::FileOp;

// With 76 bytes, a 128-byte page holds one item with 52 bytes left over, and a 256-byte page holds
// three (228 bytes) with 28 left over. The page counts and capacities expected below rest on this
// size.
constexpr std::int16_t kItemSize = 76;
// Smallest figure that works for 76-byte items: N = 3 slots of one 128-byte page, K = 1.
constexpr std::int32_t kOneItemPages = 2536;
// N = 3 slots of 256-byte pages, K = 3.
constexpr std::int32_t kThreeItemPages = 3000;

// Items sort by their first two bytes only; the other bytes tell equal keys apart.
bool KeyLess(const void* a, const void* b) { return std::memcmp(a, b, 2) < 0; }

// The key is stored high byte first so that memcmp orders items as the numbers do: 7 becomes 00 07
// and sorts before 256, which becomes 01 00. Keys must fit in 16 bits, and `size` must be at least
// 2.
std::string MakeItem(unsigned key, unsigned serial, std::int16_t size = kItemSize) {
  std::string item(size, '\0');
  item[0] = static_cast<char>(key >> 8);
  item[1] = static_cast<char>(key & 0xFF);
  for (std::size_t b = 2; b < item.size(); ++b) {
    // Spreads the three low bytes of the serial over the item, each shifted by its position.
    // Serial 513 (bytes 01 02 00 from the low end) gives 2 at b = 2, 1 + 3 = 4 at b = 3 and 2 + 4
    // = 6 at b = 4. Items of five bytes or more therefore differ whenever their serials differ
    // below 2^24; a two-byte item carries no serial at all.
    item[b] = static_cast<char>((serial >> (8 * (b % 3))) + b);
  }
  return item;
}

// `count` items whose keys come from a small pseudo-random range, so many keys repeat.
std::vector<std::string> RandomItems(int count, unsigned key_range, unsigned seed = 1) {
  std::vector<std::string> items;
  unsigned state = seed;
  for (int i = 0; i < count; ++i) {
    // The recurrence relies on unsigned wrap-around and a fixed seed, so the same arguments give
    // the same items on every run. The pinned page counts further down depend on that; changing
    // the constants, the shift or the serial would move them.
    state = state * 1103515245u + 12345u;
    items.push_back(MakeItem((state >> 16) % key_range, static_cast<unsigned>(i)));
  }
  return items;
}

// Sorts by all bytes, not just the key. Comparing two sequences through this model tells whether
// they hold the same items whatever order equal keys came out in; a direct comparison with it is
// only valid where no two different items share a key.
std::vector<std::string> SortedModel(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

// Equal neighbours pass in either order, since is_sorted objects only to an item that is less than
// the one before it. It says nothing about missing or doubled items, hence its pairing with
// SortedModel.
bool KeysInOrder(const std::vector<std::string>& items) {
  return std::is_sorted(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
    return KeyLess(a.data(), b.data());
  });
}

struct RunResult {
  platform::Status status;
  std::int16_t code = 0;  // the status's sort code
  SortStats stats;
  bool input_called = false;
  bool output_called = false;
  std::vector<std::string> delivered;
  std::size_t ops_after_input = 0;   // file operations logged when the input procedure ended
  std::size_t ops_before_output = 0;  // and when the output procedure began
};

// Run's less function for the tag order compiled into the quicksort (SortTags).
constexpr SortLess kCompiledTagOrder = nullptr;

// The heap, but the buffer with this number (1-based, counted over the source's life: exchange
// buffer, pivot buffer, then the page buffers of its first run) cannot be had.
class FailingBuffers : public SortBufferSource {
 public:
  explicit FailingBuffers(int failing) : failing_(failing) {}
  std::unique_ptr<char[]> Obtain(std::size_t size) override {
    // The count goes up on every request, so exactly one request fails and those after it would
    // succeed again. Each run under test needs a fresh object, or the numbering carries on from
    // the run before.
    if (++count_ == failing_) return nullptr;
    return HeapSortBuffers().Obtain(size);
  }

 private:
  int failing_;
  int count_ = 0;
};

class SortEngineTest : public ::testing::Test {
 protected:
  // With a run length, the output procedure takes the items with SortGetRun.
  RunResult Run(std::int32_t memory, const std::vector<std::string>& items,
                std::int16_t item_size = kItemSize, SortLess less = KeyLess,
                std::size_t run_length = 0) {
    // Both procedures write into `result` by reference while the run is under way, so whatever was
    // delivered before a failure is still there for the caller to inspect.
    RunResult result;
    auto input = [&](SortEngine& engine) {
      result.input_called = true;
      for (const std::string& item : items) engine.SortPut(item.data());
      result.ops_after_input = fs_.log().size();
    };
    auto output = [&](SortEngine& engine) {
      result.output_called = true;
      result.ops_before_output = fs_.log().size();
      // Item sizes may be zero or negative in a test of refusals; the clamp keeps such a value
      // from turning into a huge string length.
      std::string item(std::max<std::int16_t>(item_size, 0), '\0');
      std::string run(item.size() * std::max<std::size_t>(run_length, 1), '\0');
      while (!engine.SortAtEnd()) {
        if (run_length == 0) {
          engine.SortGet(item.data());
          // The item is recorded without asking whether SortGet succeeded. If the page transfer
          // behind it fails, this last entry is invalid, and SortAtEnd then ends the loop because
          // an error code is set.
          result.delivered.push_back(item);
          continue;
        }
        // A run may come back shorter than run_length, so only the `got` items at the front of the
        // buffer are cut out; the rest may be left from an earlier call.
        std::size_t got = engine.SortGetRun(run.data(), run_length);
        EXPECT_GT(got, 0u);
        for (std::size_t i = 0; i < got; ++i) {
          result.delivered.push_back(run.substr(i * item.size(), item.size()));
        }
      }
    };
    // A null `less` selects SortTags, which takes no item size; item_size then only sets the
    // length of the buffers above and must match the size of a tag record.
    result.status =
        less == kCompiledTagOrder
            ? SortTags(fs_, memory, input, output, &result.stats, buffers_)
            : SortRun(fs_, memory, item_size, input, less, output, &result.stats, buffers_);
    result.code = result.status.sort_code();
    return result;
  }

  // Counts operations numbered above `from` and up to and including `to`. A log size noted between
  // two stages can thus end one span and begin the next without any operation being counted twice
  // or missed.
  std::size_t CountOps(FileOp op, std::size_t from = 0, std::size_t to = SIZE_MAX) const {
    std::size_t count = 0;
    for (const platform::FileOpRecord& record : fs_.log()) {
      if (record.number > from && record.number <= to && record.op == op) ++count;
    }
    return count;
  }

  // Must be declared before fs_, which is constructed on top of it.
  testing_support::MemoryFileSystem dir_;
  platform::FaultyFileSystem fs_{dir_};
  SortBufferSource* buffers_ = nullptr;  // the heap
};

// Taking 400000 as the example, 2152 bytes come off first, leaving 397848. Split over 7 slots that
// is 56835 bytes each, or 444 whole 128-byte blocks, so a page is 56832 bytes and holds 747 items
// of 76 bytes. Pages of one or two blocks, as in the rows for 2536 and 3000, are not cut to a
// multiple of 4.
TEST(SortSizingTest, CutsTheMemoryFigureIntoSlotsAndPages) {
  struct Case {
    std::int32_t memory;
    std::int32_t available;
    std::int16_t slots, blocks, items_per_page;
    std::int32_t page_size;
  };
  const Case cases[] = {
      {400000, 397848, 7, 444, 747, 56832},
      {100000, 97848, 3, 252, 424, 32256},  // N at its minimum, 254 blocks cut to a multiple of 4
      {655360, 653208, 10, 508, 855, 65024},
      {2536, 384, 3, 1, 1, 128},
      {kSortMemory, 717848, 11, 508, 855, 65024},
      {kThreeItemPages, 848, 3, 2, 3, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory);
    SortSizing sizing = SizeSortMemory(c.memory, kItemSize);
    EXPECT_TRUE(sizing.usable);
    EXPECT_EQ(sizing.available, c.available);
    EXPECT_EQ(sizing.slots, c.slots);
    EXPECT_EQ(sizing.blocks_per_page, c.blocks);
    EXPECT_EQ(sizing.page_size, c.page_size);
    EXPECT_EQ(sizing.items_per_page, c.items_per_page);
  }
}

TEST(SortSizingTest, LeavesNoUsablePageBelowTheSmallestFigure) {
  // At 2535 only 383 bytes are left, and a third of that is 127, one byte short of a block. The
  // lowest 32-bit value checks that taking off 2152 does not wrap round to a large positive
  // figure.
  for (std::int32_t memory : {2535, 2152, 0, -1, std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(memory);
    EXPECT_FALSE(SizeSortMemory(memory, kItemSize).usable);
  }
  EXPECT_EQ(SizeSortMemory(2535, kItemSize).available, 383);
  // An item larger than a page.
  EXPECT_FALSE(SizeSortMemory(kThreeItemPages, 257).usable);
}

TEST(SortSizingTest, KeepsLargeFiguresWithinTheElevenSlots) {
  // The first figure leaves 720874 bytes, which is 11 times 65534. From there on more memory must
  // change nothing: 2000000 would give each slot over 1400 blocks, yet the page stays at 508
  // blocks, or 65024 bytes.
  for (std::int32_t memory : {720874 + 2152, 2000000, std::numeric_limits<std::int32_t>::max()}) {
    SCOPED_TRACE(memory);
    SortSizing sizing = SizeSortMemory(memory, kItemSize);
    EXPECT_TRUE(sizing.usable);
    EXPECT_EQ(sizing.slots, 11);
    EXPECT_EQ(sizing.blocks_per_page, 508);
  }
}

TEST_F(SortEngineTest, RefusesItemSizesBelowTwoWithoutCallingAnything) {
  // Static because the less function is a plain function pointer, so its lambda may not capture a
  // local. It is set to zero on each entry since its value outlives the test body.
  static int less_calls;
  less_calls = 0;
  for (std::int16_t size : {std::int16_t{1}, std::int16_t{0}, std::int16_t{-1},
                            std::numeric_limits<std::int16_t>::min()}) {
    SCOPED_TRACE(size);
    bool called = false;
    auto procedure = [&](SortEngine&) { called = true; };
    SortLess counting_less = [](const void*, const void*) { return ++less_calls > 0; };
    EXPECT_EQ(SortRun(fs_, kSortMemory, size, procedure, counting_less, procedure).sort_code(),
              kSortBadItemSize);
    EXPECT_FALSE(called);
  }
  EXPECT_EQ(less_calls, 0);
  EXPECT_TRUE(fs_.log().empty());
}

TEST_F(SortEngineTest, SortsTwoByteItems) {
  std::vector<std::string> items;
  // Two bytes is the smallest size accepted, and the key is then the whole item. The two items
  // with key 3 are identical, which is why the result can be compared with the model directly;
  // 65535 also catches a comparison of signed bytes.
  for (unsigned key : {7u, 3u, 65535u, 0u, 3u, 256u}) items.push_back(MakeItem(key, 0, 2));
  RunResult result = Run(kSortMemory, items, 2);
  EXPECT_EQ(result.code, kSortOk);
  EXPECT_EQ(result.delivered, SortedModel(items));
}

TEST_F(SortEngineTest, RefusesMemoryWithoutAUsablePage) {
  struct Case {
    std::int32_t memory;
    std::int16_t item_size;
  };
  const Case cases[] = {{2535, kItemSize}, {-5, kItemSize}, {kOneItemPages, 129},
                        {kThreeItemPages, 257}};  // the last two: items larger than a page
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory);
    // The items stay 76 bytes long even where the run is told 129 or 257. That works only because
    // a refused run never reaches the input procedure, so no item is read at the larger size.
    RunResult result = Run(c.memory, RandomItems(3, 10), c.item_size);
    EXPECT_EQ(result.code, kSortNoMemory);
    EXPECT_FALSE(result.input_called);
    EXPECT_FALSE(result.output_called);
  }
}

TEST_F(SortEngineTest, ReturnsNoMemoryWhenAnyBufferCannotBeHad) {
  // Exchange and pivot buffers, then 3 page buffers.
  for (int failing = 1; failing <= 5; ++failing) {
    SCOPED_TRACE(failing);
    FailingBuffers buffers(failing);
    buffers_ = &buffers;
    RunResult result = Run(100000, RandomItems(3, 10));
    EXPECT_EQ(result.code, kSortNoMemory);
    EXPECT_FALSE(result.input_called);
  }
  // A figure of 100000 gives 3 slots, so the run asks for 2 + 3 = 5 buffers. A source that would
  // fail on the sixth request must go unnoticed, which shows that no further buffer is asked for.
  FailingBuffers sixth(6);
  buffers_ = &sixth;
  EXPECT_TRUE(Run(100000, RandomItems(3, 10)).status.ok());
  // Drops the pointer to a local object that is about to go out of scope.
  buffers_ = nullptr;
}

TEST_F(SortEngineTest, NoItemsCallsTheOutputProcedureWhichIsAtEndAtOnce) {
  RunResult result = Run(kSortMemory, {});
  EXPECT_EQ(result.code, kSortOk);
  EXPECT_TRUE(result.output_called);
  EXPECT_TRUE(result.delivered.empty());
  EXPECT_TRUE(fs_.log().empty());
}

TEST_F(SortEngineTest, SortsInMemoryWithoutTouchingTheDiskUpToNTimesK) {
  struct Case {
    std::int32_t memory;
    int capacity;
  };
  // The capacities are slots times items per page: 3 x 1, 3 x 3 and 7 x 747 = 5229. The log needs
  // no reset between cases because each must leave it empty.
  for (Case c : {Case{kOneItemPages, 3}, Case{kThreeItemPages, 9}, Case{400000, 5229}}) {
    SCOPED_TRACE(c.memory);
    std::vector<std::string> items = RandomItems(c.capacity, 50);
    RunResult result = Run(c.memory, items);
    EXPECT_EQ(result.code, kSortOk);
    EXPECT_FALSE(result.stats.work_file_created);
    EXPECT_EQ(result.stats.page_reads + result.stats.page_writes, 0);
    EXPECT_TRUE(fs_.log().empty());
    EXPECT_EQ(SortedModel(result.delivered), SortedModel(items));
    EXPECT_TRUE(KeysInOrder(result.delivered));
  }
}

TEST_F(SortEngineTest, OneItemBeyondNTimesKCreatesTheWorkFileWithNPages) {
  struct Case {
    std::int32_t memory;
    int slots, items_per_page, page_size;
  };
  for (Case c : {Case{kOneItemPages, 3, 1, 128}, Case{kThreeItemPages, 3, 3, 256},
                 Case{400000, 7, 747, 56832}}) {
    SCOPED_TRACE(c.memory);
    // Clears the log so that its first entry and the counts below belong to this case alone.
    fs_.Reset();
    int capacity = c.slots * c.items_per_page;
    std::vector<std::string> items = RandomItems(capacity + 1, 50);
    std::size_t ops_at_spill = 0;
    std::string file_at_spill;
    auto input = [&](SortEngine& engine) {
      for (const std::string& item : items) engine.SortPut(item.data());
      // Taken at the end of the input procedure, before the quicksort runs, so the figures show
      // the spill by itself.
      ops_at_spill = fs_.log().size();
      file_at_spill = dir_.ReadFile(kSortWorkFileName);
    };
    std::vector<std::string> delivered;
    auto output = [&](SortEngine& engine) {
      std::string item(kItemSize, '\0');
      while (!engine.SortAtEnd()) {
        engine.SortGet(item.data());
        delivered.push_back(item);
      }
    };
    SortStats stats;
    platform::Status status = SortRun(fs_, c.memory, kItemSize, input, KeyLess, output, &stats);
    EXPECT_TRUE(status.ok()) << status.Message();
    EXPECT_TRUE(stats.work_file_created);

    // Created once, then N - 1 placeholder pages and page N - 1, nothing read yet.
    EXPECT_EQ(fs_.log().front().op, FileOp::kCreate);
    EXPECT_EQ(fs_.log().front().name, kSortWorkFileName);
    EXPECT_EQ(CountOps(FileOp::kCreate, 0, ops_at_spill), 1u);
    EXPECT_EQ(CountOps(FileOp::kWrite, 0, ops_at_spill), static_cast<std::size_t>(c.slots));
    EXPECT_EQ(CountOps(FileOp::kRead, 0, ops_at_spill), 0u);
    ASSERT_EQ(file_at_spill.size(), static_cast<std::size_t>(c.slots * c.page_size));
    std::string last_page;
    // Page N - 1 holds the last K items that still fitted. With three-item pages these are items 6
    // to 8, found at byte 512 of the file. Only their 228 bytes are compared, as the 28 bytes
    // behind them belong to no item.
    for (int i = capacity - c.items_per_page; i < capacity; ++i) last_page += items[i];
    EXPECT_EQ(file_at_spill.substr((c.slots - 1) * c.page_size, last_page.size()), last_page);

    EXPECT_EQ(fs_.log().back().op, FileOp::kErase);
    EXPECT_TRUE(dir_.Entries().empty());
    EXPECT_TRUE(KeysInOrder(delivered));
    EXPECT_EQ(SortedModel(delivered), SortedModel(items));
  }
}

// Three one-item slots and four items in order, traced by hand: the spill writes pages 0, 1 and 2;
// the sort reads page 2 into slot 0 (the lowest slot not holding the kept page 1), writing page 0
// back first; delivering reads page 0 and then page 2 into slot 0 again, keeping page 3 (item
// n - 1), with nothing to write back because slot 0 was not modified since.
TEST_F(SortEngineTest, ReusesTheLowestSlotWhoseItemsAreNotKept) {
  std::vector<std::string> items;
  for (unsigned key = 0; key < 4; ++key) items.push_back(MakeItem(key, key));
  RunResult result = Run(kOneItemPages, items);
  ASSERT_EQ(result.code, kSortOk);
  EXPECT_EQ(result.delivered, items);
  // Three writes come from the spill and the fourth is page 0 on being displaced. Sort marks every
  // slot modified beforehand, so that page goes out although the quicksort did not change it; the
  // file holds only a placeholder for it until then.
  EXPECT_EQ(result.stats.page_writes, 4);
  EXPECT_EQ(result.stats.page_reads, 3);
  // The whole range 0..3 is pushed first and popped again before it is partitioned. Its middle
  // item 1 splits it into 0..0, which is kept, and 2..3, which is pushed, so the depth returns to
  // 1 but never passes it.
  EXPECT_EQ(result.stats.max_stack_depth, 1);
  std::vector<FileOp> ops;
  for (const platform::FileOpRecord& record : fs_.log()) ops.push_back(record.op);
  EXPECT_EQ(ops, (std::vector<FileOp>{FileOp::kCreate, FileOp::kWrite, FileOp::kWrite,
                                      FileOp::kWrite, FileOp::kWrite, FileOp::kRead, FileOp::kRead,
                                      FileOp::kRead, FileOp::kClose, FileOp::kErase}));
}

TEST_F(SortEngineTest, OutputOrderIsTheSameForEveryMemoryFigure) {
  // Few distinct keys, so equal keys with different bytes meet on pages that page in and out.
  std::vector<std::string> items = RandomItems(2000, 40, 7);
  RunResult in_memory = Run(kSortMemory, items);
  ASSERT_EQ(in_memory.code, kSortOk);
  ASSERT_FALSE(in_memory.stats.work_file_created);
  EXPECT_TRUE(KeysInOrder(in_memory.delivered));
  EXPECT_EQ(SortedModel(in_memory.delivered), SortedModel(items));
  // Even the largest of these figures holds only 3 x 424 = 1272 of the 2000 items, so each of the
  // runs has to spill.
  for (std::int32_t memory : {kOneItemPages, kThreeItemPages, 20000, 100000}) {
    SCOPED_TRACE(memory);
    RunResult spilled = Run(memory, items);
    ASSERT_EQ(spilled.code, kSortOk);
    EXPECT_TRUE(spilled.stats.work_file_created);
    EXPECT_GT(spilled.stats.page_reads, 0);
    // The sequences must match byte for byte, equal keys included. The quicksort is not stable,
    // but its comparisons and exchanges follow item numbers alone and not which slot a page
    // happens to be in.
    EXPECT_EQ(spilled.delivered, in_memory.delivered);
    EXPECT_TRUE(dir_.Entries().empty());
  }
}

TEST_F(SortEngineTest, TheCompiledInTagOrderSortsAsItsFunctionPointerDoes) {
  // Tag records of few distinct tags, told apart by the bytes behind their length.
  std::vector<std::string> items;
  unsigned state = 5;
  for (int i = 0; i < 4000; ++i) {
    state = state * 1103515245u + 12345u;
    std::string item = MakeItem(0, static_cast<unsigned>(i));
    // Builds a tag of 0 to 11 letters from A to C behind its length byte. The bytes after the tag
    // keep the serial from MakeItem, so records with equal tags still differ.
    item[0] = static_cast<char>((state >> 16) % 12);
    for (int b = 1; b <= item[0]; ++b) item[b] = static_cast<char>('A' + (state >> (b + 8)) % 3);
    items.push_back(item);
  }
  for (std::int32_t memory : {kSortMemory, kThreeItemPages, 20000}) {
    SCOPED_TRACE(memory);
    RunResult compiled = Run(memory, items, kTagRecordSize, kCompiledTagOrder);
    RunResult called = Run(memory, items, kTagRecordSize, TagLess);
    ASSERT_EQ(compiled.code, kSortOk);
    EXPECT_EQ(compiled.delivered, called.delivered);
    // Equal transfer counts and stack depth show more than an equal result: both forms of the
    // order must have led the quicksort through the same partitions.
    EXPECT_EQ(compiled.stats.page_reads, called.stats.page_reads);
    EXPECT_EQ(compiled.stats.page_writes, called.stats.page_writes);
    EXPECT_EQ(compiled.stats.max_stack_depth, called.stats.max_stack_depth);
  }
}

// The page transfers of fixed runs, pinned: a change in the comparisons, the exchanges or the
// choice of slots would move these figures.
TEST_F(SortEngineTest, PageTransfersOfFixedRunsStayAsTheyWere) {
  std::vector<std::string> keyed = RandomItems(2000, 40, 7);
  std::vector<std::string> tagged = keyed;
  unsigned state = 7;
  for (std::string& item : tagged) {
    state = state * 1103515245u + 12345u;
    item[0] = static_cast<char>((state >> 16) % 12);
    for (int b = 1; b <= item[0]; ++b) item[b] = static_cast<char>('A' + (state >> (b + 8)) % 3);
  }
  // The spread comes from page size, as each of these runs has 3 slots. At 100000 the 2000 items
  // fill 5 pages of 424, so a handful of transfers is enough; at 2536 each item is a page of its
  // own, and 2000 pages compete for the same 3 slots.
  const struct {
    bool tags;
    std::int32_t memory;
    long reads;
    long writes;
  } cases[] = {
      {false, kOneItemPages, 24178, 15323}, {false, kThreeItemPages, 7528, 6190},
      {false, 20000, 184, 186},             {false, 100000, 9, 11},
      {true, kOneItemPages, 25351, 13464},  {true, kThreeItemPages, 7757, 5994},
      {true, 20000, 174, 173},              {true, 100000, 9, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tags ? "tags" : "keys") + ", memory " + std::to_string(c.memory));
    RunResult result =
        c.tags ? Run(c.memory, tagged, kTagRecordSize, kCompiledTagOrder) : Run(c.memory, keyed);
    ASSERT_EQ(result.code, kSortOk);
    EXPECT_EQ(result.stats.page_reads, c.reads);
    EXPECT_EQ(result.stats.page_writes, c.writes);
  }
}

TEST_F(SortEngineTest, RunsOfAPageDeliverWhatSortGetDeliversOneByOne) {
  std::vector<std::string> items = RandomItems(3000, 40, 9);
  for (std::int32_t memory : {kSortMemory, kOneItemPages, kThreeItemPages, 20000}) {
    SCOPED_TRACE(memory);
    RunResult one_by_one = Run(memory, items);
    // Five items are more than a page holds at the two smallest figures, so requests there reach
    // past the page in hand. Taking items in runs must still load the same pages as taking them
    // singly.
    RunResult in_runs = Run(memory, items, kItemSize, KeyLess, 5);
    ASSERT_EQ(in_runs.code, kSortOk);
    EXPECT_EQ(in_runs.delivered, one_by_one.delivered);
    EXPECT_EQ(in_runs.stats.page_reads, one_by_one.stats.page_reads);
    EXPECT_EQ(in_runs.stats.page_writes, one_by_one.stats.page_writes);
  }
}

TEST_F(SortEngineTest, SortsTheLargestInputsWithAShallowRangeStack) {
  struct Case {
    const char* name;
    std::vector<std::string> items;
  };
  std::vector<Case> cases(3);
  cases[0].name = "sorted";
  cases[1].name = "reverse";
  // Equal keys stop both scans at once, since neither Before nor After holds for them. Both ends
  // then step inwards together and the range splits near its middle instead of shedding one item
  // at a time.
  cases[2].name = "all equal";
  for (unsigned i = 0; i < kSortMaxItems; ++i) {
    // The largest index is 32766, so the keys run up to 65532 here and down to 3 in the reverse
    // case. They stay within 16 bits, and no two in a case are equal.
    cases[0].items.push_back(MakeItem(i * 2, i));
    cases[1].items.push_back(MakeItem(65535 - i * 2, i));
    cases[2].items.push_back(MakeItem(1234, i));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult result = Run(kSortMemory, c.items);
    ASSERT_EQ(result.code, kSortOk);
    EXPECT_TRUE(result.stats.work_file_created);
    // Partition pushes the longer part and goes on with the shorter, which is at most half the
    // range. As 32767 is below 2^15, such halving can leave no more than 15 ranges waiting.
    EXPECT_LE(result.stats.max_stack_depth, 15);
    ASSERT_EQ(result.delivered.size(), c.items.size());
    EXPECT_TRUE(KeysInOrder(result.delivered));
    EXPECT_EQ(SortedModel(result.delivered), SortedModel(c.items));
  }
}

TEST_F(SortEngineTest, TheItemAfter32767SetsCodeNineAndSkipsTheOutput) {
  // Two items too many: the first sets the code, and the second must be ignored without disturbing
  // it.
  std::vector<std::string> items(kSortMaxItems + 2, MakeItem(1, 1));
  RunResult result = Run(kSortMemory, items);
  EXPECT_EQ(result.code, kSortTooManyItems);
  EXPECT_EQ(result.status.kind(), platform::StatusKind::kSortFailed);
  EXPECT_EQ(result.status.operation(), "sort");
  EXPECT_FALSE(result.output_called);
  EXPECT_TRUE(dir_.Entries().empty());
}

TEST_F(SortEngineTest, AbortEndsTheRunWithTheProceduresFailure) {
  const platform::Status failure =
      platform::Status::Failure(platform::StatusKind::kHostError, "read", "IN.TXT", "broken");
  const platform::Status later =
      platform::Status::Failure(platform::StatusKind::kHostError, "read", "IN.TXT", "later");
  // With one-item pages, three slots are full after three items, so the work file already exists
  // when the procedure gives up after ten and has to be erased all the same.
  std::vector<std::string> items = RandomItems(20, 5);
  bool output_called = false;
  auto abort_midway = [&](SortEngine& engine) {
    for (int i = 0; i < 10; ++i) engine.SortPut(items[i].data());
    engine.SortAbort(failure);
    // Only the first abort counts. Once the run is marked as aborted, a later failure does not
    // replace the stored one, and that one is returned as it is rather than wrapped as a sort
    // failure.
    engine.SortAbort(later);
    for (int i = 10; i < 20; ++i) engine.SortPut(items[i].data());
  };
  auto output = [&](SortEngine&) { output_called = true; };
  EXPECT_EQ(SortRun(fs_, kOneItemPages, kItemSize, abort_midway, KeyLess, output).Message(),
            failure.Message());
  EXPECT_FALSE(output_called);
  EXPECT_TRUE(dir_.Entries().empty());

  // The procedure's failure stands over a code the engine had set before it.
  auto abort_after_too_many = [&](SortEngine& engine) {
    // Hands over 32768 items, one beyond the limit, so the engine has set its own code by the time
    // SortAbort is called.
    for (int i = 0; i <= kSortMaxItems; ++i) engine.SortPut(items[0].data());
    engine.SortAbort(failure);
  };
  platform::Status over =
      SortRun(fs_, kSortMemory, kItemSize, abort_after_too_many, KeyLess, output);
  EXPECT_EQ(over.kind(), platform::StatusKind::kHostError);
  EXPECT_EQ(over.Message(), failure.Message());

  auto input = [&](SortEngine& engine) {
    for (const std::string& item : items) engine.SortPut(item.data());
  };
  int delivered = 0;
  auto abort_output = [&](SortEngine& engine) {
    std::string item(kItemSize, '\0');
    engine.SortGet(item.data());
    ++delivered;
    engine.SortAbort(failure);
    // An abort also ends delivery: items remain, but the set code makes SortAtEnd true, so the
    // usual loop stops.
    EXPECT_TRUE(engine.SortAtEnd());
  };
  EXPECT_EQ(SortRun(fs_, kOneItemPages, kItemSize, input, KeyLess, abort_output).Message(),
            failure.Message());
  EXPECT_EQ(delivered, 1);
  EXPECT_TRUE(dir_.Entries().empty());
}

TEST_F(SortEngineTest, IgnoresCallsOutsideTheirProcedure) {
  std::vector<std::string> items;
  for (unsigned key : {9u, 2u, 5u, 1u, 7u}) items.push_back(MakeItem(key, key));
  std::string probe(kItemSize, 'p');
  auto input = [&](SortEngine& engine) {
    for (const std::string& item : items) engine.SortPut(item.data());
    EXPECT_TRUE(engine.SortAtEnd());
    // Nothing can be fetched while items are still being collected, so the probe must keep its
    // bytes. The same holds below for a SortGet after the last item.
    engine.SortGet(probe.data());
  };
  std::vector<std::string> delivered;
  auto output = [&](SortEngine& engine) {
    engine.SortPut(items[0].data());
    std::string item(kItemSize, '\0');
    while (!engine.SortAtEnd()) {
      engine.SortGet(item.data());
      delivered.push_back(item);
    }
    engine.SortGet(probe.data());
  };
  EXPECT_TRUE(SortRun(fs_, kSortMemory, kItemSize, input, KeyLess, output).ok());
  EXPECT_EQ(probe, std::string(kItemSize, 'p'));
  EXPECT_EQ(delivered, SortedModel(items));
}

TEST_F(SortEngineTest, APresentWorkFileIsReplacedAndErasedOnlyWhenTheRunSpills) {
  const std::string old_bytes(100000, 'x');
  dir_.WriteFile(kSortWorkFileName, old_bytes);
  // Three items fill the three slots exactly, so the run never needs the file and must leave the
  // existing one alone.
  ASSERT_EQ(Run(kOneItemPages, RandomItems(3, 10)).code, kSortOk);
  EXPECT_EQ(dir_.ReadFile(kSortWorkFileName), old_bytes);

  std::size_t size_while_spilled = 0;
  std::vector<std::string> items = RandomItems(4, 10);
  auto input = [&](SortEngine& engine) {
    for (const std::string& item : items) engine.SortPut(item.data());
    size_while_spilled = dir_.ReadFile(kSortWorkFileName).size();
  };
  // There is no output procedure here; the run must still succeed and erase the file it created.
  EXPECT_TRUE(SortRun(fs_, kOneItemPages, kItemSize, input, KeyLess, nullptr).ok());
  // Pages 0 to 2 of 128 bytes are on disk while the fourth item is still in memory only. A size of
  // 384 also shows that the 100000 old bytes were discarded, not overwritten in place.
  EXPECT_EQ(size_while_spilled, 3u * 128u);
  EXPECT_TRUE(dir_.Entries().empty());
}

TEST_F(SortEngineTest, AFailedCreateGivesCodeTwelveOnlyWhenTheRunSpills) {
  fs_.FailEvery(FileOp::kCreate, kSortWorkFileName, EACCES);
  RunResult fits = Run(kThreeItemPages, RandomItems(9, 10));
  EXPECT_EQ(fits.code, kSortOk);

  dir_.WriteFile(kSortWorkFileName, "keep");
  RunResult spills = Run(kThreeItemPages, RandomItems(40, 10));
  EXPECT_EQ(spills.code, kSortCreateFailed);
  EXPECT_FALSE(spills.status.ok());
  EXPECT_EQ(spills.status.file(), kSortWorkFileName);
  EXPECT_FALSE(spills.output_called);
  // The work file is erased only if this run created it. After a failed create, a file of that
  // name belongs to someone else and keeps its content.
  EXPECT_EQ(CountOps(FileOp::kErase), 0u);
  EXPECT_EQ(CountOps(FileOp::kCreate), 1u);  // later items are ignored, no second try
  EXPECT_EQ(dir_.ReadFile(kSortWorkFileName), "keep");
}

TEST_F(SortEngineTest, APageReadShortOfAWholePageGivesCodeEleven) {
  std::vector<std::string> items = RandomItems(6, 100);
  auto input = [&](SortEngine& engine) {
    for (const std::string& item : items) engine.SortPut(item.data());
    // Empties the work file behind the engine's back once the run has spilled, so a page the
    // quicksort then loads comes up short although no operation reports an error.
    dir_.WriteFile(kSortWorkFileName, "");
  };
  bool output_called = false;
  auto output = [&](SortEngine&) { output_called = true; };
  platform::Status status = SortRun(fs_, kOneItemPages, kItemSize, input, KeyLess, output);
  EXPECT_EQ(status.sort_code(), kSortReadFailed);
  EXPECT_EQ(status.operation(), "read");
  EXPECT_EQ(status.file(), kSortWorkFileName);
  EXPECT_FALSE(output_called);
  EXPECT_TRUE(dir_.Entries().empty());
}

// Fails every file operation of a spilling run in turn: the first failure gives the code of its
// kind, the stages after it are skipped, and the work file is gone afterwards unless erasing it was
// what failed. Items delivered before a failure are the right ones.
TEST_F(SortEngineTest, EveryFailedFileOperationIsReportedAndCleanedUp) {
  struct Case {
    std::int32_t memory;
    int count;
  };
  for (Case c : {Case{kOneItemPages, 9}, Case{kThreeItemPages, 25}}) {
    SCOPED_TRACE(c.memory);
    std::vector<std::string> items = RandomItems(c.count, 6);
    fs_.Reset();
    RunResult clean = Run(c.memory, items);
    ASSERT_EQ(clean.code, kSortOk);
    // A copy is needed because each pass resets the log. The operation numbers remain usable,
    // since a run with the same items repeats the clean one up to the operation that is made to
    // fail.
    const std::vector<platform::FileOpRecord> clean_log = fs_.log();
    // A run whose every stage transfers pages.
    ASSERT_GT(CountOps(FileOp::kWrite, clean.ops_after_input, clean.ops_before_output), 0u);
    ASSERT_GT(CountOps(FileOp::kRead, clean.ops_before_output), 0u);
    ASSERT_GT(CountOps(FileOp::kWrite, clean.ops_before_output), 0u);
    ASSERT_EQ(CountOps(FileOp::kClose), 1u);
    ASSERT_EQ(CountOps(FileOp::kErase), 1u);

    for (const platform::FileOpRecord& op : clean_log) {
      for (bool short_write : {false, true}) {
        if (short_write && op.op != FileOp::kWrite) continue;
        SCOPED_TRACE(::testing::Message() << "operation " << op.number << " "
                                          << platform::FileOpName(op.op)
                                          << (short_write ? " (short)" : ""));
        fs_.Reset();
        if (short_write) {
          fs_.ShortWrite(op.number);
        } else {
          fs_.FailOperation(op.number);
        }
        RunResult run = Run(c.memory, items);
        EXPECT_FALSE(run.status.ok());
        EXPECT_EQ(run.status.file(), kSortWorkFileName);
        // Stays at kSortOk for a failed close or erase: these leave the sort code at zero, and
        // only the status reports the failure.
        std::int16_t expected = kSortOk;
        if (op.op == FileOp::kCreate) expected = kSortCreateFailed;
        if (op.op == FileOp::kWrite) expected = kSortWriteFailed;
        if (op.op == FileOp::kRead) expected = kSortReadFailed;
        EXPECT_EQ(run.code, expected);
        // One erase is attempted after any failure, a failed close included. A failed create is
        // the exception, as there is then no file of this run to remove.
        EXPECT_EQ(CountOps(FileOp::kErase), op.op == FileOp::kCreate ? 0u : 1u);
        if (op.op == FileOp::kErase) {
          EXPECT_TRUE(dir_.Has(kSortWorkFileName));
          // Removed by hand so that the next pass starts with an empty directory.
          ASSERT_TRUE(dir_.Erase(kSortWorkFileName).ok());
        }
        EXPECT_TRUE(dir_.Entries().empty());

        if (expected == kSortOk) {
          // Closing and erasing come after delivery, so their failure costs no items.
          EXPECT_EQ(run.delivered, clean.delivered);
        } else if (op.number <= clean.ops_before_output) {
          // The operation belongs to the input or the sorting stage, because its number is not
          // above the log size noted when the clean run's output procedure began.
          EXPECT_FALSE(run.output_called);
        } else {
          // The item in progress is invalid; the ones before it are right.
          ASSERT_FALSE(run.delivered.empty());
          ASSERT_LE(run.delivered.size(), clean.delivered.size());
          // Run recorded the item whose SortGet failed, so it is dropped before the rest is
          // compared with the start of the clean result.
          run.delivered.pop_back();
          EXPECT_TRUE(std::equal(run.delivered.begin(), run.delivered.end(),
                                 clean.delivered.begin()));
        }
      }
    }
  }
}

}  // namespace

}  // namespace toolkit
