// The Windows host console: standard output, as a console window or as a plain stream.
//
// A console window is told by its console mode (isatty() says 64, not 1, there). On one, the
// colour goes through virtual-terminal sequences where the console accepts them, else through the
// console's text attributes; the old mode and colour are put back at the end. Anything else (a
// pipe, a file) gets the plain rows, as on POSIX. The C runtime's text mode ends lines with CR LF.
#include "platform/win_console.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/quiet_console.h"

namespace platform {
namespace {

constexpr char kColourReset[] = "\x1b[0m";
// A console window is a terminal type of its own: TERM, which Windows does not set, turns colour
// off only when it is set empty or to "dumb".
constexpr char kConsoleWindow[] = "console window";

// What the run found and changed; the interrupt handler reads it from another thread.
struct ConsoleState {
  HANDLE out = INVALID_HANDLE_VALUE;
  DWORD old_mode = 0;
  WORD old_attributes = 0;
  bool terminal_sequences = false;  // the mode was changed to take them
  std::atomic<bool> attributes_changed{false};
  std::atomic<bool> put_back{false};
};
ConsoleState state;

// Puts back the mode and colour that the run changed; later calls do nothing more.
void PutBackConsole() {
  if (state.put_back.exchange(true)) return;
  if (state.attributes_changed) SetConsoleTextAttribute(state.out, state.old_attributes);
  if (state.terminal_sequences) SetConsoleMode(state.out, state.old_mode);
}

// Sets the console up for colour before the terminal back-end exists, and puts it back after that
// back-end has written its last byte (bases go away in the reverse order of their construction).
class ConsoleSetUp {
 protected:
  ConsoleSetUp(HANDLE out, DWORD mode, bool colour) {
    state.out = out;
    state.old_mode = mode;
    if (!colour) return;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out, &info)) state.old_attributes = info.wAttributes;
    state.terminal_sequences =
        SetConsoleMode(out, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  ~ConsoleSetUp() { PutBackConsole(); }
};

class WindowsConsole : private ConsoleSetUp, public TerminalConsole {
 public:
  WindowsConsole(std::FILE* stream, HANDLE out, DWORD mode, bool colour)
      : ConsoleSetUp(out, mode, colour),
        TerminalConsole(stream, colour && state.terminal_sequences),
        attributes_(colour && !state.terminal_sequences) {}

 protected:
  // DOS colour numbers are the console's own foreground attributes.
  void PutColour(int colour) override {
    if (!attributes_) return TerminalConsole::PutColour(colour);
    Flush();
    WORD background = state.old_attributes & 0xF0;
    SetConsoleTextAttribute(state.out, static_cast<WORD>(background | (colour & 0x0F)));
    state.attributes_changed = true;
  }

 private:
  bool attributes_;
};

}  // namespace

void PutBackConsoleAfterInterrupt() {
  if (state.terminal_sequences && !state.put_back) {
    DWORD written;
    WriteFile(state.out, kColourReset, sizeof kColourReset - 1, &written, nullptr);
  }
  PutBackConsole();
}

// A pipe whose reader has gone fails a write with ERROR_NO_DATA, which the C runtime gives as
// EINVAL; the host's own code is still the last error then.
bool ReaderHasGone(int error_number) {
  DWORD error = GetLastError();
  return error_number == EPIPE || error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
}

std::unique_ptr<Console> NewHostConsole() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out == INVALID_HANDLE_VALUE || out == nullptr || !GetConsoleMode(out, &mode)) {
    return std::make_unique<PlainConsole>(stdout);
  }
  const char* term = std::getenv("TERM");
  bool colour = ColourAllowed(std::getenv("NO_COLOR"), term != nullptr ? term : kConsoleWindow);
  // Ctrl-C must not leave the console in the programs' colour.
  if (colour) RestoreColourOnInterrupt(_fileno(stdout));
  InstallInterruptCleanup();
  return std::make_unique<WindowsConsole>(stdout, out, mode, colour);
}

std::unique_ptr<Console> NewPlainHostConsole(HostStream stream) {
  return std::make_unique<PlainConsole>(stream == HostStream::kError ? stderr : stdout);
}

std::unique_ptr<Console> NewQuietHostConsole() { return std::make_unique<QuietConsole>(stderr); }

}  // namespace platform
