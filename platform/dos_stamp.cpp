/*
 * Converts between calendar fields and the packed stamp by shifts and masks. Only the year is
 * clamped on packing; unpacking checks nothing.
 */
#include "platform/dos_stamp.h"

namespace platform {

DosStamp PackStamp(const DosDateTime& when) {
  // The default date is in 1980, so the call nests only once.
  if (when.year < 1980) return PackStamp(DosDateTime{});
  if (when.year > 2107) return PackStamp(DosDateTime{2107, 12, 31, 23, 59, 58});
  // The masks keep an oversized field out of its neighbours. 5 August 1995 gives 15 << 9 | 8 << 5
  // | 5, or 0x1F05.
  std::uint32_t date = (static_cast<std::uint32_t>(when.year - 1980) << 9) |
                       (static_cast<std::uint32_t>(when.month & 0x0F) << 5) |
                       static_cast<std::uint32_t>(when.day & 0x1F);
  std::uint32_t time = (static_cast<std::uint32_t>(when.hour & 0x1F) << 11) |
                       (static_cast<std::uint32_t>(when.minute & 0x3F) << 5) |
                       static_cast<std::uint32_t>((when.second / 2) & 0x1F);
  return (date << 16) | time;
}

DosDateTime UnpackStamp(DosStamp stamp) {
  std::uint32_t date = stamp >> 16;
  std::uint32_t time = stamp & 0xFFFF;
  DosDateTime when;
  when.year = 1980 + static_cast<int>(date >> 9);
  when.month = static_cast<int>((date >> 5) & 0x0F);
  when.day = static_cast<int>(date & 0x1F);
  when.hour = static_cast<int>(time >> 11);
  when.minute = static_cast<int>((time >> 5) & 0x3F);
  when.second = static_cast<int>((time & 0x1F) * 2);
  return when;
}

}  // namespace platform
