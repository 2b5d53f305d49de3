// The console of a quiet run: it shows nothing of a run that goes well and writes only the lines
// of a failure, as plain rows, to its stream (standard error on the host).
//
// A failure's line is one written with WriteFailureLine; what else is written is dropped when its
// row ends. A failure line that begins in the middle of a row (the sort's report after a stage's
// text) is shown from its column on. Colour is never set. Each row is kept until it ends and is
// then shown or dropped by what wrote it. The run's heading row (BeginHeading) is kept when it
// ends, the latest in place of an earlier one, and shown once, before the first failure line
// after it, so that the failure says which file failed.
#ifndef PLATFORM_QUIET_CONSOLE_H_
#define PLATFORM_QUIET_CONSOLE_H_

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace platform {

class QuietConsole : public PlainConsole {
 public:
  explicit QuietConsole(std::FILE* stream) : PlainConsole(stream) {}
  explicit QuietConsole(std::string* text) : PlainConsole(text) {}
  // Drops a row that was begun but not ended: a failure's rows are always ended.
  ~QuietConsole() override;

 protected:
  void PutEndLine() override;
  // An ordinary whole line is dropped as it comes, uncopied.
  bool PutWholeLine(std::string_view text) override;
  void PutFailureStart() override;
  void PutHeadingStart() override { heading_row_ = true; }

 private:
  int failure_column_ = 0;  // the column of the current row where a failure line began, or 0
  bool heading_row_ = false;  // the current row is the run's heading
  std::string heading_;       // the heading row not shown yet, with its "\n"; empty when none
};

// The console of a quiet run on the host: a QuietConsole over standard error.
std::unique_ptr<Console> NewQuietHostConsole();

}  // namespace platform

#endif  // PLATFORM_QUIET_CONSOLE_H_
