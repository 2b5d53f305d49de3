// The console of a quiet run: it shows nothing of a run that goes well and writes only the lines
// of a failure, as plain rows, to its stream (standard error on the host).
//
// A failure begins where a text is written that starts with one of the failure beginnings given
// (an "ERROR - " line, a syntax line, the sort's report): at the start of a row, or for a beginning
// that may stand there, in the middle of one, which is then shown from that column on. So a name
// shown on a stage line cannot pass for a failure. Every line after the beginning belongs to the
// failure too, since a run prints nothing ordinary once it has failed. Colour is never set.
#ifndef PLATFORM_QUIET_CONSOLE_H_
#define PLATFORM_QUIET_CONSOLE_H_

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace platform {

struct FailureStart {
  std::string_view text;
  bool mid_row = false;  // may begin after other text on the row
};

class QuietConsole : public PlainConsole {
 public:
  QuietConsole(std::FILE* stream, std::vector<FailureStart> failure_starts)
      : PlainConsole(stream), failure_starts_(std::move(failure_starts)) {}
  QuietConsole(std::string* text, std::vector<FailureStart> failure_starts)
      : PlainConsole(text), failure_starts_(std::move(failure_starts)) {}
  // Emits the failure part of a row that was begun but not ended, and drops an ordinary one.
  ~QuietConsole() override;

 protected:
  void PutText(std::string_view text) override;
  void PutEndLine() override;

 private:
  bool StartsFailure(std::string_view text) const;
  // Keeps only the failure part of the current row (all of it once the failure has begun).
  void CutRowToFailure();

  std::vector<FailureStart> failure_starts_;
  bool failed_ = false;     // a failure has begun: every later row is shown
  int failure_column_ = 0;  // the column of the current row where it began, or 0
};

// The console of a quiet run on the host: a QuietConsole over standard error.
std::unique_ptr<Console> NewQuietHostConsole(std::vector<FailureStart> failure_starts);

}  // namespace platform

#endif  // PLATFORM_QUIET_CONSOLE_H_
