// The console: the text screen that both programs write their lines to.
//
// The console keeps the cursor itself: a 1-based column on the current row, and the row. Text is
// written at the cursor and overwrites what the row already shows there, as on a DOS text screen;
// moving to a column of the current row is how progress counters are rewritten in place.
//
// Two back-ends: a terminal one that writes through at once, moves the cursor on the row with
// backspaces and re-written text, and sets the colour with SGR (restored when the console is
// destroyed; no escape sequence at all under NO_COLOR or without a terminal type), and a plain one
// for pipes, logs and tests that writes no escape sequence and emits each row as the screen would
// show it when the line ends. Both keep the current row as the screen shows it, and both note the
// first write to their stream that fails for a reason other than a reader that has gone.
#ifndef PLATFORM_CONSOLE_H_
#define PLATFORM_CONSOLE_H_

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kLightGrey = 7;
inline constexpr int kScreenRows = 25;

class Console {
 public:
  virtual ~Console() = default;

  void Write(std::string_view text);
  void WriteNumber(long long value);
  void EndLine();
  // Writes the text and ends the line.
  void WriteLine(std::string_view text) {
    Write(text);
    EndLine();
  }
  // Writes a line of a failure, at the cursor, and ends the line. Every line that tells of a
  // failure goes through here, so that a console that shows failures alone (a quiet run's) knows
  // them by this call and not by their text; the others show it as any line.
  void WriteFailureLine(std::string_view text) {
    PutFailureStart();
    WriteLine(text);
  }
  int Column() const { return column_; }
  int Row() const { return row_; }
  // Moves the cursor to a column (1 or more) of the current row.
  void MoveToColumn(int column);
  // Sets the text colour (DOS colours 0 to 15); the background stays as it is.
  void SetColour(int colour);
  // Hands everything written so far to the output.
  virtual void Flush() = 0;
  // While lines are held, each line that ends is not handed to the output on its own: the held
  // lines go out together, whole, in large writes, and when the hold ends. For an answer of many
  // lines, such as the rows of "kestrel show"; a console otherwise hands on each line as it ends.
  void HoldLines(bool hold) {
    bool released = lines_held_ && !hold;
    lines_held_ = hold;
    if (released) Flush();
  }
  // The errno value of the first write that failed (a full disk, an I/O error), or 0. A pipe
  // whose reader has gone (EPIPE) is no failure: what is written there is lost, quietly.
  int write_error() const { return write_error_; }

 protected:
  // Notes a failed write of the stream; `error_number` is the errno value it left.
  void NoteWriteFailure(int error_number);

  virtual void PutText(std::string_view text) = 0;  // at column_, before it moves on
  virtual void PutMove(int column) = 0;
  virtual void PutEndLine() = 0;
  virtual void PutColour(int colour) = 0;
  // A failure's line begins at column_ of the current row.
  virtual void PutFailureStart() {}

  int column_ = 1;
  int row_ = 1;
  bool lines_held_ = false;

 private:
  int write_error_ = 0;
};

// Holds the console's lines for its lifetime (Console::HoldLines).
class LinesHeld {
 public:
  explicit LinesHeld(Console& console) : console_(console) { console_.HoldLines(true); }
  ~LinesHeld() { console_.HoldLines(false); }
  LinesHeld(const LinesHeld&) = delete;
  LinesHeld& operator=(const LinesHeld&) = delete;

 private:
  Console& console_;
};

// Plain back-end: keeps the current row as the screen shows it and emits it, followed by "\n",
// when the line ends (held lines when 64 KiB of them are held, or at a flush). The output goes to
// a stdio stream, or to a string for tests.
class PlainConsole : public Console {
 public:
  explicit PlainConsole(std::FILE* stream) : stream_(stream) {}
  explicit PlainConsole(std::string* text) : text_(text) {}
  // Emits a row that was begun but not ended.
  ~PlainConsole() override;
  void Flush() override;

 protected:
  void PutText(std::string_view text) override;
  void PutMove(int) override {}
  void PutEndLine() override;
  void PutColour(int) override {}
  void Emit(std::string_view text);

  std::string row_text_;  // the current row as the screen shows it

 private:
  std::string held_;  // lines ended while held, not yet handed to the output
  std::FILE* stream_ = nullptr;
  std::string* text_ = nullptr;
};

// Terminal back-end: writes through at once. A move to the left writes backspaces; a move to the
// right writes again what the row shows between the terminal's cursor and the new column (blanks
// past the row's end), so cursor moves need no escape sequence. The colour is set with SGR unless
// `colour` is false (NO_COLOR). Output is flushed at each line end that is not held and, for
// counters rewritten in place and held lines, at most every 50 ms.
class TerminalConsole : public Console {
 public:
  TerminalConsole(std::FILE* stream, bool colour) : stream_(stream), colour_(colour) {}
  // Restores the terminal's own colour if it was changed.
  ~TerminalConsole() override;
  void Flush() override;

 protected:
  void PutText(std::string_view text) override;
  void PutMove(int column) override;
  void PutEndLine() override;
  void PutColour(int colour) override;

 private:
  void FlushNowAndThen();
  void Emit(std::string_view bytes);

  std::FILE* stream_;
  bool colour_;
  std::string row_text_;  // the current row as the screen shows it
  int cursor_ = 1;        // the terminal's own cursor column on the row
  bool colour_changed_ = false;
  std::chrono::steady_clock::time_point last_flush_{};
};

// True unless the NO_COLOR setting given (null when unset) holds a text that is not empty, or the
// TERM setting is unset, empty or "dumb".
bool ColourAllowed(const char* no_color, const char* term);

// The host console on standard output: the terminal back-end when it is a terminal (colour as
// ColourAllowed says for the environment), else the plain one. A standard output that can no longer
// be written does not stop the process: what is written there is lost, and write_error() tells of
// a failure other than a reader that has gone.
std::unique_ptr<Console> NewHostConsole();

// True when a failed write of a console stream, which left this errno value, only means that its
// reader has gone (EPIPE on POSIX; on Windows the C runtime says EINVAL, and the host tells).
bool ReaderHasGone(int error_number);

enum class HostStream { kOutput, kError };
// A plain console on standard output or standard error, for the texts that are not a run's own:
// the help, the version line, a wrong option, a console that could not be written.
std::unique_ptr<Console> NewPlainHostConsole(HostStream stream);

}  // namespace platform

#endif  // PLATFORM_CONSOLE_H_
