// The clock: today's date and the time of day, in local time.
//
// The date and the time are two reads, as on DOS: a caller that reads both just before midnight
// can get one day's date with the next day's time. Callers that print both read them once each,
// next to each other, and accept that.
#ifndef PLATFORM_CLOCK_H_
#define PLATFORM_CLOCK_H_

#include <memory>

namespace platform {

struct DosDate {
  int year = 1980;
  int month = 1;        // 1 to 12
  int day = 1;          // 1 to 31
  int day_of_week = 2;  // 0 for Sunday to 6 for Saturday; 2, a Tuesday, is 1 Jan 1980's day
};

struct DosTime {
  int hour = 0;  // 0 to 23
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DosDate Today() = 0;
  virtual DosTime TimeOfDay() = 0;
};

// A clock that always tells the same date and time, for tests.
class FixedClock : public Clock {
 public:
  FixedClock(DosDate date, DosTime time) : date_(date), time_(time) {}
  DosDate Today() override { return date_; }
  DosTime TimeOfDay() override { return time_; }

 private:
  DosDate date_;
  DosTime time_;
};

// The host's clock in local time.
std::unique_ptr<Clock> NewHostClock();

}  // namespace platform

#endif  // PLATFORM_CLOCK_H_
