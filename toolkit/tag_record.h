// The tag record and the tag order that the sort, the search tree and the key file share.
//
// A tag record is a short string of 75 in 76 bytes: a length byte (0 to 75) and the tag's bytes.
// Tags compare byte by byte as unsigned values over the shorter length, then the shorter first.
#ifndef TOOLKIT_TAG_RECORD_H_
#define TOOLKIT_TAG_RECORD_H_

#include <cstddef>
#include <cstdint>

#include "toolkit/short_string.h"

using TagRecord = ShortString<75>;
inline constexpr std::int16_t kTagRecordSize = 76;
static_assert(sizeof(TagRecord) == kTagRecordSize, "a tag record is 76 bytes");

// The less function of both programs' sorts: true when tag record a sorts strictly before b.
inline bool TagLess(const void* a, const void* b) {
  return TagRecord::FromBytes(a) < TagRecord::FromBytes(b);
}

#endif  // TOOLKIT_TAG_RECORD_H_
