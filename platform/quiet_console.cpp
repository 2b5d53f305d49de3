#include "platform/quiet_console.h"

namespace platform {

QuietConsole::~QuietConsole() { row_text_.clear(); }

void QuietConsole::PutFailureStart() {
  failure_column_ = column_;
  if (heading_.empty()) return;
  Emit(heading_);
  heading_.clear();
}

// An ordinary whole line is dropped without being copied; the heading row is kept for a failure.
bool QuietConsole::PutWholeLine(std::string_view) {
  return failure_column_ == 0 && row_text_.empty() && !heading_row_;
}

void QuietConsole::PutEndLine() {
  if (heading_row_ && failure_column_ == 0) heading_ = row_text_ + '\n';
  heading_row_ = false;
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
