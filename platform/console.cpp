#include "platform/console.h"

#include <cerrno>
#include <string>

namespace platform {
namespace {

// Puts text on the row at a 1-based column, over what the row shows there; a gap before the
// column fills with blanks.
void OverwriteRow(std::string* row, int column, std::string_view text) {
  std::size_t at = static_cast<std::size_t>(column - 1);
  if (row->size() < at) row->resize(at, ' ');
  std::size_t overlap = row->size() - at < text.size() ? row->size() - at : text.size();
  row->replace(at, overlap, text);
}

}  // namespace

void Console::Write(std::string_view text) {
  if (text.empty()) return;
  PutText(text);
  column_ += static_cast<int>(text.size());
}

void Console::WriteNumber(long long value) { Write(std::to_string(value)); }

void Console::EndLine() {
  PutEndLine();
  column_ = 1;
  if (row_ < kScreenRows) ++row_;
}

void Console::MoveToColumn(int column) {
  if (column < 1) column = 1;
  column_ = column;
  PutMove(column);
}

void Console::SetColour(int colour) { PutColour(colour & 0x0F); }

void Console::NoteWriteFailure(int error_number) {
  if (write_error_ != 0 || ReaderHasGone(error_number)) return;
  write_error_ = error_number != 0 ? error_number : EIO;
}

PlainConsole::~PlainConsole() {
  held_ += row_text_;
  Flush();
}

void PlainConsole::Flush() {
  if (!held_.empty()) {
    Emit(held_);
    held_.clear();
  }
  if (stream_ != nullptr && std::fflush(stream_) != 0) NoteWriteFailure(errno);
}

void PlainConsole::PutText(std::string_view text) { OverwriteRow(&row_text_, column_, text); }

void PlainConsole::PutEndLine() {
  constexpr std::size_t kHeldBytes = 64 * 1024;
  row_text_ += '\n';
  if (lines_held_) {
    held_ += row_text_;
    row_text_.clear();
    if (held_.size() >= kHeldBytes) Flush();
    return;
  }
  Emit(row_text_);
  row_text_.clear();
  Flush();
}

void PlainConsole::Emit(std::string_view text) {
  if (text_ != nullptr) text_->append(text);
  if (stream_ != nullptr && std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) {
    NoteWriteFailure(errno);
  }
}

TerminalConsole::~TerminalConsole() {
  if (colour_changed_) std::fputs("\x1b[0m", stream_);
  Flush();
}

void TerminalConsole::Flush() {
  if (std::fflush(stream_) != 0) NoteWriteFailure(errno);
  last_flush_ = std::chrono::steady_clock::now();
}

void TerminalConsole::PutText(std::string_view text) {
  OverwriteRow(&row_text_, cursor_, text);
  Emit(text);
  cursor_ += static_cast<int>(text.size());
  FlushNowAndThen();
}

void TerminalConsole::PutMove(int column) {
  if (column < cursor_) {
    Emit(std::string(static_cast<std::size_t>(cursor_ - column), '\b'));
  } else if (column > cursor_) {
    std::size_t from = static_cast<std::size_t>(cursor_ - 1);
    std::size_t width = static_cast<std::size_t>(column - cursor_);
    std::string shown = from < row_text_.size() ? row_text_.substr(from, width) : std::string();
    shown.resize(width, ' ');
    OverwriteRow(&row_text_, cursor_, shown);
    Emit(shown);
  }
  cursor_ = column;
}

void TerminalConsole::PutEndLine() {
  Emit("\n");
  row_text_.clear();
  cursor_ = 1;
  if (lines_held_) {
    FlushNowAndThen();
  } else {
    Flush();
  }
}

void TerminalConsole::PutColour(int colour) {
  if (!colour_) return;
  // DOS colour numbers run blue-green-red; ANSI ones red-green-blue.
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int base = colour >= 8 ? 90 : 30;
  std::fprintf(stream_, "\x1b[%dm", base + kAnsi[colour & 7]);
  colour_changed_ = true;
}

void TerminalConsole::Emit(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) NoteWriteFailure(errno);
}

void TerminalConsole::FlushNowAndThen() {
  auto now = std::chrono::steady_clock::now();
  if (now - last_flush_ >= std::chrono::milliseconds(50)) Flush();
}

bool ColourAllowed(const char* no_color, const char* term) {
  bool no_color_set = no_color != nullptr && *no_color != '\0';
  bool dumb_terminal = term == nullptr || *term == '\0' || std::string_view(term) == "dumb";
  return !no_color_set && !dumb_terminal;
}

}  // namespace platform
