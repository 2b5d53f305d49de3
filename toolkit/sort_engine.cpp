// The external sort engine: sizing, the paged array with its work file, hand-over, the quicksort
// and take-over.
//
// One SortRunState lives for one SortRun call. It owns the page buffers, the two item buffers and
// the work file. Invariants: slot s holds page slots_[s].page, and slot_of_page_[p] names the slot
// that holds page p (kNoSlot if none), so "which slot holds page p" is one table look-up. The
// first error code set stays for the rest of the run; while it is set no page is transferred.
#include "toolkit/sort_engine.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "platform/record_file.h"
#include "toolkit/tag_record.h"

namespace {

constexpr int kSlotTableSize = 11;
constexpr int kRangeStackSize = 20;
constexpr std::int32_t kBlockSize = 128;
constexpr std::int32_t kHeldBack = 2000;
constexpr std::int32_t kBytesPerSlotStep = 65534;
constexpr std::int16_t kWholeBlocksFrom = 20;
// The largest A whose sizing still fits the slot table (N = 11, B = 508).
constexpr std::int32_t kLargestUsableArea = 720873;
constexpr std::int8_t kNoSlot = -1;

int buffer_failure_for_testing = 0;

// Obtains a zeroed buffer without throwing; nullptr when the heap cannot supply it. The count
// lets tests fail any one allocation of a run.
std::unique_ptr<char[]> ObtainBuffer(std::size_t size, int* allocations) {
  ++*allocations;
  if (*allocations == buffer_failure_for_testing) return nullptr;
  return std::unique_ptr<char[]>(new (std::nothrow) char[size]());
}

}  // namespace

const char* SortErrorCause(std::int16_t code) {
  switch (code) {
    case kSortNoMemory: return "Insufficient Memory";
    case kSortBadItemSize: return "Illegal item length";
    case kSortTooManyItems: return "Over 32767 items to be sorted";
    case kSortWriteFailed: return "Disk Full or Bad sector on disk";
    case kSortReadFailed: return "Read error, bad sector on disk";
    case kSortCreateFailed: return "Disk/Directory full or disk write-protected";
    default: return "";
  }
}

void PrintSortFailure(platform::Console& console, std::int16_t code) {
  console.Write("The following error occurred during the sorting process: #");
  console.WriteNumber(code);
  console.EndLine();
  console.Write("The probable cause of error is ");
  console.Write(SortErrorCause(code));
  console.EndLine();
  console.WriteLine("Program processing has terminated");
}

void SetSortBufferFailureForTesting(int allocation_number) {
  buffer_failure_for_testing = allocation_number;
}

SortSizing SizeSortMemory(std::int32_t memory, std::int16_t item_size) {
  SortSizing sizing;
  if (item_size < 2) return sizing;
  std::int64_t available = std::int64_t{memory} - 2 * std::int64_t{item_size} - kHeldBack;
  sizing.available = static_cast<std::int32_t>(
      std::max<std::int64_t>(available, std::numeric_limits<std::int32_t>::min()));
  if (available < 0) return sizing;
  // More memory than 11 slots can use is left unused rather than overrunning the slot table.
  auto area = static_cast<std::int32_t>(std::min<std::int64_t>(available, kLargestUsableArea));
  sizing.slots = static_cast<std::int16_t>(std::max(area / kBytesPerSlotStep + 1, 3));
  std::int16_t blocks = static_cast<std::int16_t>(area / kBlockSize / sizing.slots);
  if (blocks > kWholeBlocksFrom) blocks = static_cast<std::int16_t>(4 * (blocks / 4));
  sizing.blocks_per_page = blocks;
  sizing.page_size = kBlockSize * blocks;
  sizing.items_per_page = static_cast<std::int16_t>(sizing.page_size / item_size);
  sizing.usable = sizing.items_per_page > 0;
  return sizing;
}

class SortRunState {
 public:
  SortRunState(platform::FileSystem& fs, const SortSizing& sizing, std::int16_t item_size,
               SortLess less, SortStats* stats)
      : fs_(fs),
        item_size_(item_size),
        slot_count_(sizing.slots),
        blocks_per_page_(sizing.blocks_per_page),
        page_size_(sizing.page_size),
        items_per_page_(sizing.items_per_page),
        page_reciprocal_(((std::uint64_t{1} << 32) + sizing.items_per_page - 1) /
                         static_cast<std::uint64_t>(sizing.items_per_page)),
        less_(less),
        stats_(stats) {
    slot_of_page_.fill(kNoSlot);
  }
  // A procedure that throws still leaves no work file behind.
  ~SortRunState() { CloseWorkFile(); }
  SortRunState(const SortRunState&) = delete;
  SortRunState& operator=(const SortRunState&) = delete;

  // Obtains the item buffers and the page buffers, slot s holding page s; false when the heap
  // cannot supply one of them (what was obtained is released with the state).
  bool ObtainBuffers();

  void RunInput(const SortProcedure& input, SortEngine& engine);
  void Sort();
  void RunOutput(const SortProcedure& output, SortEngine& engine);
  // Closes and erases the work file if this run created it.
  void CloseWorkFile();

  void Put(const void* item);
  void Get(void* destination);
  std::size_t GetRun(void* destination, std::size_t max_items);
  bool AtEnd() const { return stage_ != Stage::kDelivering || cursor_ >= count_ || code_ != 0; }
  void Abort() {
    if (code_ == kSortOk) code_ = kSortAborted;
  }

  std::int16_t code() const { return code_; }
  const platform::Status& status() const { return status_; }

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
    if (slot == kNoSlot) slot = LoadPage(page, keep_b, keep_c);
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
  // The quicksort with the order of items against a pivot (PivotOrder: Before(item) is
  // less(item, pivot), After(item) is less(pivot, item)) and, when it is not 0, the item size
  // known at compile time; kSize 0 takes the run's item size.
  template <std::size_t kSize, typename PivotOrder>
  void SortItems();
  template <std::size_t kSize, typename PivotOrder>
  void Partition(int& lo, int& hi, Range* stack, int& depth);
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
  const std::int16_t item_size_;
  const std::int16_t slot_count_;
  const std::int16_t blocks_per_page_;
  const std::int32_t page_size_;
  const std::int16_t items_per_page_;
  const std::uint64_t page_reciprocal_;
  const SortLess less_;
  SortStats* const stats_;

  std::array<Slot, kSlotTableSize> slots_;
  // Page numbers are below 32,767 because an item number is.
  std::array<std::int8_t, kSortMaxItems> slot_of_page_;
  std::unique_ptr<char[]> pivot_;
  std::unique_ptr<char[]> exchange_;
  std::unique_ptr<platform::RecordFile> work_file_;

  Stage stage_ = Stage::kIdle;
  std::int16_t code_ = kSortOk;
  platform::Status status_;
  bool work_file_created_ = false;
  std::int16_t count_ = 0;       // n, items handed over
  std::int16_t fill_page_ = 0;   // f, page of the next item handed over
  std::int16_t fill_index_ = 0;  // x, its index in that page
  std::int16_t cursor_ = 0;      // c, next item to hand back
};

bool SortRunState::ObtainBuffers() {
  int allocations = 0;
  exchange_ = ObtainBuffer(item_size_, &allocations);
  if (!exchange_) return false;
  pivot_ = ObtainBuffer(item_size_, &allocations);
  if (!pivot_) return false;
  for (int s = 0; s < slot_count_; ++s) {
    slots_[s].buffer = ObtainBuffer(page_size_, &allocations);
    if (!slots_[s].buffer) return false;
    Hold(s, static_cast<std::int16_t>(s));
  }
  return true;
}

void SortRunState::Hold(int slot, std::int16_t page) {
  Slot& held = slots_[slot];
  if (slot_of_page_[held.page] == slot) slot_of_page_[held.page] = kNoSlot;
  held.page = page;
  slot_of_page_[page] = static_cast<std::int8_t>(slot);
}

void SortRunState::SetError(std::int16_t code, platform::Status status) {
  if (code_ != kSortOk) return;
  code_ = code;
  if (status_.ok()) status_ = std::move(status);
}

void SortRunState::RunInput(const SortProcedure& input, SortEngine& engine) {
  stage_ = Stage::kCollecting;
  if (input) input(engine);
  stage_ = Stage::kIdle;
}

void SortRunState::RunOutput(const SortProcedure& output, SortEngine& engine) {
  cursor_ = 0;
  if (code_ != kSortOk) return;
  stage_ = Stage::kDelivering;
  if (output) output(engine);
  stage_ = Stage::kIdle;
}

bool SortRunState::CreateWorkFile() {
  platform::Status status =
      platform::RecordFile::Create(fs_, kSortWorkFileName, kBlockSize, &work_file_, 0);
  if (!status.ok()) {
    work_file_.reset();
    SetError(kSortCreateFailed, std::move(status));
    return false;
  }
  work_file_created_ = true;
  if (stats_) stats_->work_file_created = true;
  // Placeholder pages 0 to N - 2; each is rewritten before it is ever read back.
  for (int s = 0; s + 1 < slot_count_; ++s) WritePage(slots_[s]);
  return code_ == kSortOk;
}

void SortRunState::CloseWorkFile() {
  if (!work_file_created_) return;
  work_file_created_ = false;
  platform::Status closed = work_file_->Close();
  work_file_.reset();
  platform::Status erased = fs_.Erase(kSortWorkFileName);
  if (!status_.ok()) return;
  status_ = !closed.ok() ? std::move(closed) : std::move(erased);
}

void SortRunState::TransferPage(const Slot& slot, Transfer transfer) {
  if (code_ != kSortOk) return;
  bool write = transfer == Transfer::kWrite;
  if (stats_) ++(write ? stats_->page_writes : stats_->page_reads);
  std::size_t transferred = 0;
  platform::Status status = work_file_->Seek(std::int64_t{slot.page} * blocks_per_page_);
  if (status.ok()) {
    status = write ? work_file_->Write(slot.buffer.get(), blocks_per_page_, &transferred)
                   : work_file_->Read(slot.buffer.get(), blocks_per_page_, &transferred);
  }
  if (status.ok() && transferred != static_cast<std::size_t>(blocks_per_page_)) {
    status = platform::Status::Error(write ? "write" : "read", kSortWorkFileName,
                                     "incomplete page transfer");
  }
  if (!status.ok()) SetError(write ? kSortWriteFailed : kSortReadFailed, std::move(status));
}

void SortRunState::Put(const void* item) {
  if (stage_ != Stage::kCollecting || code_ != kSortOk) return;
  if (count_ == kSortMaxItems) {
    SetError(kSortTooManyItems, platform::Status::Ok());
    return;
  }
  if (fill_index_ == 0 && fill_page_ >= slot_count_) {
    // The item opens a page beyond the slots: only the last slot changes its page.
    if (fill_page_ == slot_count_ && !CreateWorkFile()) return;
    int last = slot_count_ - 1;
    WritePage(slots_[last]);
    if (code_ != kSortOk) return;
    Hold(last, fill_page_);
  }
  std::memcpy(AddressIn(slot_of_page_[fill_page_], fill_page_, count_), item, item_size_);
  ++count_;
  if (++fill_index_ == items_per_page_) {
    fill_index_ = 0;
    ++fill_page_;
  }
}

int SortRunState::LoadPage(int page, int keep_b, int keep_c) {
  int page_b = PageOf(keep_b);
  int page_c = PageOf(keep_c);
  int s = 0;
  while (slots_[s].page == page_b || slots_[s].page == page_c) ++s;
  Slot& slot = slots_[s];
  if (slot.modified) WritePage(slot);
  // The slot holds the page even when a transfer failed, so item addresses stay inside it.
  Hold(s, static_cast<std::int16_t>(page));
  ReadPage(slot);
  slot.modified = false;
  return s;
}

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
template <std::size_t kSize, typename PivotOrder>
void SortRunState::Partition(int& lo, int& hi, Range* stack, int& depth) {
  const std::ptrdiff_t step = kSize != 0 ? static_cast<std::ptrdiff_t>(kSize) : item_size_;
  int i = lo;
  int j = hi;
  int m = (i + j) / 2;
  const char* middle = MakePresent(m, i, j);
  if (code_ != kSortOk) return;
  CopyItem<kSize>(pivot_.get(), middle);
  const PivotOrder pivot(less_, pivot_.get());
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
  assert(depth < kRangeStackSize);
  if (j - lo < hi - i) {
    if (i < hi) stack[depth++] = Range{i, hi};
    hi = j;
  } else {
    if (lo < j) stack[depth++] = Range{lo, j};
    lo = i;
  }
  if (stats_) stats_->max_stack_depth = std::max(stats_->max_stack_depth, depth);
}

namespace {

// Any less function, called through its pointer.
class CalledPivotOrder {
 public:
  CalledPivotOrder(SortLess less, const void* pivot) : less_(less), pivot_(pivot) {}
  bool Before(const void* item) const { return less_(item, pivot_); }
  bool After(const void* item) const { return less_(pivot_, item); }

 private:
  SortLess less_;
  const void* pivot_;
};

// The programs' tag order, compiled in, with the pivot's length and first bytes taken once.
class TagPivotOrder : public TagPivot {
 public:
  TagPivotOrder(SortLess, const void* pivot) : TagPivot(pivot) {}
};

}  // namespace

// The programs' tag order is compiled into the quicksort with the tag record's size, so that its
// comparisons and copies are inlined; any other less function is called through its pointer. Both
// make the same comparisons and exchanges.
void SortRunState::Sort() {
  if (code_ != kSortOk) return;
  for (int s = 0; s < slot_count_; ++s) slots_[s].modified = true;
  if (less_ == &TagLess && item_size_ == kTagRecordSize) {
    SortItems<kTagRecordSize, TagPivotOrder>();
  } else {
    SortItems<0, CalledPivotOrder>();
  }
}

template <std::size_t kSize, typename PivotOrder>
void SortRunState::SortItems() {
  Range stack[kRangeStackSize];
  int depth = 0;
  if (count_ > 0) stack[depth++] = Range{0, count_ - 1};
  if (stats_) stats_->max_stack_depth = std::max(stats_->max_stack_depth, depth);
  while (depth > 0 && code_ == kSortOk) {
    Range range = stack[--depth];
    while (range.lo < range.hi && code_ == kSortOk) {
      Partition<kSize, PivotOrder>(range.lo, range.hi, stack, depth);
    }
  }
}

void SortRunState::Get(void* destination) {
  if (stage_ != Stage::kDelivering || code_ != kSortOk || cursor_ >= count_) return;
  int last = count_ - 1;
  std::memcpy(destination, MakePresent(cursor_, last, last), item_size_);
  ++cursor_;
}

// After the first item's page is made present, the items behind it in the page are present too.
// A failed transfer delivers the one item, not valid, as Get does.
std::size_t SortRunState::GetRun(void* destination, std::size_t max_items) {
  if (stage_ != Stage::kDelivering || code_ != kSortOk || cursor_ >= count_ || max_items == 0) {
    return 0;
  }
  int last = count_ - 1;
  const char* first = MakePresent(cursor_, last, last);
  std::size_t in_page = static_cast<std::size_t>(std::min<int>(NextPageStart(cursor_), count_) -
                                                 cursor_);
  std::size_t run = code_ != kSortOk ? 1 : std::min(in_page, max_items);
  std::memcpy(destination, first, run * static_cast<std::size_t>(item_size_));
  cursor_ = static_cast<std::int16_t>(cursor_ + static_cast<int>(run));
  return run;
}

void SortEngine::SortPut(const void* item) { state_.Put(item); }
void SortEngine::SortGet(void* destination) { state_.Get(destination); }
std::size_t SortEngine::SortGetRun(void* destination, std::size_t max_items) {
  return state_.GetRun(destination, max_items);
}
bool SortEngine::SortAtEnd() const { return state_.AtEnd(); }
void SortEngine::SortAbort() { state_.Abort(); }
std::int16_t SortEngine::code() const { return state_.code(); }

std::int16_t SortRun(platform::FileSystem& fs, std::int32_t memory, std::int16_t item_size,
                     const SortProcedure& input, SortLess less, const SortProcedure& output,
                     platform::Status* status, SortStats* stats) {
  if (stats) *stats = SortStats{};
  if (item_size < 2) return kSortBadItemSize;
  SortSizing sizing = SizeSortMemory(memory, item_size);
  if (stats) stats->sizing = sizing;
  if (!sizing.usable) return kSortNoMemory;
  auto state = std::unique_ptr<SortRunState>(
      new (std::nothrow) SortRunState(fs, sizing, item_size, less, stats));
  if (!state || !state->ObtainBuffers()) return kSortNoMemory;
  SortEngine engine(*state);
  state->RunInput(input, engine);
  state->Sort();
  state->RunOutput(output, engine);
  state->CloseWorkFile();
  if (status) *status = state->status();
  return state->code();
}
