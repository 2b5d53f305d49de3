// The console of a quiet run: it shows nothing of a run that goes well and writes only the lines
// of a failure, as plain rows, to its stream (standard error on the host).
//
// A failure's line is one written with WriteFailureLine; what else is written is dropped when its
// row ends. A failure line that begins in the middle of a row (the sort's report after a stage's
// text) is shown from its column on. Colour is never set. Each row is kept until it ends and is
// then shown or dropped by what wrote it, so that a row of another kind (a run's heading, kept
// until a failure shows it) is a class of row more, not a change of this one.
#ifndef PLATFORM_QUIET_CONSOLE_H_
#define PLATFORM_QUIET_CONSOLE_H_

#include <cstdio>
#include <memory>
#include <string>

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
  void PutFailureStart() override;

 private:
  int failure_column_ = 0;  // the column of the current row where a failure line began, or 0
};

// The console of a quiet run on the host: a QuietConsole over standard error.
std::unique_ptr<Console> NewQuietHostConsole();

}  // namespace platform

#endif  // PLATFORM_QUIET_CONSOLE_H_
