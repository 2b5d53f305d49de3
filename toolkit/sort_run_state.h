// The run state of the external sort engine, for the engine's own sources and for those that
// compile an order into its quicksort (SortRunInOrder).
//
// One SortRunState lives for one SortRun call. It owns the page buffers, the two item buffers and
// the work file. Invariants: slot s holds page slots_[s].page, and slot_of_page_[p] names the slot
// that holds page p (kNoSlot if none), so "which slot holds page p" is one table look-up. The
// first error code set stays for the rest of the run; while it is set no page is transferred.
#ifndef TOOLKIT_SORT_RUN_STATE_H_
#define TOOLKIT_SORT_RUN_STATE_H_

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "platform/file_system.h"
#include "platform/record_file.h"
#include "platform/status.h"
#include "toolkit/sort_engine.h"

namespace toolkit {

namespace sort_engine_detail {

inline constexpr int kSlotTableSize = 11;
inline constexpr int kRangeStackSize = 20;
inline constexpr std::int8_t kNoSlot = -1;
// The run's code once a procedure has given up (SortAbort): its failure is the run's result.
inline constexpr std::int16_t kAborted = -1;

}  // namespace sort_engine_detail

class SortRunState {
 public:
  SortRunState(platform::FileSystem& fs, const SortSizing& sizing, std::int16_t item_size,
               SortStats* stats, SortBufferSource& buffers)
      : fs_(fs),
        buffers_(buffers),
        item_size_(item_size),
        slot_count_(sizing.slots),
        blocks_per_page_(sizing.blocks_per_page),
        page_size_(sizing.page_size),
        items_per_page_(sizing.items_per_page),
        page_reciprocal_(((std::uint64_t{1} << 32) + sizing.items_per_page - 1) /
                         static_cast<std::uint64_t>(sizing.items_per_page)),
        stats_(stats) {
    slot_of_page_.fill(sort_engine_detail::kNoSlot);
  }
  // A procedure that throws still leaves no work file behind.
  ~SortRunState() { CloseWorkFile(); }
  SortRunState(const SortRunState&) = delete;
  SortRunState& operator=(const SortRunState&) = delete;

  // Obtains the item buffers and the page buffers, slot s holding page s; false when the buffer
  // source cannot supply one of them (what was obtained is released with the state).
  bool ObtainBuffers();
  // The run as its procedures see it.
  SortEngine Engine() { return SortEngine(*this); }

  void RunInput(const SortProcedure& input, SortEngine& engine);
  // The quicksort of the items handed over, in the order `order`.
  template <typename Order>
  void Sort(const Order& order);
  void RunOutput(const SortProcedure& output, SortEngine& engine);
  // Closes and erases the work file if this run created it.
  void CloseWorkFile();

  void Put(const void* item);
  void Get(void* destination);
  std::size_t GetRun(void* destination, std::size_t max_items);
  bool AtEnd() const { return stage_ != Stage::kDelivering || cursor_ >= count_ || code_ != 0; }
  void Abort(platform::Status failure) {
    if (code_ == sort_engine_detail::kAborted) return;
    code_ = sort_engine_detail::kAborted;
    status_ = std::move(failure);
  }

  std::int16_t code() const { return code_; }
  // The run's result: ok, the sort's own failure with its code, a procedure's failure, or the
  // failure to close or erase the work file.
  platform::Status Result() const {
    if (code_ == kSortOk || code_ == sort_engine_detail::kAborted) return status_;
    return platform::Status::SortFailed(code_, status_);
  }

 private:
  enum class Stage { kIdle, kCollecting, kDelivering };
  struct Slot {
    std::unique_ptr<char[]> buffer;
    std::int16_t page = 0;
    bool modified = false;
  };
  struct Range {
    int lo;
    int hi;
  };

  // Item i belongs to page i div K. Multiplying by the rounded-up reciprocal of K gives that
  // quotient exactly for item numbers below 2^16 and K below 2^15, and costs less than dividing.
  int PageOf(int item) const {
    assert(item >= 0);
    return static_cast<int>((static_cast<std::uint64_t>(item) * page_reciprocal_) >> 32);
  }
  char* AddressIn(int slot, int page, int item) const {
    return slots_[slot].buffer.get() +
           static_cast<std::ptrdiff_t>(item - page * items_per_page_) * item_size_;
  }
  // Makes the page of `item` present, keeping the pages of items keep_b and keep_c, and returns
  // the item's address in its slot.
  char* MakePresent(int item, int keep_b, int keep_c) {
    int page = PageOf(item);
    int slot = slot_of_page_[page];
    if (slot == sort_engine_detail::kNoSlot) slot = LoadPage(page, keep_b, keep_c);
    return AddressIn(slot, page, item);
  }
  void MarkModified(int item) { slots_[slot_of_page_[PageOf(item)]].modified = true; }

  void Hold(int slot, std::int16_t page);
  bool CreateWorkFile();
  // Reads `page` into the lowest slot that holds neither kept page, after writing that slot's own
  // page back if it is modified; returns the slot.
  int LoadPage(int page, int keep_b, int keep_c);
  enum class Transfer { kRead, kWrite };
  // Moves the slot's whole page between its buffer and its place in the work file; a failed or
  // short transfer sets code 10 (write) or 11 (read).
  void TransferPage(const Slot& slot, Transfer transfer);
  void WritePage(const Slot& slot) { TransferPage(slot, Transfer::kWrite); }
  void ReadPage(const Slot& slot) { TransferPage(slot, Transfer::kRead); }
  void SetError(std::int16_t code, platform::Status status);
  // Compiled as one piece with what it calls in view, so that the quicksort in an order's own
  // source is as tight as in the engine's.
  template <typename Order>
  [[gnu::flatten]] void SortItems(const Order& order);
  template <typename Order>
  void Partition(const Order& order, int& lo, int& hi, Range* stack, int& depth);
  template <std::size_t kSize>
  void Exchange(int i, char* item_i, int j, char* item_j);
  template <std::size_t kSize>
  void CopyItem(void* destination, const void* source) const {
    std::memcpy(destination, source, kSize != 0 ? kSize : static_cast<std::size_t>(item_size_));
  }
  // The first item of the page after the one that holds `item`, and the first item of its page.
  int NextPageStart(int item) const { return (PageOf(item) + 1) * items_per_page_; }
  int PageStart(int item) const { return PageOf(item) * items_per_page_; }

  platform::FileSystem& fs_;
  SortBufferSource& buffers_;
  const std::int16_t item_size_;
  const std::int16_t slot_count_;
  const std::int16_t blocks_per_page_;
  const std::int32_t page_size_;
  const std::int16_t items_per_page_;
  const std::uint64_t page_reciprocal_;
  SortStats* const stats_;

  std::array<Slot, sort_engine_detail::kSlotTableSize> slots_;
  // Page numbers are below 32,767 because an item number is.
  std::array<std::int8_t, kSortMaxItems> slot_of_page_;
  std::unique_ptr<char[]> pivot_;
  std::unique_ptr<char[]> exchange_;
  std::unique_ptr<platform::RecordFile> work_file_;

  Stage stage_ = Stage::kIdle;
  std::int16_t code_ = kSortOk;
  platform::Status status_;  // the host failure behind code_, or a procedure's failure
  bool work_file_created_ = false;
  std::int16_t count_ = 0;       // n, items handed over
  std::int16_t fill_page_ = 0;   // f, page of the next item handed over
  std::int16_t fill_index_ = 0;  // x, its index in that page
  std::int16_t cursor_ = 0;      // c, next item to hand back
};

template <std::size_t kSize>
void SortRunState::Exchange(int i, char* item_i, int j, char* item_j) {
  CopyItem<kSize>(exchange_.get(), item_i);
  CopyItem<kSize>(item_i, item_j);
  CopyItem<kSize>(item_j, exchange_.get());
  MarkModified(i);
  MarkModified(j);
}

// One partition of lo..hi around its middle item. Pushes the longer part and leaves the shorter in
// lo..hi. A scan also stops at the range's end, which it never passes under a strict ordering,
// so a faulty less function cannot run it outside the items. While a scan stays within one page it
// steps through the page buffer: making an item of a page that is present present does nothing, so
// only the step onto another page goes through MakePresent.
template <typename Order>
void SortRunState::Partition(const Order& order, int& lo, int& hi, Range* stack, int& depth) {
  constexpr std::size_t kSize = Order::kItemSize;
  const std::ptrdiff_t step = kSize != 0 ? static_cast<std::ptrdiff_t>(kSize) : item_size_;
  int i = lo;
  int j = hi;
  int m = (i + j) / 2;
  const char* middle = MakePresent(m, i, j);
  if (code_ != kSortOk) return;
  CopyItem<kSize>(pivot_.get(), middle);
  const typename Order::Pivot pivot(order, pivot_.get());
  do {
    char* item_i = MakePresent(i, j, m);
    if (code_ != kSortOk) return;
    int i_page_end = NextPageStart(i);
    while (pivot.Before(item_i) && i < hi) {
      if (++i < i_page_end) {
        item_i += step;
        continue;
      }
      item_i = MakePresent(i, j, m);
      if (code_ != kSortOk) return;
      i_page_end = NextPageStart(i);
    }
    char* item_j = MakePresent(j, i, m);
    if (code_ != kSortOk) return;
    int j_page_start = PageStart(j);
    while (pivot.After(item_j) && j > lo) {
      if (--j >= j_page_start) {
        item_j -= step;
        continue;
      }
      item_j = MakePresent(j, i, m);
      if (code_ != kSortOk) return;
      j_page_start = PageStart(j);
    }
    if (i <= j) {
      if (i != j) Exchange<kSize>(i, item_i, j, item_j);
      ++i;
      --j;
    }
  } while (i <= j);
  assert(depth < sort_engine_detail::kRangeStackSize);
  if (j - lo < hi - i) {
    if (i < hi) stack[depth++] = Range{i, hi};
    hi = j;
  } else {
    if (lo < j) stack[depth++] = Range{lo, j};
    lo = i;
  }
  if (stats_) stats_->max_stack_depth = std::max(stats_->max_stack_depth, depth);
}

template <typename Order>
void SortRunState::Sort(const Order& order) {
  if (code_ != kSortOk) return;
  for (int s = 0; s < slot_count_; ++s) slots_[s].modified = true;
  SortItems(order);
}

template <typename Order>
void SortRunState::SortItems(const Order& order) {
  Range stack[sort_engine_detail::kRangeStackSize];
  int depth = 0;
  if (count_ > 0) stack[depth++] = Range{0, count_ - 1};
  if (stats_) stats_->max_stack_depth = std::max(stats_->max_stack_depth, depth);
  while (depth > 0 && code_ == kSortOk) {
    Range range = stack[--depth];
    while (range.lo < range.hi && code_ == kSortOk) {
      Partition(order, range.lo, range.hi, stack, depth);
    }
  }
}

// SortRun's stages around the quicksort, which `sort` runs on the state.
platform::Status RunSortStages(platform::FileSystem& fs, std::int32_t memory,
                               std::int16_t item_size, const SortProcedure& input,
                               const SortProcedure& output, SortStats* stats,
                               SortBufferSource* buffers,
                               const std::function<void(SortRunState&)>& sort);

template <typename Order>
platform::Status SortRunInOrder(platform::FileSystem& fs, std::int32_t memory,
                                std::int16_t item_size, const SortProcedure& input,
                                const Order& order, const SortProcedure& output,
                                SortStats* stats = nullptr, SortBufferSource* buffers = nullptr) {
  if (Order::kItemSize != 0 && item_size != static_cast<std::int16_t>(Order::kItemSize)) {
    if (stats) *stats = SortStats{};
    return platform::Status::SortFailed(kSortBadItemSize);
  }
  return RunSortStages(fs, memory, item_size, input, output, stats, buffers,
                       [&order](SortRunState& state) { state.Sort(order); });
}

}  // namespace toolkit

#endif  // TOOLKIT_SORT_RUN_STATE_H_
