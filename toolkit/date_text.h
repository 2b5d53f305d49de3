// Date and time texts of the compile report, from the clock and from file stamps.
//
// DateText "Sat Aug 05, 1995", TimeText "09:05:07", DateTimeText "Sat Aug 05, 1995 at 09:05:07",
// StampText "August 5, 1995 at 09:05:06".
#ifndef TOOLKIT_DATE_TEXT_H_
#define TOOLKIT_DATE_TEXT_H_

#include <string_view>

#include "platform/clock.h"
#include "platform/dos_stamp.h"
#include "toolkit/short_string.h"

namespace toolkit {

Text255 DateText(platform::Clock& clock);
Text255 TimeText(platform::Clock& clock);
// The date is asked for first, the time after it.
Text255 DateTimeText(platform::Clock& clock);
// The text of a stamp, "August 5, 1995 at 09:05:06". A month outside 1 to 12 shows as "???" (and
// so does a day of the week outside 0 to 6 in DateText).
Text255 StampText(platform::DosStamp stamp);
}  // namespace toolkit

#endif  // TOOLKIT_DATE_TEXT_H_
