// The tag record and the tag order that the sort, the search tree and the key file share.
//
// A tag record is a short string of 75 in 76 bytes: a length byte (0 to 75) and the tag's bytes.
// Tags compare byte by byte as unsigned values over the shorter length, then the shorter first.
#ifndef TOOLKIT_TAG_RECORD_H_
#define TOOLKIT_TAG_RECORD_H_

#include <cstddef>
#include <cstdint>

#include "toolkit/byte_compare.h"
#include "toolkit/short_string.h"

using TagRecord = ShortString<75>;
inline constexpr std::int16_t kTagRecordSize = 76;
static_assert(sizeof(TagRecord) == kTagRecordSize, "a tag record is 76 bytes");

// The less function of both programs' sorts: true when tag record a sorts strictly before b.
// Compares the records in place (a length byte above 75 counts as 75), without copies.
inline bool TagLess(const void* a, const void* b) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  std::size_t x_length = x[0] < TagRecord::kCapacity ? x[0] : TagRecord::kCapacity;
  std::size_t y_length = y[0] < TagRecord::kCapacity ? y[0] : TagRecord::kCapacity;
  std::size_t common = x_length < y_length ? x_length : y_length;
  int order = CompareBytes(x + 1, y + 1, common);
  return order < 0 || (order == 0 && x_length < y_length);
}

#endif  // TOOLKIT_TAG_RECORD_H_
