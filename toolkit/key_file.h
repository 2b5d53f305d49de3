// The balanced key file: sorted tags written median-first, so that inserting the lines one by one
// into a plain binary search tree gives a tree of least height.
//
// Two halves: the sort's output procedure copies the sorted tags into the balancing work file
// "BALANCE.WRK" (76-byte tag records, no header) in the current directory, and the balancing step
// reads that file back and writes one line per tag (CR LF) to the key file, then erases it.
#ifndef TOOLKIT_KEY_FILE_H_
#define TOOLKIT_KEY_FILE_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/text_file.h"
#include "toolkit/sort_engine.h"
#include "toolkit/tag_record.h"

inline constexpr const char* kBalanceWorkFileName = "BALANCE.WRK";

// The output procedure's work: creates BALANCE.WRK (replacing an older one) and appends every tag
// the engine hands back, while SortAtEnd is false. On a failure it calls SortAbort, erases the
// partial BALANCE.WRK (best effort) and returns the failure.
platform::Status WriteBalanceWorkFile(platform::FileSystem& fs, SortEngine& engine);

// The balancing step: writes the tags of BALANCE.WRK to the key file `key_file_name` (created,
// replacing an older one) in median-first order, closes it and erases BALANCE.WRK. BALANCE.WRK is
// erased on a failure too; the key file is then incomplete and the caller discards it. A work file
// of more than 32,767 records is refused. Length bytes above 75 are read as 75.
platform::Status BalanceKeyFile(platform::FileSystem& fs, std::string_view key_file_name);

// Writes records lo to hi of the sorted records, each exactly once, to the key file: the mid
// record lo + (hi - lo + 1) div 2 first, then the lower part, then the upper part, without
// recursion.
platform::Status WriteBalanced(const std::vector<TagRecord>& records, std::int32_t lo,
                               std::int32_t hi, platform::TextWriter& key_file);

// The record numbers of n sorted records in the order WriteBalanced writes them.
std::vector<std::int32_t> BalancedOrder(std::int32_t n);

#endif  // TOOLKIT_KEY_FILE_H_
