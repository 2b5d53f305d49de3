// The tag record and the tag order that the sort, the search tree and the key file share.
//
// A tag record is a short string of 75 in 76 bytes: a length byte (0 to 75) and the tag's bytes.
// Tags compare byte by byte as unsigned values over the shorter length, then the shorter first.
#ifndef TOOLKIT_TAG_RECORD_H_
#define TOOLKIT_TAG_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "toolkit/byte_compare.h"
#include "toolkit/short_string.h"

namespace toolkit {

using TagRecord = ShortString<75>;
inline constexpr std::int16_t kTagRecordSize = 76;
static_assert(sizeof(TagRecord) == kTagRecordSize, "a tag record is 76 bytes");

// Makes the 76 bytes of a record the tag record TagRecord::FromBytes would read from them, in
// place: a length above 75 counts as 75 and the bytes past the length become zeros.
inline void NormalizeTagRecord(unsigned char* record) {
  if (record[0] > TagRecord::kCapacity) record[0] = TagRecord::kCapacity;
  std::memset(record + 1 + record[0], 0, TagRecord::kCapacity - record[0]);
}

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

// TagLess with one record held fixed, the pivot of a quicksort partition, and its length and first
// eight bytes taken once. Each record's first eight bytes, zeros standing in for bytes past its
// end, are read as one big-endian number: where the numbers differ they order the records as
// TagLess does, since the first differing byte then lies in both tags or one tag ends there and is
// a beginning of the other. The records are whole 76-byte tag records.
class TagPivot {
 public:
  explicit TagPivot(const void* pivot)
      : pivot_(static_cast<const unsigned char*>(pivot)),
        length_(Length(pivot_)),
        prefix_(Prefix(pivot_, length_)) {}

  // TagLess(item, pivot).
  bool Before(const void* item) const { return Less(item, true); }
  // TagLess(pivot, item).
  bool After(const void* item) const { return Less(item, false); }

 private:
  static std::size_t Length(const unsigned char* record) {
    return record[0] < TagRecord::kCapacity ? record[0] : TagRecord::kCapacity;
  }
  static std::uint64_t Prefix(const unsigned char* record, std::size_t length) {
    std::uint64_t mask = length >= 8 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> (8 * length));
    return byte_compare_detail::BigEndianWord(record + 1) & mask;
  }
  // TagLess(a, b) for records whose prefixes are equal: past eight common bytes the rest decides.
  static bool Rest(const unsigned char* a, std::size_t a_length, const unsigned char* b,
                   std::size_t b_length) {
    std::size_t common = a_length < b_length ? a_length : b_length;
    if (common <= 8) return a_length < b_length;
    int order = CompareBytes(a + 9, b + 9, common - 8);
    return order < 0 || (order == 0 && a_length < b_length);
  }
  // TagLess(item, pivot) when the item comes first, else TagLess(pivot, item).
  bool Less(const void* item, bool item_first) const {
    const auto* x = static_cast<const unsigned char*>(item);
    std::size_t length = Length(x);
    std::uint64_t prefix = Prefix(x, length);
    if (prefix != prefix_) return item_first ? prefix < prefix_ : prefix_ < prefix;
    return item_first ? Rest(x, length, pivot_, length_) : Rest(pivot_, length_, x, length);
  }

  const unsigned char* pivot_;
  std::size_t length_;
  std::uint64_t prefix_;
};

}  // namespace toolkit

#endif  // TOOLKIT_TAG_RECORD_H_
