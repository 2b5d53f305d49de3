// The compile report: six lines (CR LF) that say when and from which raw echo list the key file and
// the description file were compiled, the raw list's own date, the counts of the reading stage, the
// storage estimate and the efficiency rating. It is written only by a run whose sort succeeded.
#ifndef PLOVER_COMPILE_REPORT_H_
#define PLOVER_COMPILE_REPORT_H_

#include <cstdint>
#include <string_view>

#include "platform/clock.h"
#include "platform/dos_stamp.h"
#include "platform/file_system.h"
#include "platform/status.h"
#include "plover/raw_list.h"

namespace plover {

struct CompileReport {
  std::string_view raw_file_name;  // as the command line gave it, upper case
  platform::DosStamp raw_stamp = 0;  // the raw list's, as the run read it: line 2
  CompileCounters counters;        // storage estimate with 22 per echo already added
  std::int16_t efficiency_rating = 0;
};

// Creates `report_file_name` (replacing an older file) and writes the six lines. Line 1 takes the
// clock's date and time as it is written, line 2 the raw list's stamp. A failed create, write or
// close is returned.
platform::Status WriteCompileReport(platform::FileSystem& fs, platform::Clock& clock,
                                    std::string_view report_file_name, const CompileReport& report);

}  // namespace plover

#endif  // PLOVER_COMPILE_REPORT_H_
