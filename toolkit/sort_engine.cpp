// The external sort engine: sizing, the paged array with its work file, hand-over and take-over.
// The quicksort, a template over the order, is in sort_run_state.h.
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
#include "toolkit/sort_run_state.h"

namespace toolkit {

namespace {

// Also the record size of the work file, so its positions and transfer lengths count blocks, not
// bytes.
constexpr std::int32_t kBlockSize = 128;
constexpr std::int32_t kHeldBack = 2000;
// One slot is added for each full step of memory, which keeps a slot's share of the area below
// 65,534 bytes.
constexpr std::int32_t kBytesPerSlotStep = 65534;
constexpr std::int16_t kWholeBlocksFrom = 20;
// The largest A whose sizing still fits the slot table (N = 11, B = 508).
constexpr std::int32_t kLargestUsableArea = 720873;
using sort_engine_detail::kNoSlot;

class HeapBuffers : public SortBufferSource {
 public:
  // The nothrow form turns a lack of memory into a null pointer, which ObtainBuffers reports, and
  // the empty parentheses zero the bytes.
  std::unique_ptr<char[]> Obtain(std::size_t size) override {
    return std::unique_ptr<char[]>(new (std::nothrow) char[size]());
  }
};

}  // namespace

SortBufferSource& HeapSortBuffers() {
  static HeapBuffers heap;
  return heap;
}

// For 720,000 bytes and 76-byte items: 720,000 - 152 - 2,000 leaves 717,848; that gives 10 + 1 =
// 11 slots; 5,608 blocks over 11 slots give 509, rounded down to 508; a page is then 65,024 bytes
// and holds 855 items.
SortSizing SizeSortMemory(std::int32_t memory, std::int16_t item_size) {
  SortSizing sizing;
  if (item_size < 2) return sizing;
  // Computed in 64 bits because a very negative memory figure would overflow 32 bits; the reported
  // figure is clamped below.
  std::int64_t available = std::int64_t{memory} - 2 * std::int64_t{item_size} - kHeldBack;
  sizing.available = static_cast<std::int32_t>(
      std::max<std::int64_t>(available, std::numeric_limits<std::int32_t>::min()));
  if (available < 0) return sizing;
  // More memory than 11 slots can use is left unused rather than overrunning the slot table.
  auto area = static_cast<std::int32_t>(std::min<std::int64_t>(available, kLargestUsableArea));
  // At least three slots are needed: LoadPage must find one that holds neither of the two pages it
  // has to keep.
  sizing.slots = static_cast<std::int16_t>(std::max(area / kBytesPerSlotStep + 1, 3));
  std::int16_t blocks = static_cast<std::int16_t>(area / kBlockSize / sizing.slots);
  if (blocks > kWholeBlocksFrom) blocks = static_cast<std::int16_t>(4 * (blocks / 4));
  sizing.blocks_per_page = blocks;
  sizing.page_size = kBlockSize * blocks;
  // Fits 16 bits even for the smallest items: at most 65,024 / 2 = 32,512.
  sizing.items_per_page = static_cast<std::int16_t>(sizing.page_size / item_size);
  // Fails when the page is smaller than one item, also when the area is too small for a block per
  // slot: 300 bytes make 2 blocks, and over 3 slots that is 0.
  sizing.usable = sizing.items_per_page > 0;
  return sizing;
}

// The two item-sized buffers are the 2 S that the sizing set aside. Slot s starts out holding page
// s, so the first pages can be filled without any transfer.
bool SortRunState::ObtainBuffers() {
  exchange_ = buffers_.Obtain(static_cast<std::size_t>(item_size_));
  if (!exchange_) return false;
  pivot_ = buffers_.Obtain(static_cast<std::size_t>(item_size_));
  if (!pivot_) return false;
  for (int s = 0; s < slot_count_; ++s) {
    slots_[s].buffer = buffers_.Obtain(static_cast<std::size_t>(page_size_));
    if (!slots_[s].buffer) return false;
    Hold(s, static_cast<std::int16_t>(s));
  }
  return true;
}

void SortRunState::Hold(int slot, std::int16_t page) {
  Slot& held = slots_[slot];
  // The old page's entry is cleared only while it still names this slot; otherwise another slot
  // holds that page and its entry must stay.
  if (slot_of_page_[held.page] == slot) slot_of_page_[held.page] = kNoSlot;
  held.page = page;
  slot_of_page_[page] = static_cast<std::int8_t>(slot);
}

// The first code stays, so later failures caused by it cannot hide it. A failure already in
// status_ is kept as well.
void SortRunState::SetError(std::int16_t code, platform::Status status) {
  if (code_ != kSortOk) return;
  code_ = code;
  if (status_.ok()) status_ = std::move(status);
}

void SortRunState::RunInput(const SortProcedure& input, SortEngine& engine) {
  stage_ = Stage::kCollecting;
  // An empty std::function would throw when called, so a missing procedure counts as one that
  // hands over nothing.
  if (input) input(engine);
  stage_ = Stage::kIdle;
}

void SortRunState::RunOutput(const SortProcedure& output, SortEngine& engine) {
  cursor_ = 0;
  // After a failure the output procedure is not called at all; an empty but successful run still
  // calls it.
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
  // Set before the placeholder writes, so that CloseWorkFile closes and erases the file even when
  // one of them fails.
  work_file_created_ = true;
  if (stats_) stats_->work_file_created = true;
  // Placeholder pages 0 to N - 2; each is rewritten before it is ever read back.
  for (int s = 0; s + 1 < slot_count_; ++s) WritePage(slots_[s]);
  // A failed write shows up in code_, not in a return value.
  return code_ == kSortOk;
}

void SortRunState::CloseWorkFile() {
  if (!work_file_created_) return;
  work_file_created_ = false;
  platform::Status closed = work_file_->Close();
  work_file_.reset();
  // The erase is tried even when closing failed, and comes after it so that the file is no longer
  // open.
  platform::Status erased = fs_.Erase(kSortWorkFileName);
  // A run that failed before has its failure; one that did not fails here.
  if (code_ != kSortOk) return;
  // If both went wrong, the close failure is the one reported.
  status_ = !closed.ok() ? std::move(closed) : std::move(erased);
}

void SortRunState::TransferPage(const Slot& slot, Transfer transfer) {
  if (code_ != kSortOk) return;
  bool write = transfer == Transfer::kWrite;
  // Counted before the attempt, so a transfer that fails is included.
  if (stats_) ++(write ? stats_->page_writes : stats_->page_reads);
  std::size_t transferred = 0;
  // The position is in blocks: with 508 blocks a page, page 12 starts at block 6,096.
  platform::Status status = work_file_->Seek(std::int64_t{slot.page} * blocks_per_page_);
  if (status.ok()) {
    status = write ? work_file_->Write(slot.buffer.get(), blocks_per_page_, &transferred)
                   : work_file_->Read(slot.buffer.get(), blocks_per_page_, &transferred);
  }
  // A short transfer can come with an ok status; it is made a failure here because the page would
  // be incomplete.
  if (status.ok() && transferred != static_cast<std::size_t>(blocks_per_page_)) {
    status = platform::Status::Failure(platform::StatusKind::kHostError, write ? "write" : "read",
                                       kSortWorkFileName, "incomplete page transfer");
  }
  if (!status.ok()) SetError(write ? kSortWriteFailed : kSortReadFailed, std::move(status));
}

void SortRunState::Put(const void* item) {
  if (stage_ != Stage::kCollecting || code_ != kSortOk) return;
  if (count_ == kSortMaxItems) {
    SetError(kSortTooManyItems, platform::Status::Ok());
    return;
  }
  // Pages below slot_count_ have had their slots since ObtainBuffers. With 11 slots of 855 items,
  // items 0 to 9,404 fill pages 0 to 10; item 9,405 opens page 11, which creates the file, writes
  // page 10 from the last slot and gives that slot to page 11.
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
  // A full page only moves the fill position on. The next page is opened when another item
  // arrives, so exactly 9,405 such items need no work file.
  if (++fill_index_ == items_per_page_) {
    fill_index_ = 0;
    ++fill_page_;
  }
}

// Brings a page into the lowest slot that holds neither the page of item keep_b nor that of item
// keep_c. These exclude two slots at most, so with three or more the search ends by slot 2.
int SortRunState::LoadPage(int page, int keep_b, int keep_c) {
  int page_b = PageOf(keep_b);
  int page_c = PageOf(keep_c);
  int s = 0;
  while (slots_[s].page == page_b || slots_[s].page == page_c) ++s;
  Slot& slot = slots_[s];
  // Must come before Hold, because the write position is taken from the page number still in the
  // slot.
  if (slot.modified) WritePage(slot);
  // The slot holds the page even when a transfer failed, so item addresses stay inside it.
  Hold(s, static_cast<std::int16_t>(page));
  ReadPage(slot);
  slot.modified = false;
  return s;
}

void SortRunState::Get(void* destination) {
  if (stage_ != Stage::kDelivering || code_ != kSortOk || cursor_ >= count_) return;
  int last = count_ - 1;
  // The last item's page is passed as both pages to keep, so paging through the output does not
  // displace it.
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
  // The run ends at the page boundary or the last item: with 855 items a page and 2,000 items,
  // cursor 850 leaves 5, and cursor 1,710 leaves 290.
  std::size_t in_page = static_cast<std::size_t>(std::min<int>(NextPageStart(cursor_), count_) -
                                                 cursor_);
  std::size_t run = code_ != kSortOk ? 1 : std::min(in_page, max_items);
  std::memcpy(destination, first, run * static_cast<std::size_t>(item_size_));
  // The cursor never passes count_, which is at most 32,767, so the narrowing loses nothing.
  cursor_ = static_cast<std::int16_t>(cursor_ + static_cast<int>(run));
  return run;
}

void SortEngine::SortPut(const void* item) { state_.Put(item); }
void SortEngine::SortGet(void* destination) { state_.Get(destination); }
std::size_t SortEngine::SortGetRun(void* destination, std::size_t max_items) {
  return state_.GetRun(destination, max_items);
}
bool SortEngine::SortAtEnd() const { return state_.AtEnd(); }
void SortEngine::SortAbort(platform::Status failure) { state_.Abort(std::move(failure)); }

platform::Status RunSortStages(platform::FileSystem& fs, std::int32_t memory,
                               std::int16_t item_size, const SortProcedure& input,
                               const SortProcedure& output, SortStats* stats,
                               SortBufferSource* buffers,
                               const std::function<void(SortRunState&)>& sort) {
  // Cleared before the first check, so an early return does not leave the figures of a previous
  // run.
  if (stats) *stats = SortStats{};
  if (item_size < 2) return platform::Status::SortFailed(kSortBadItemSize);
  SortSizing sizing = SizeSortMemory(memory, item_size);
  // Stored before the usable check, so that the caller can see the sizing that was refused.
  if (stats) stats->sizing = sizing;
  if (!sizing.usable) return platform::Status::SortFailed(kSortNoMemory);
  auto state = std::unique_ptr<SortRunState>(new (std::nothrow) SortRunState(
      fs, sizing, item_size, stats, buffers != nullptr ? *buffers : HeapSortBuffers()));
  if (!state || !state->ObtainBuffers()) return platform::Status::SortFailed(kSortNoMemory);
  SortEngine engine = state->Engine();
  state->RunInput(input, engine);
  // Called even if the input stage set an error or handed over no items.
  sort(*state);
  state->RunOutput(output, engine);
  // Runs after failures too, so that the file is removed, and before Result, so that a failed
  // close or erase can still become the run's outcome.
  state->CloseWorkFile();
  return state->Result();
}

// Wraps the function pointer as an order with kItemSize 0, the generic case in which the item size
// is known only at run time.
platform::Status SortRun(platform::FileSystem& fs, std::int32_t memory, std::int16_t item_size,
                         const SortProcedure& input, SortLess less, const SortProcedure& output,
                         SortStats* stats, SortBufferSource* buffers) {
  return SortRunInOrder(fs, memory, item_size, input, LessFunctionOrder(less), output, stats,
                        buffers);
}

}  // namespace toolkit
