/*
 * Turns a failed status into console lines and an exit status. EndRun makes the choice: nothing is
 * printed for success, the caller's own line for a search that found no input, and ReportFailure's
 * text for the rest. ReportFailure in turn separates sort failures, worded from their numeric
 * code, from those worded by the status message.
 */
#include "toolkit/failure_report.h"

#include "platform/file_op.h"
#include "toolkit/sort_engine.h"

namespace toolkit {

namespace {

void PrintSortFailure(platform::Console& console, std::int16_t code) {
  // No pending row is ended first, so this line continues at the cursor, behind any stage text
  // already there.
  console.WriteFailureLine("The following error occurred during the sorting process: #" +
                           std::to_string(code));
  console.WriteFailureLine(std::string("The probable cause of error is ") + SortErrorCause(code));
  console.WriteFailureLine("Program processing has terminated");
}

// The kind alone is not enough: a file that is not found by another operation, such as "open",
// keeps its ordinary error line with the file's name.
bool IsMissingInput(const platform::Status& status) {
  return status.kind() == platform::StatusKind::kNotFound &&
         status.operation() == platform::FileOpName(platform::FileOp::kSearch);
}

}  // namespace

std::string ErrorLine(const platform::Status& status) {
  return status.ok() ? std::string() : "ERROR - " + status.Message();
}

const char* SortErrorCause(std::int16_t code) {
  switch (code) {
    case kSortNoMemory: return "Insufficient Memory";
    case kSortBadItemSize: return "Illegal item length";
    case kSortTooManyItems: return "Over 32767 items to be sorted";
    case kSortWriteFailed: return "Disk Full or Bad sector on disk";
    case kSortReadFailed: return "Read error, bad sector on disk";
    case kSortCreateFailed: return "Disk/Directory full or disk write-protected";
    default: return "";
  }
}

void ReportFailure(platform::Console& console, const platform::Status& status) {
  if (status.kind() == platform::StatusKind::kSortFailed) {
    PrintSortFailure(console, status.sort_code());
    return;
  }
  // Column 1 means that the row is still empty; ending it then would print a blank line.
  if (console.Column() != 1) console.EndLine();
  console.WriteFailureLine(ErrorLine(status));
}

platform::ExitStatus EndRun(platform::Console& console, const platform::Status& status,
                            std::string_view missing_input_line) {
  if (status.ok()) return platform::kExitSuccess;
  // Without a line from the caller, a missing input falls through to the ordinary report, so the
  // failure is still shown.
  if (IsMissingInput(status) && !missing_input_line.empty()) {
    if (console.Column() != 1) console.EndLine();
    console.WriteFailureLine(missing_input_line);
  } else {
    ReportFailure(console, status);
  }
  return platform::kExitFailure;
}

}  // namespace toolkit
