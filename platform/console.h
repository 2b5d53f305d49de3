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
// show it when the line ends, holding the rows back to write many in one piece. Both keep the
// current row as the screen shows it, and both note the first write to their stream that fails for
// a reason other than a reader that has gone.
#ifndef PLATFORM_CONSOLE_H_
#define PLATFORM_CONSOLE_H_

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/interrupt.h"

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
  void WriteLine(std::string_view text);
  // Writes a line of a failure, at the cursor, and ends the line. Every line that tells of a
  // failure goes through here, so that a console that shows failures alone (a quiet run's) knows
  // them by this call and not by their text; the others show it as any line. What was written
  // before it and the line itself are handed to the output at once.
  void WriteFailureLine(std::string_view text) {
    Flush();
    PutFailureStart();
    WriteLine(text);
    Flush();
  }
  // Marks the row now being written as the run's heading, the line that names its input
  // ("Indexing AREAS.BBS"). A console that shows failures alone (a quiet run's) keeps the latest
  // heading and shows it before the failure's first line, so that a failure names its file; the
  // others show it as any line.
  void BeginHeading() { PutHeadingStart(); }
  int Column() const { return column_; }
  int Row() const { return row_; }
  // Moves the cursor to a column (1 or more) of the current row.
  void MoveToColumn(int column);
  // Sets the text colour (DOS colours 0 to 15); the background stays as it is.
  void SetColour(int colour);
  // Hands everything written so far to the output.
  virtual void Flush() = 0;
  // The errno value of the first write that failed (a full disk, an I/O error), or 0. A pipe
  // whose reader has gone (EPIPE) is no failure: what is written there is lost, quietly.
  int write_error() const { return write_error_; }

 protected:
  // Notes a failed write of the stream; `error_number` is the errno value it left.
  void NoteWriteFailure(int error_number);

  virtual void PutText(std::string_view text) = 0;  // at column_, before it moves on
  virtual void PutMove(int column) = 0;
  virtual void PutEndLine() = 0;
  // A whole line written at column 1: true when the back-end has shown it and ended it as
  // PutText and PutEndLine would have; false to have it go through them.
  virtual bool PutWholeLine(std::string_view) { return false; }
  virtual void PutColour(int colour) = 0;
  // A failure's line begins at column_ of the current row.
  virtual void PutFailureStart() {}
  // The current row is the run's heading.
  virtual void PutHeadingStart() {}

  int column_ = 1;
  int row_ = 1;

 private:
  int write_error_ = 0;
};

// Plain back-end: keeps the current row as the screen shows it and emits it, followed by "\n",
// when the line ends; a whole line written at column 1 of an empty row is emitted as it is. The
// output goes to a stdio stream, or to a string for tests, which gets each row as it is emitted.
// The rows for a stream are held back and handed over in one write when the held text would pass
// kHeldBytes, at a line end once 50 ms have passed since the last write, at a failure line, at
// Flush and at the end; an interrupted run writes them out before it ends (HeldText).
class PlainConsole : public Console {
 public:
  static constexpr std::size_t kHeldBytes = 64 * 1024;

  // Makes the stream unbuffered: the console does the buffering.
  explicit PlainConsole(std::FILE* stream);
  explicit PlainConsole(std::string* text) : text_(text) {}
  // Emits a row that was begun but not ended, and writes out what is held.
  ~PlainConsole() override;
  void Flush() override;

 protected:
  void PutText(std::string_view text) override;
  void PutMove(int) override {}
  void PutEndLine() override;
  bool PutWholeLine(std::string_view text) override;
  void PutColour(int) override {}
  void Emit(std::string_view text);
  // Emits a whole line and its line end `end`, and hands the held text on as a line end does.
  void EmitWholeLine(std::string_view text, std::string_view end);

  std::string row_text_;  // the current row as the screen shows it

 private:
  // Hands the held text to the stream when 50 ms have passed since it last did. The clock is read
  // at every line end while little is held, and at every 16th one after, which keeps a console that
  // prints thousands of lines from spending on the clock what it saves on writes.
  void FlushNowAndThen();
  void WriteHeld();

  std::FILE* stream_ = nullptr;
  std::string* text_ = nullptr;
  std::string held_;  // emitted, not yet written: at most kHeldBytes, so it never moves
  HeldText held_text_;
  std::int64_t last_write_ms_ = 0;
  int unclocked_lines_ = 0;
};

// Milliseconds of a monotonic clock that moves in steps of a few milliseconds: cheap enough to read
// at a line end.
std::int64_t CoarseMilliseconds();
// The host's descriptor of a stdio stream.
int HostDescriptor(std::FILE* stream);

// Terminal back-end: writes through at once. A move to the left writes backspaces; a move to the
// right writes again what the row shows between the terminal's cursor and the new column (blanks
// past the row's end), so cursor moves need no escape sequence. The colour is set with SGR unless
// `colour` is false (NO_COLOR). Output is flushed at each line end and, for counters rewritten in
// place, at most every 50 ms. Every byte goes to the stream through Put, which a host's console
// may take over.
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
  // Hands bytes to the stream (noting a failed write).
  virtual void Put(std::string_view bytes);

 private:
  void FlushNowAndThen();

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
