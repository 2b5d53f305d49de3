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

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace toolkit {

// Result codes of SortRun.
inline constexpr std::int16_t kSortOk = 0;
inline constexpr std::int16_t kSortNoMemory = 3;       // "Insufficient Memory"
inline constexpr std::int16_t kSortBadItemSize = 8;    // "Illegal item length"
inline constexpr std::int16_t kSortTooManyItems = 9;   // "Over 32767 items to be sorted"
inline constexpr std::int16_t kSortWriteFailed = 10;   // "Disk Full or Bad sector on disk"
inline constexpr std::int16_t kSortReadFailed = 11;    // "Read error, bad sector on disk"
inline constexpr std::int16_t kSortCreateFailed =
    12;  // "Disk/Directory full or disk write-protected"
// Not a code of the engine's own: the caller's input or output procedure gave up (SortAbort) and
// reports its own failure.
inline constexpr std::int16_t kSortAborted = -1;

inline constexpr std::int16_t kSortMaxItems = 32767;

// The memory figure that the programs hand to the engine. With 76-byte items it gives 11 page
// slots of 508 blocks (65,024 bytes, 855 items each), so 9,405 items stay in memory and larger
// inputs page through the sort work file.
inline constexpr std::int32_t kSortMemory = 720000;
inline constexpr const char* kSortWorkFileName = "SOWRK.$$$";

// The probable cause that the programs print for a code ("" for codes that have none).
const char* SortErrorCause(std::int16_t code);

// The text that the three lines of a sort failure begin with, before the code.
inline constexpr const char* kSortFailureHeading =
    "The following error occurred during the sorting process: #";

// Prints the three lines of a sort failure, starting at the cursor.
void PrintSortFailure(platform::Console& console, std::int16_t code);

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
  // Ends the run with kSortAborted unless a code is already set: the caller's own procedure failed
  // and reports the failure itself. Later SortPut calls are ignored and nothing more is sorted or
  // delivered.
  void SortAbort();
  std::int16_t code() const;

 private:
  friend std::int16_t RunSortStages(platform::FileSystem&, std::int32_t, std::int16_t,
                                    const std::function<void(SortEngine&)>&,
                                    const std::function<void(SortEngine&)>&, platform::Status*,
                                    SortStats*, const std::function<void(SortRunState&)>&);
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
// largest block of memory the run may use, in bytes. Returns 0 or a code. *status, when given,
// receives the host failure behind codes 10 to 12, or the failure to close or erase the work file
// (the code is then still 0). The work file, if made, is closed and erased before SortRun returns.
// SortRunInOrder does the same in an order compiled into the quicksort.
std::int16_t SortRun(platform::FileSystem& fs, std::int32_t memory, std::int16_t item_size,
                     const SortProcedure& input, SortLess less, const SortProcedure& output,
                     platform::Status* status = nullptr, SortStats* stats = nullptr);

// For tests: makes the buffer allocation with this number (1-based, counted afresh in every run:
// exchange buffer, pivot buffer, then the page buffers) fail as if the heap were exhausted, so
// SortRun returns 3. 0 turns it off.
void SetSortBufferFailureForTesting(int allocation_number);

}  // namespace toolkit

#endif  // TOOLKIT_SORT_ENGINE_H_
