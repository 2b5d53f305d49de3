// The balanced key file: sorted tags written median-first, so that inserting the lines one by one
// into a plain binary search tree gives a tree of least height.
//
// Two halves: the sort's output procedure copies the sorted tags into the balancing work file
// "BALANCE.WRK" (76-byte tag records, no header) in the current directory and keeps them in a
// TagList, and the balancing step writes one line per tag (CR LF) from that list to the key file,
// then erases BALANCE.WRK. The loading of the tree takes the key file's lines from the same list
// (ForEachKeyFileLine), so neither file is read back.
#ifndef TOOLKIT_KEY_FILE_H_
#define TOOLKIT_KEY_FILE_H_

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/text_file.h"
#include "toolkit/sort_engine.h"
#include "toolkit/tag_list.h"
#include "toolkit/tag_record.h"

namespace toolkit {

inline constexpr const char* kBalanceWorkFileName = "BALANCE.WRK";

// Room in `tags` for as many tags as one sort holds. The host hands the room out only as it is
// used, and the list never has to move its tags to grow.
inline void ReserveSortedTags(TagList& tags) {
  tags.Reserve(kSortMaxItems, std::size_t{kSortMaxItems} * TagRecord::kCapacity);
}

// Keeps a tag that goes to the sort, unless the list already holds more than a sort takes: a run
// with more fails in its sort (code 9) before it would use them, and however long the input, the
// list stays bounded.
inline void KeepForSort(TagList& tags, std::string_view tag) {
  if (tags.size() <= static_cast<std::size_t>(kSortMaxItems)) tags.Add(tag);
}

// The output procedure's work: creates BALANCE.WRK (replacing an older one) and appends every tag
// the engine hands back, while SortAtEnd is false. On a failure it calls SortAbort, erases the
// partial BALANCE.WRK (best effort) and returns the failure. Every tag written is also added to
// `sorted` (made empty first), in the same order, for the balancing step.
platform::Status WriteBalanceWorkFile(platform::FileSystem& fs, SortEngine& engine,
                                      TagList& sorted);

// The balancing step: writes the sorted tags that WriteBalanceWorkFile wrote to BALANCE.WRK and
// kept in `sorted` to the key file `key_file_name` (created, replacing an older one) in
// median-first order, closes it and erases BALANCE.WRK, which is not read back. BALANCE.WRK is
// erased on a failure too; the key file is then incomplete and the caller discards it.
platform::Status BalanceKeyFile(platform::FileSystem& fs, std::string_view key_file_name,
                                const TagList& sorted);

// Writes tags lo to hi of the sorted tags, each exactly once, to the key file: the mid tag
// lo + (hi - lo + 1) div 2 first, then the lower part, then the upper part, without recursion. A
// range outside the tags is refused.
platform::Status WriteBalanced(const TagList& tags, std::int32_t lo, std::int32_t hi,
                               platform::TextWriter& key_file);

// The record that WriteBalanced writes first of the range low to high (low <= high).
inline std::int32_t BalancedMiddle(std::int32_t low, std::int32_t high) {
  return low + (high - low + 1) / 2;
}

// Calls visit(r) for the record numbers lo to hi in the order WriteBalanced writes them, without
// recursion: an explicit stack of ranges never holds more ranges than the tree has levels. Stops
// at the first visit that returns false; returns false then.
template <typename Visit>
bool ForEachBalanced(std::int32_t lo, std::int32_t hi, Visit visit) {
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  if (lo <= hi) ranges.emplace_back(lo, hi);
  while (!ranges.empty()) {
    auto [low, high] = ranges.back();
    ranges.pop_back();
    std::int32_t mid = BalancedMiddle(low, high);
    if (!visit(mid)) return false;
    // The upper part goes on the stack first, so the lower part comes out next.
    if (mid < high) ranges.emplace_back(mid + 1, high);
    if (low < mid) ranges.emplace_back(low, mid - 1);
  }
  return true;
}

// Calls visit(line) for the lines of the key file written from `sorted`, in file order: what
// reading that key file back line by line gives, since a tag holds no CR and no 0x1A.
template <typename Visit>
void ForEachKeyFileLine(const TagList& sorted, Visit visit) {
  ForEachBalanced(0, static_cast<std::int32_t>(sorted.size()) - 1, [&](std::int32_t record) {
    visit(sorted[static_cast<std::size_t>(record)]);
    return true;
  });
}

// The record numbers of n sorted records in the order WriteBalanced writes them.
std::vector<std::int32_t> BalancedOrder(std::int32_t n);

}  // namespace toolkit

#endif  // TOOLKIT_KEY_FILE_H_
