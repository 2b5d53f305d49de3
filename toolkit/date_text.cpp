/*
 * Builds the report's date and time texts from numeric fields, which come either from a clock or
 * from an unpacked file stamp. Both paths share the name tables and the two-digit helper, and both
 * end in a Text255. Numbers without a table entry become a placeholder instead of an index past
 * the table, so damaged input still gives a text. The functions keep no state between calls.
 */
#include "toolkit/date_text.h"

#include <memory>
#include <string>

#include "toolkit/text_util.h"

namespace toolkit {

namespace {

struct MonthName {
  std::string_view full;
  std::string_view abbreviation;
};

constexpr MonthName kMonths[12] = {
    {"January", "Jan"}, {"February", "Feb"}, {"March", "Mar"},     {"April", "Apr"},
    {"May", "May"},     {"June", "Jun"},     {"July", "Jul"},      {"August", "Aug"},
    {"September", "Sep"}, {"October", "Oct"}, {"November", "Nov"}, {"December", "Dec"},
};

constexpr std::string_view kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Shown for a month or day of the week that has no table entry (a damaged file stamp).
constexpr std::string_view kUnknownName = "???";
constexpr MonthName kUnknownMonth = {kUnknownName, kUnknownName};

// Months count from 1 and the table from 0, so month 8 reads entry 7. The reference is to a
// constant of static lifetime and stays valid after the call.
const MonthName& Month(int month) {
  return month >= 1 && month <= 12 ? kMonths[month - 1] : kUnknownMonth;
}

// Days count from 0 for Sunday, so the number is the index itself.
std::string_view DayName(int day_of_week) {
  return day_of_week >= 0 && day_of_week <= 6 ? kDayNames[day_of_week] : kUnknownName;
}

// The number in decimal, with a leading "0" when it has a single digit.
std::string TwoDigits(int value) {
  std::string digits = std::to_string(value);
  // Only 0 to 9 get the zero: 5 gives "05", while 12, 100 or a negative number stay as they are.
  return value >= 0 && value <= 9 ? "0" + digits : digits;
}

// "09:05:07"
std::string ClockText(int hour, int minute, int second) {
  return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

}  // namespace

Text255 DateText(platform::Clock& clock) {
  platform::DosDate today = clock.Today();
  std::string text = std::string(DayName(today.day_of_week)) + " ";
  text += std::string(Month(today.month).abbreviation) + " ";
  text += TwoDigits(today.day) + ", " + std::to_string(today.year);
  return Text255(text);
}

Text255 TimeText(platform::Clock& clock) {
  platform::DosTime now = clock.TimeOfDay();
  return Text255(ClockText(now.hour, now.minute, now.second));
}

Text255 DateTimeText(platform::Clock& clock) {
  // The date and the time are fetched in separate statements, which fixes the order of the two
  // clock calls. As operands of one expression they could be evaluated in either order.
  Text255 text = DateText(clock);
  text.Append(" at ");
  text.Append(TimeText(clock));
  return text;
}

Text255 StampText(platform::DosStamp stamp) {
  platform::DosDateTime when = platform::UnpackStamp(stamp);
  std::string text = std::string(Month(when.month).full) + " ";
  // The day goes in without padding here, "5" where DateText writes "05"; the clock part keeps its
  // two digits.
  text += std::to_string(when.day) + ", " + std::to_string(when.year) + " at ";
  text += ClockText(when.hour, when.minute, when.second);
  return Text255(text);
}

}  // namespace toolkit
