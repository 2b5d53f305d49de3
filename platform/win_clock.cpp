// The Windows host clock: the real-time clock read in local time.
#include <windows.h>

#include "platform/clock.h"

namespace platform {
namespace {

class HostClock : public Clock {
 public:
  DosDate Today() override {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return DosDate{now.wYear, now.wMonth, now.wDay, now.wDayOfWeek};
  }

  DosTime TimeOfDay() override {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return DosTime{now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10};
  }
};

}  // namespace

std::unique_ptr<Clock> NewHostClock() { return std::make_unique<HostClock>(); }

}  // namespace platform
