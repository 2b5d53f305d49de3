// The description record: the one layout of the description file's 197-byte records, which the
// compile writes as a DescriptionRecord and the reader reads in place as a StoredRecord.
//
// A record is the tag as a short string of 75 (length byte, then the tag's bytes) followed by the
// description as a short string of 120; the bytes past each length are not significant. Records
// stand one after another with no header, record n at byte 197 * n.
#ifndef PLOVER_DESCRIPTION_RECORD_H_
#define PLOVER_DESCRIPTION_RECORD_H_

#include <cstddef>
#include <string_view>

#include "toolkit/short_string.h"
#include "toolkit/tag_record.h"

namespace plover {

using DescriptionText = toolkit::ShortString<120>;

struct DescriptionRecord {
  toolkit::TagRecord tag;       // upper case, at most 75 characters
  DescriptionText description;  // as it stands, trailing blanks kept, at most 120 characters
};
inline constexpr std::size_t kDescriptionRecordSize = 197;
static_assert(sizeof(DescriptionRecord) == kDescriptionRecordSize,
              "a description record is 197 bytes");

// A record as it stands in a description file, which may be damaged: its length bytes are read as
// they are, and its texts only once LengthsFit says both lengths are in range.
class StoredRecord {
 public:
  // `bytes` points at the record's 197 bytes.
  explicit StoredRecord(const char* bytes) : bytes_(bytes) {}

  unsigned tag_length() const { return Byte(kTagAt); }
  unsigned description_length() const { return Byte(kDescriptionAt); }
  // True when the tag length is 1 to 75 and the description length 1 to 120.
  bool LengthsFit() const {
    return tag_length() - 1 < toolkit::TagRecord::kCapacity &&
           description_length() - 1 < DescriptionText::kCapacity;
  }
  std::string_view tag() const { return std::string_view(bytes_ + kTagAt + 1, tag_length()); }
  std::string_view description() const {
    return std::string_view(bytes_ + kDescriptionAt + 1, description_length());
  }

 private:
  static constexpr std::size_t kTagAt = offsetof(DescriptionRecord, tag);
  static constexpr std::size_t kDescriptionAt = offsetof(DescriptionRecord, description);

  unsigned Byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }

  const char* bytes_;
};

}  // namespace plover

#endif  // PLOVER_DESCRIPTION_RECORD_H_
