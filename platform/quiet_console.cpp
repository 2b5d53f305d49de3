#include "platform/quiet_console.h"

namespace platform {

QuietConsole::~QuietConsole() {
  if (!failed_) row_text_.clear();
  CutRowToFailure();
}

bool QuietConsole::StartsFailure(std::string_view text) const {
  for (const FailureStart& start : failure_starts_) {
    if ((column_ == 1 || start.mid_row) && text.substr(0, start.text.size()) == start.text) {
      return true;
    }
  }
  return false;
}

void QuietConsole::PutText(std::string_view text) {
  if (!failed_ && StartsFailure(text)) {
    failed_ = true;
    failure_column_ = column_;
  }
  PlainConsole::PutText(text);
}

void QuietConsole::CutRowToFailure() {
  if (failure_column_ <= 1) return;
  std::size_t from = static_cast<std::size_t>(failure_column_ - 1);
  row_text_.erase(0, from < row_text_.size() ? from : row_text_.size());
  failure_column_ = 0;
}

void QuietConsole::PutEndLine() {
  if (!failed_) {
    row_text_.clear();
    return;
  }
  CutRowToFailure();
  PlainConsole::PutEndLine();
}

}  // namespace platform
