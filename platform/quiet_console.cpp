#include "platform/quiet_console.h"

namespace platform {

QuietConsole::~QuietConsole() { row_text_.clear(); }

void QuietConsole::PutFailureStart() { failure_column_ = column_; }

void QuietConsole::PutEndLine() {
  if (failure_column_ == 0) {
    row_text_.clear();
    return;
  }
  std::size_t from = static_cast<std::size_t>(failure_column_ - 1);
  row_text_.erase(0, from < row_text_.size() ? from : row_text_.size());
  failure_column_ = 0;
  PlainConsole::PutEndLine();
}

}  // namespace platform
