// The host clock: the real-time clock read in local time.
#include <time.h>

#include <ctime>

#include "platform/clock.h"

namespace platform {
namespace {

struct LocalNow {
  std::tm fields{};
  long nanoseconds = 0;
};

LocalNow ReadLocalNow() {
  LocalNow now;
  struct timespec real{};
  clock_gettime(CLOCK_REALTIME, &real);
  localtime_r(&real.tv_sec, &now.fields);
  now.nanoseconds = real.tv_nsec;
  return now;
}

class HostClock : public Clock {
 public:
  DosDate Today() override {
    std::tm fields = ReadLocalNow().fields;
    return DosDate{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_wday};
  }

  DosTime TimeOfDay() override {
    LocalNow now = ReadLocalNow();
    // A leap second shows as second 59, as DOS has no second 60.
    int second = now.fields.tm_sec > 59 ? 59 : now.fields.tm_sec;
    return DosTime{now.fields.tm_hour, now.fields.tm_min, second,
                   static_cast<int>(now.nanoseconds / 10000000)};
  }
};

}  // namespace

std::unique_ptr<Clock> NewHostClock() { return std::make_unique<HostClock>(); }

}  // namespace platform
