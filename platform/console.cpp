/*
 * Keeps the cursor and turns console calls into bytes for a stream or a string. The base class
 * moves the column and row and leaves the showing to the back-ends' hooks, which overwrite an
 * image of the current row. The plain back-end emits that image at the line end into a held
 * buffer, written out later in one piece; the terminal one sends each change at once and reads the
 * image back only to move right. Failed writes of both end in one error number, the first.
 */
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
  // For the row "count 12" and "345" at column 7, at is 6 and overlap 2, which gives "count 345".
  std::size_t overlap = row->size() - at < text.size() ? row->size() - at : text.size();
  row->replace(at, overlap, text);
}

}  // namespace

void Console::Write(std::string_view text) {
  // An empty text put past the row's end would still pad the row with blanks.
  if (text.empty()) return;
  PutText(text);
  column_ += static_cast<int>(text.size());
}

void Console::WriteNumber(long long value) { Write(std::to_string(value)); }

void Console::WriteLine(std::string_view text) {
  // Column 1 does not prove the row empty, as the cursor may have moved back; the back-end then
  // declines and the text overwrites the row.
  if (column_ == 1 && PutWholeLine(text)) {
    if (row_ < kScreenRows) ++row_;
    return;
  }
  Write(text);
  EndLine();
}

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
  // An errno of 0 is stored as EIO, since 0 in write_error_ means no failure.
  write_error_ = error_number != 0 ? error_number : EIO;
}

PlainConsole::PlainConsole(std::FILE* stream) : stream_(stream) {
  std::setvbuf(stream_, nullptr, _IONBF, 0);
  // Reserved before data() is taken: held_text_ keeps that raw pointer, which a reallocation would
  // leave dangling.
  held_.reserve(kHeldBytes);
  held_text_.stream = stream_;
  held_text_.fd = HostDescriptor(stream_);
  held_text_.bytes = held_.data();
  WriteHeldTextOnInterrupt(&held_text_);
}

PlainConsole::~PlainConsole() {
  if (!row_text_.empty()) Emit(row_text_);
  Flush();
  if (stream_ != nullptr) ForgetHeldText(&held_text_);
}

void PlainConsole::Flush() {
  if (stream_ == nullptr) return;
  WriteHeld();
  if (std::fflush(stream_) != 0) NoteWriteFailure(errno);
}

void PlainConsole::PutText(std::string_view text) { OverwriteRow(&row_text_, column_, text); }

void PlainConsole::PutEndLine() {
  row_text_ += '\n';
  Emit(row_text_);
  row_text_.clear();
  FlushNowAndThen();
}

bool PlainConsole::PutWholeLine(std::string_view text) {
  if (!row_text_.empty()) return false;
  EmitWholeLine(text, "\n");
  return true;
}

void PlainConsole::EmitWholeLine(std::string_view text, std::string_view end) {
  Emit(text);
  Emit(end);
  FlushNowAndThen();
}

void PlainConsole::Emit(std::string_view text) {
  if (text_ != nullptr) text_->append(text);
  if (stream_ == nullptr) return;
  // With 65000 bytes held, 1000 more would pass 65536, so the held ones go out first, which also
  // keeps the order.
  if (held_.size() + text.size() > kHeldBytes) {
    WriteHeld();
    if (text.size() > kHeldBytes) {  // more than is ever held: written at once
      InterruptsHeld hold;
      if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) {
        NoteWriteFailure(errno);
      }
      return;
    }
  }
  held_.append(text);
  // Published after the bytes are in place, so an interruption never reads past them.
  held_text_.size.store(held_.size(), std::memory_order_release);
}

void PlainConsole::FlushNowAndThen() {
  constexpr std::size_t kClockedBytes = 4096;  // below it, every line end reads the clock
  if (stream_ == nullptr) return;
  // Only line ends with 4096 bytes or more held are counted: 15 return here, the 16th reads the
  // clock.
  if (held_.size() >= kClockedBytes && ++unclocked_lines_ < 16) return;
  unclocked_lines_ = 0;
  if (CoarseMilliseconds() - last_write_ms_ >= 50) Flush();
}

void PlainConsole::WriteHeld() {
  last_write_ms_ = CoarseMilliseconds();
  unclocked_lines_ = 0;
  if (held_.empty()) return;
  // Covers the write and the reset of the size, so that an interruption between them does not
  // write the same text twice.
  InterruptsHeld hold;
  if (std::fwrite(held_.data(), 1, held_.size(), stream_) != held_.size()) NoteWriteFailure(errno);
  held_.clear();
  held_text_.size.store(0, std::memory_order_release);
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
  Put(text);
  cursor_ += static_cast<int>(text.size());
  FlushNowAndThen();
}

void TerminalConsole::PutMove(int column) {
  if (column < cursor_) {
    Put(std::string(static_cast<std::size_t>(cursor_ - column), '\b'));
  } else if (column > cursor_) {
    std::size_t from = static_cast<std::size_t>(cursor_ - 1);
    std::size_t width = static_cast<std::size_t>(column - cursor_);
    // From column 3 to 8 on the row "abcd", this writes "cd" and three blanks.
    std::string shown = from < row_text_.size() ? row_text_.substr(from, width) : std::string();
    shown.resize(width, ' ');
    OverwriteRow(&row_text_, cursor_, shown);
    Put(shown);
  }
  cursor_ = column;
}

void TerminalConsole::PutEndLine() {
  Put("\n");
  row_text_.clear();
  cursor_ = 1;
  Flush();
}

void TerminalConsole::PutColour(int colour) {
  if (!colour_) return;
  // DOS colour numbers run blue-green-red; ANSI ones red-green-blue.
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Colour 12 gives 90 + kAnsi[4], or 91, bright red.
  int base = colour >= 8 ? 90 : 30;
  Put("\x1b[" + std::to_string(base + kAnsi[colour & 7]) + "m");
  colour_changed_ = true;
}

void TerminalConsole::Put(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) NoteWriteFailure(errno);
}

void TerminalConsole::FlushNowAndThen() {
  auto now = std::chrono::steady_clock::now();
  if (now - last_flush_ >= std::chrono::milliseconds(50)) Flush();
}

bool ColourAllowed(const char* no_color, const char* term) {
  // Any text counts, so NO_COLOR=0 also turns colour off.
  bool no_color_set = no_color != nullptr && *no_color != '\0';
  bool dumb_terminal = term == nullptr || *term == '\0' || std::string_view(term) == "dumb";
  return !no_color_set && !dumb_terminal;
}

}  // namespace platform
