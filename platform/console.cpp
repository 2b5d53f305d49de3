#include "platform/console.h"

#include <string>

namespace platform {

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

PlainConsole::~PlainConsole() {
  if (!row_text_.empty()) Emit(row_text_);
  Flush();
}

void PlainConsole::Flush() {
  if (stream_ != nullptr) std::fflush(stream_);
}

void PlainConsole::PutText(std::string_view text) {
  std::size_t at = static_cast<std::size_t>(column_ - 1);
  if (row_text_.size() < at) row_text_.resize(at, ' ');
  std::size_t overlap = row_text_.size() - at < text.size() ? row_text_.size() - at : text.size();
  row_text_.replace(at, overlap, text);
}

void PlainConsole::PutEndLine() {
  row_text_ += '\n';
  Emit(row_text_);
  row_text_.clear();
  Flush();
}

void PlainConsole::Emit(std::string_view text) {
  if (text_ != nullptr) text_->append(text);
  if (stream_ != nullptr) std::fwrite(text.data(), 1, text.size(), stream_);
}

TerminalConsole::~TerminalConsole() {
  if (colour_changed_) std::fputs("\x1b[0m", stream_);
  Flush();
}

void TerminalConsole::Flush() {
  std::fflush(stream_);
  last_flush_ = std::chrono::steady_clock::now();
}

void TerminalConsole::PutText(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream_);
  FlushNowAndThen();
}

void TerminalConsole::PutMove(int column) { std::fprintf(stream_, "\x1b[%dG", column); }

void TerminalConsole::PutEndLine() {
  std::fputc('\n', stream_);
  Flush();
}

void TerminalConsole::PutColour(int colour) {
  if (!colour_) return;
  // DOS colour numbers run blue-green-red; ANSI ones red-green-blue.
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int base = colour >= 8 ? 90 : 30;
  std::fprintf(stream_, "\x1b[%dm", base + kAnsi[colour & 7]);
  colour_changed_ = true;
}

void TerminalConsole::FlushNowAndThen() {
  auto now = std::chrono::steady_clock::now();
  if (now - last_flush_ >= std::chrono::milliseconds(50)) Flush();
}

bool ColourAllowed(const char* no_color) { return no_color == nullptr || *no_color == '\0'; }

}  // namespace platform
