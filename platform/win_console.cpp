// The Windows host console: standard output, as a console window or as a plain stream.
//
// A console window is told by its console mode (isatty() says 64, not 1, there). On one, the
// colour goes through virtual-terminal sequences where the console accepts them, else through the
// console's text attributes; the old mode and colour are put back at the end; the text reaches it
// as characters (WriteConsoleW), so that a name outside ASCII shows as itself whatever the
// console's code page. Anything else (a pipe, a file) gets the plain rows, as on POSIX. Standard
// output is binary, and its lines end with CR LF once: a row that already ends with CR (a line of
// plover's list) gets the LF alone, so a redirected list is byte for byte the file of -o.
#include "platform/win_console.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/quiet_console.h"

namespace platform {
namespace {

constexpr char kColourReset[] = "\x1b[0m";
// A console window is a terminal type of its own: TERM, which Windows does not set, turns colour
// off only when it is set empty or to "dumb".
constexpr char kConsoleWindow[] = "console window";
constexpr wchar_t kReplacement = 0xFFFD;

// The length of the UTF-8 sequence that begins at bytes[at] (2 to 4), or 0 when none does; *cut
// is set when the bytes end inside a sequence that is valid so far.
std::size_t SequenceLength(std::string_view bytes, std::size_t at, bool* cut) {
  unsigned lead = static_cast<unsigned char>(bytes[at]);
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // the second byte's range; overlong forms and surrogates out
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i == bytes.size()) {
      *cut = true;
      return 0;
    }
    unsigned next = static_cast<unsigned char>(bytes[at + i]);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// Appends the character of a whole UTF-8 sequence, as one or two UTF-16 units.
void AppendSequence(std::string_view sequence, std::wstring* text) {
  static constexpr unsigned kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
  unsigned code = static_cast<unsigned char>(sequence[0]) & kLeadBits[sequence.size()];
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    code = (code << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  }
  if (code < 0x10000) {
    *text += static_cast<wchar_t>(code);
    return;
  }
  code -= 0x10000;
  *text += static_cast<wchar_t>(0xD800 + (code >> 10));
  *text += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
}

// Appends bytes as the code page shows them.
void AppendInCodePage(std::string_view bytes, unsigned code_page, std::wstring* text) {
  if (bytes.empty()) return;
  int length = static_cast<int>(bytes.size());
  int size = MultiByteToWideChar(code_page, 0, bytes.data(), length, nullptr, 0);
  if (size <= 0) {
    text->append(bytes.size(), kReplacement);
    return;
  }
  std::size_t at = text->size();
  text->resize(at + static_cast<std::size_t>(size));
  MultiByteToWideChar(code_page, 0, bytes.data(), length, text->data() + at, size);
}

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

// A console window: the bytes are gathered and handed over as characters at each flush (every
// line end, and every 50 ms of counters), as a C stream's buffer would hand them over.
class WindowsConsole : private ConsoleSetUp, public TerminalConsole {
 public:
  WindowsConsole(std::FILE* stream, HANDLE out, DWORD mode, bool colour)
      : ConsoleSetUp(out, mode, colour),
        TerminalConsole(stream, colour && state.terminal_sequences),
        attributes_(colour && !state.terminal_sequences),
        code_page_(GetConsoleOutputCP()) {}
  // A sequence still held at the end is shown byte by byte in the code page.
  ~WindowsConsole() override {
    Flush();
    WriteCharacters(ConsoleCharacters(held_, code_page_, nullptr));
  }

  void Flush() override {
    WriteCharacters(ConsoleCharacters(pending_, code_page_, &held_));
    pending_.clear();
    TerminalConsole::Flush();
  }

 protected:
  void Put(std::string_view bytes) override {
    if (bytes.empty()) return;
    pending_.append(bytes);
    last_byte_ = bytes.back();
  }

  void PutEndLine() override {
    if (last_byte_ != '\r') Put("\r");
    TerminalConsole::PutEndLine();
  }

  // DOS colour numbers are the console's own foreground attributes.
  void PutColour(int colour) override {
    if (!attributes_) return TerminalConsole::PutColour(colour);
    Flush();
    WORD background = state.old_attributes & 0xF0;
    SetConsoleTextAttribute(state.out, static_cast<WORD>(background | (colour & 0x0F)));
    state.attributes_changed = true;
  }

 private:
  void WriteCharacters(const std::wstring& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      DWORD written = 0;
      DWORD size = static_cast<DWORD>(text.size() - done);
      if (!WriteConsoleW(state.out, text.data() + done, size, &written, nullptr) || written == 0) {
        NoteWriteFailure(EIO);
        return;
      }
      done += written;
    }
  }

  bool attributes_;
  UINT code_page_;
  std::string pending_;  // written since the last flush
  std::string held_;     // the start of a UTF-8 sequence that the last flush ended inside of
  char last_byte_ = '\n';
};

// Standard output as a plain stream: its lines end with CR LF once, as the stream is binary.
class CrLfConsole : public PlainConsole {
 public:
  explicit CrLfConsole(std::FILE* stream) : PlainConsole(stream) {}

 protected:
  void PutEndLine() override {
    if (row_text_.empty() || row_text_.back() != '\r') row_text_ += '\r';
    PlainConsole::PutEndLine();
  }
  bool PutWholeLine(std::string_view text) override {
    if (!row_text_.empty()) return false;
    EmitWholeLine(text, text.ends_with('\r') ? "\n" : "\r\n");
    return true;
  }
};

// Standard output is written in binary mode: the console itself ends its lines.
void UseBinaryStandardOutput() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace

std::wstring ConsoleCharacters(std::string_view bytes, unsigned code_page, std::string* held) {
  std::string joined;
  if (held != nullptr && !held->empty()) {
    joined = *held + std::string(bytes);
    bytes = joined;
    held->clear();
  }
  std::wstring text;
  std::size_t others = 0;  // where the bytes that are no UTF-8, for the code page, begin
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    bool cut = false;
    std::size_t length = SequenceLength(bytes, at, &cut);
    if (length == 0 && !(cut && held != nullptr)) {
      ++at;
      continue;
    }
    AppendInCodePage(bytes.substr(others, at - others), code_page, &text);
    if (length == 0) {  // cut: kept for the next bytes
      held->assign(bytes.substr(at));
      return text;
    }
    AppendSequence(bytes.substr(at, length), &text);
    at += length;
    others = at;
  }
  AppendInCodePage(bytes.substr(others), code_page, &text);
  return text;
}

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

std::int64_t CoarseMilliseconds() { return static_cast<std::int64_t>(GetTickCount64()); }

int HostDescriptor(std::FILE* stream) { return _fileno(stream); }

std::unique_ptr<Console> NewHostConsole() {
  UseBinaryStandardOutput();
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out == INVALID_HANDLE_VALUE || out == nullptr || !GetConsoleMode(out, &mode)) {
    return std::make_unique<CrLfConsole>(stdout);
  }
  const char* term = std::getenv("TERM");
  bool colour = ColourAllowed(std::getenv("NO_COLOR"), term != nullptr ? term : kConsoleWindow);
  // Ctrl-C must not leave the console in the programs' colour.
  if (colour) RestoreColourOnInterrupt(_fileno(stdout));
  InstallInterruptCleanup();
  return std::make_unique<WindowsConsole>(stdout, out, mode, colour);
}

std::unique_ptr<Console> NewPlainHostConsole(HostStream stream) {
  if (stream == HostStream::kError) return std::make_unique<PlainConsole>(stderr);
  UseBinaryStandardOutput();
  return std::make_unique<CrLfConsole>(stdout);
}

std::unique_ptr<Console> NewQuietHostConsole() { return std::make_unique<QuietConsole>(stderr); }

}  // namespace platform
