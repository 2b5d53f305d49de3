// The external sort engine: sorts up to 32,767 fixed-size items with a bounded amount of memory.
//
// The items live in a paged array: N page slots of P bytes hold pages in memory, and when the items
// outnumber what the slots hold, the pages spill into the sort work file "SOWRK.$$$" in the current
// directory and are paged in and out on demand. A non-recursive quicksort with a stack of 20 ranges
// works on the paged array through item numbers, so the output order, equal items included, depends
// only on the items and the less function, never on the memory figure.
//
// SortRun owns its page buffers and its work file for the length of one call; the input and output
// procedures run inside that call and reach the run through the SortEngine they are given.
#ifndef TOOLKIT_SORT_ENGINE_H_
#define TOOLKIT_SORT_ENGINE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/file_system.h"
#include "platform/status.h"

namespace toolkit {

// The codes of the sort's own failures (a kSortFailed status's sort_code()).
inline constexpr std::int16_t kSortOk = 0;
inline constexpr std::int16_t kSortNoMemory = 3;       // no usable page, or a buffer not had
inline constexpr std::int16_t kSortBadItemSize = 8;    // an item size below 2
inline constexpr std::int16_t kSortTooManyItems = 9;   // a 32,768th item
inline constexpr std::int16_t kSortWriteFailed = 10;   // a page write failed or was short
inline constexpr std::int16_t kSortReadFailed = 11;    // a page read failed or was short
inline constexpr std::int16_t kSortCreateFailed = 12;  // the work file could not be created

inline constexpr std::int16_t kSortMaxItems = 32767;

// The memory figure that the programs hand to the engine. With 76-byte items it gives 11 page
// slots of 508 blocks (65,024 bytes, 855 items each), so 9,405 items stay in memory and larger
// inputs page through the sort work file.
inline constexpr std::int32_t kSortMemory = 720000;
inline constexpr const char* kSortWorkFileName = "SOWRK.$$$";

// How a memory figure is cut into page slots for items of one size.
struct SortSizing {
  std::int32_t available = 0;        // A = M - 2 S - 2,000
  std::int16_t slots = 0;            // N, 3 to 11
  std::int16_t blocks_per_page = 0;  // B
  std::int32_t page_size = 0;        // P = 128 B
  std::int16_t items_per_page = 0;   // K = P div S
  bool usable = false;               // false: code 3
};
SortSizing SizeSortMemory(std::int32_t memory, std::int16_t item_size);

// What a run did, for tests and benchmarks.
struct SortStats {
  SortSizing sizing;
  bool work_file_created = false;
  int max_stack_depth = 0;  // most ranges on the quicksort's stack at one time
  long page_reads = 0;
  long page_writes = 0;
};

// Where a run obtains its buffers: the heap, or a test's stand-in that fails one of them.
class SortBufferSource {
 public:
  virtual ~SortBufferSource() = default;
  // A zeroed buffer of `size` bytes, or null when none can be had.
  virtual std::unique_ptr<char[]> Obtain(std::size_t size) = 0;
};

// The heap, without throwing: what every run uses unless it is given another source.
SortBufferSource& HeapSortBuffers();

class SortRunState;

// The run in progress, as the input and output procedures see it.
class SortEngine {
 public:
  // Hands one item (item size bytes) over. Ignored once an error code is set, and outside the
  // input procedure; the 32,768th item sets code 9.
  void SortPut(const void* item);
  // Copies the next item in sorted order to the destination. Call only while SortAtEnd is false;
  // otherwise, and outside the output procedure, the destination is left as it is.
  void SortGet(void* destination);
  // SortGet of the next items that lie in one page, at most max_items of them, to consecutive
  // places at the destination; returns how many were copied (0 when SortAtEnd is true). The pages
  // made present are those that SortGet one item at a time makes present.
  std::size_t SortGetRun(void* destination, std::size_t max_items);
  // True when every item has been handed back or an error code is set; always true outside the
  // output procedure.
  bool SortAtEnd() const;
  // Ends the run with `failure`, the caller's own procedure's: SortRun returns it, also over a code
  // that the engine had set before (the first failure given here stays). Later SortPut calls are
  // ignored and nothing more is sorted or delivered.
  void SortAbort(platform::Status failure);

 private:
  friend class SortRunState;
  explicit SortEngine(SortRunState& state) : state_(state) {}
  SortRunState& state_;
};

using SortProcedure = std::function<void(SortEngine&)>;
// True when item a sorts strictly before item b.
using SortLess = bool (*)(const void* a, const void* b);

// An order of SortRunInOrder (sort_run_state.h) has kItemSize, the size of its items known at
// compile time (0: any size), and a Pivot type: Pivot(order, pivot) holds one item fixed for a
// partition of the quicksort, Pivot::Before(item) is less(item, pivot) and Pivot::After(item) is
// less(pivot, item). Whatever the order, the engine makes the same comparisons and exchanges and
// chooses the same pages.
//
// The order of any less function, called through its pointer.
class LessFunctionOrder {
 public:
  static constexpr std::size_t kItemSize = 0;
  explicit LessFunctionOrder(SortLess less) : less_(less) {}

  class Pivot {
   public:
    Pivot(const LessFunctionOrder& order, const void* pivot)
        : less_(order.less_), pivot_(pivot) {}
    bool Before(const void* item) const { return less_(item, pivot_); }
    bool After(const void* item) const { return less_(pivot_, item); }

   private:
    SortLess less_;
    const void* pivot_;
  };

 private:
  SortLess less_;
};

// Sorts the items that `input` hands over and hands them back to `output` in order. `memory` is the
// largest block of memory the run may use, in bytes, and `buffers` (the heap when null) where it
// is obtained. Returns ok; the sort's own failure, a kSortFailed status whose sort_code() is 3 or
// 8 to 12, with the host failure behind codes 10 to 12; the failure a procedure handed to
// SortAbort; or the failure to close or erase the work file. The work file, if made, is closed and
// erased before SortRun returns. SortRunInOrder does the same in an order compiled into the
// quicksort.
platform::Status SortRun(platform::FileSystem& fs, std::int32_t memory, std::int16_t item_size,
                         const SortProcedure& input, SortLess less, const SortProcedure& output,
                         SortStats* stats = nullptr, SortBufferSource* buffers = nullptr);

}  // namespace toolkit

#endif  // TOOLKIT_SORT_ENGINE_H_
