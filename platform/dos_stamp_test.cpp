/*
 * Checks packing and unpacking against fixed stamps, so an error made alike in both directions
 * would still show. Each row gives the date to pack, its stamp and the date that comes back, which
 * differs where seconds are rounded or the year is clamped.
 */
#include "platform/dos_stamp.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

bool Same(const DosDateTime& a, const DosDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

TEST(DosStamp, PacksInTwoSecondStepsAndClampsToTheYearsItCanHold) {
  struct Case {
    DosDateTime when;
    DosStamp stamp;
    DosDateTime unpacked;
  };
  const Case cases[] = {
      {{1995, 8, 5, 9, 5, 6}, 0x1F0548A3, {1995, 8, 5, 9, 5, 6}},
      {{1995, 8, 5, 9, 5, 7}, 0x1F0548A3, {1995, 8, 5, 9, 5, 6}},
      {{1980, 1, 1, 0, 0, 0}, 0x00210000, {1980, 1, 1, 0, 0, 0}},
      {{1979, 12, 31, 23, 59, 59}, 0x00210000, {1980, 1, 1, 0, 0, 0}},
      {{2107, 12, 31, 23, 59, 59}, 0xFF9FBF7D, {2107, 12, 31, 23, 59, 58}},
      {{2108, 1, 1, 0, 0, 0}, 0xFF9FBF7D, {2107, 12, 31, 23, 59, 58}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when.year);
    EXPECT_EQ(PackStamp(c.when), c.stamp);
    EXPECT_TRUE(Same(UnpackStamp(c.stamp), c.unpacked));
  }
}

TEST(DosStamp, UnpacksADamagedStampFieldByField) {
  DosDateTime when = UnpackStamp(0x0000FFFF);
  // The zero date half gives month 0 and day 0, and the full time half gives 31:63 and 31 * 2 = 62
  // seconds.
  EXPECT_TRUE(Same(when, DosDateTime{1980, 0, 0, 31, 63, 62}));
}

}  // namespace
}  // namespace platform
