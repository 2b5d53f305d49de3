// DOS file stamps: a date and time packed into 32 bits as the DOS directory keeps them.
//
// The high 16 bits are the date (bits 15-9 year - 1980, 8-5 month, 4-0 day), the low 16 bits the
// time (bits 15-11 hour, 10-5 minute, 4-0 second / 2).
#ifndef PLATFORM_DOS_STAMP_H_
#define PLATFORM_DOS_STAMP_H_

#include <cstdint>

namespace platform {

using DosStamp = std::uint32_t;

struct DosDateTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Packs a local date and time. Seconds are kept in two-second steps (rounded down); a date before
// 1980 gives the first stamp, 1 January 1980 00:00:00, and one after 2107 the last one,
// 31 December 2107 23:59:58.
DosStamp PackStamp(const DosDateTime& when);

// Unpacks every field as stored; the seconds are always even. A damaged stamp may give a month or
// day outside the calendar.
DosDateTime UnpackStamp(DosStamp stamp);

}  // namespace platform

#endif  // PLATFORM_DOS_STAMP_H_
