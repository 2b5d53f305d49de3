// How both programs word a failure on the console: the one "ERROR - " line of a failed operation,
// the sort's three-line report of its code, and the end of a run that failed.
//
// Every line goes through the console's failure call, so that a quiet run shows exactly these.
#ifndef TOOLKIT_FAILURE_REPORT_H_
#define TOOLKIT_FAILURE_REPORT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/exit_status.h"
#include "platform/status.h"

namespace toolkit {

// "ERROR - write failed for BACKBONE.RDM: No space left on device"; empty when ok.
std::string ErrorLine(const platform::Status& status);

// The probable cause that the sort's report gives for a code ("" for codes that have none).
const char* SortErrorCause(std::int16_t code);

// Prints a failure: a sort failure as its three lines from the cursor on ("The following error
// occurred during the sorting process: #9", its probable cause, "Program processing has
// terminated"), any other as its "ERROR - " line on a line of its own, after ending a pending
// console line (such as a stage's "...[" counter).
void ReportFailure(platform::Console& console, const platform::Status& status);

// The end of a run: success for an ok status; else the failure is reported and the status is a
// failure. A search that found no input prints `missing_input_line` instead, the program's own
// line for it ("ERROR -  Raw file name not found").
platform::ExitStatus EndRun(platform::Console& console, const platform::Status& status,
                            std::string_view missing_input_line = {});

}  // namespace toolkit

#endif  // TOOLKIT_FAILURE_REPORT_H_
