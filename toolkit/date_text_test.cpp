/*
 * Checks the date and time texts against literal strings, with fixed clocks for the clock-based
 * functions and packed stamps for StampText. The tables of cases go through every month in both
 * its short and its full form, and every day of the week. Further tests cover the order in which
 * the clock is asked, and numbers that lie outside the name tables.
 */
#include "toolkit/date_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos_stamp.h"
#include "platform/file_system.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/temp_dir.h"

namespace toolkit {

namespace {

// The fields go in the order year, month, day, hour, minute, second, and come back through
// UnpackStamp inside StampText.
platform::DosStamp Stamp(int year, int month, int day, int hour, int minute, int second) {
  return platform::PackStamp({year, month, day, hour, minute, second});
}

// A stamp with a month field the table has no entry for.
platform::DosStamp StampWithMonth(int month) {
  // The month takes the four bits from bit 21 on. The mask clears them in a valid stamp and the
  // wanted number is put in their place, so the other fields keep their values; 15 is the largest
  // number that fits.
  platform::DosStamp stamp = Stamp(1995, 8, 5, 9, 5, 6);
  return (stamp & ~(platform::DosStamp{0x0F} << 21)) | (platform::DosStamp(month) << 21);
}

TEST(DateTextTest, ShowsDayNameAbbreviatedMonthAndTwoDigitDay) {
  struct Case {
    platform::DosDate date;
    const char* text;
  };
  // The fourth number of a date is the day of the week, 0 for Sunday. DateText shows it as given
  // and does not work it out from the date.
  const Case cases[] = {
      {{1995, 8, 5, 6}, "Sat Aug 05, 1995"},   {{2000, 1, 1, 6}, "Sat Jan 01, 2000"},
      {{1999, 12, 31, 5}, "Fri Dec 31, 1999"}, {{2024, 2, 9, 5}, "Fri Feb 09, 2024"},
      {{2107, 5, 10, 0}, "Sun May 10, 2107"},  {{1980, 3, 4, 2}, "Tue Mar 04, 1980"},
      {{2001, 4, 2, 1}, "Mon Apr 02, 2001"},   {{2003, 6, 11, 3}, "Wed Jun 11, 2003"},
      {{2004, 7, 15, 4}, "Thu Jul 15, 2004"},  {{2005, 9, 20, 2}, "Tue Sep 20, 2005"},
      {{2006, 10, 30, 1}, "Mon Oct 30, 2006"}, {{2007, 11, 8, 4}, "Thu Nov 08, 2007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The time is left at its defaults, as DateText asks the clock only for the date.
    platform::FixedClock clock(c.date, {});
    EXPECT_EQ(DateText(clock).view(), c.text);
  }
}

TEST(DateTextTest, TimeShowsTwoDigitsEachAndNoHundredths) {
  struct Case {
    platform::DosTime time;
    const char* text;
  };
  // The fourth number is the hundredths. They are dropped, not rounded: 23:59:59 with 99
  // hundredths stays "23:59:59".
  const Case cases[] = {
      {{9, 5, 7, 99}, "09:05:07"},
      {{0, 0, 0, 0}, "00:00:00"},
      {{23, 59, 59, 99}, "23:59:59"},
      {{12, 30, 10, 50}, "12:30:10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    platform::FixedClock clock({}, c.time);
    EXPECT_EQ(TimeText(clock).view(), c.text);
  }
}

// Answers the date and the time of day with the order in which they were asked for.
class RecordingClock : public platform::Clock {
 public:
  platform::DosDate Today() override {
    asked.push_back("date");
    return {1995, 8, 5, 6};
  }
  platform::DosTime TimeOfDay() override {
    asked.push_back("time");
    return {9, 5, 7, 0};
  }
  // One entry for each call, in call order, so a repeated question would show up as well as a
  // swapped one.
  std::vector<std::string> asked;
};

TEST(DateTextTest, DateTimeAsksForTheDateFirst) {
  RecordingClock clock;
  EXPECT_EQ(DateTimeText(clock).view(), "Sat Aug 05, 1995 at 09:05:07");
  EXPECT_EQ(clock.asked, (std::vector<std::string>{"date", "time"}));
}

TEST(StampTextTest, ShowsFullMonthAndDayWithoutLeadingZero) {
  struct Case {
    platform::DosStamp stamp;
    const char* text;
  };
  // A stamp stores seconds in steps of two, so an odd second comes back one lower: 59 as 58, 9 as
  // 8 and 3 as 2.
  const Case cases[] = {
      {Stamp(1995, 8, 5, 9, 5, 6), "August 5, 1995 at 09:05:06"},
      {Stamp(1995, 8, 5, 9, 1, 44), "August 5, 1995 at 09:01:44"},
      {Stamp(1999, 12, 31, 23, 59, 58), "December 31, 1999 at 23:59:58"},
      {Stamp(1999, 12, 31, 23, 59, 59), "December 31, 1999 at 23:59:58"},
      {Stamp(2000, 1, 1, 0, 0, 0), "January 1, 2000 at 00:00:00"},
      {Stamp(2024, 2, 9, 7, 8, 9), "February 9, 2024 at 07:08:08"},
      {Stamp(2107, 5, 10, 12, 0, 0), "May 10, 2107 at 12:00:00"},
      {Stamp(1980, 3, 1, 1, 2, 3), "March 1, 1980 at 01:02:02"},
      {Stamp(2001, 4, 2, 0, 0, 0), "April 2, 2001 at 00:00:00"},
      {Stamp(2003, 6, 3, 0, 0, 0), "June 3, 2003 at 00:00:00"},
      {Stamp(2004, 7, 4, 0, 0, 0), "July 4, 2004 at 00:00:00"},
      {Stamp(2005, 9, 6, 0, 0, 0), "September 6, 2005 at 00:00:00"},
      {Stamp(2006, 10, 7, 0, 0, 0), "October 7, 2006 at 00:00:00"},
      {Stamp(2007, 11, 8, 0, 0, 0), "November 8, 2007 at 00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StampText(c.stamp).view(), c.text);
  }
}

TEST(StampTextTest, MonthOutsideTheTableShowsAPlaceholder) {
  // The numbers just below and just above the table, and the largest that the four-bit field can
  // hold.
  for (int month : {0, 13, 15}) {
    SCOPED_TRACE(month);
    EXPECT_EQ(StampText(StampWithMonth(month)).view(), "??? 5, 1995 at 09:05:06");
  }
  // With all bits clear, month and day are both 0 and the year is 1980, from which the year field
  // counts. Only the month has a placeholder; day 0 is printed as a number.
  EXPECT_EQ(StampText(0).view(), "??? 0, 1980 at 00:00:00");
}

TEST(DateTextTest, DayOfWeekOutsideTheTableShowsAPlaceholder) {
  // Month 13 and day of the week 7 are the first numbers past the end of each table. The day and
  // the year still print as usual.
  platform::FixedClock clock({1995, 13, 5, 7}, {});
  EXPECT_EQ(DateText(clock).view(), "??? ??? 05, 1995");
}

}  // namespace

}  // namespace toolkit
