// Whole-program test support on Windows: the child is started with CreateProcessW, its standard
// output and error going to one inheritable file handle, and reaped through its process handle.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/win_host.h"
#include "test_support/runs/fault_sweep.h"
#include "tests/child.h"

namespace program_testing {
namespace {

// Start creates both files in output_dir_, apart from the child's working directory, and Wait
// reads them back, so the captured text adds no entries to the directory under test.
constexpr char kOutputName[] = "output.txt";
constexpr char kErrorName[] = "error.txt";

// A steady clock keeps the time limit and the measured seconds right when the system's time is
// changed during a run.
double Now() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

// One argument as the C runtime's command-line reading gives it back: quoted when it holds a
// blank, a tab or a quote, or is empty; a quote, and the backslashes before it, escaped.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  // A run of backslashes is held back until the next character shows whether it must be escaped.
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes 1 * 2 + 1 = 3 backslashes and then the quote; before
    // any other character the run is written unchanged.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows, so a trailing run is doubled; otherwise its last backslash would
  // escape that quote.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

platform::UniqueHandle InheritableHandle(const std::wstring& path, DWORD access, DWORD creation) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return platform::UniqueHandle(CreateFileW(path.c_str(), access,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                            creation, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The output with the host's CR LF line ends read as "\n".
std::string WithoutCarriageReturns(const std::string& output) {
  std::string text;
  for (std::size_t i = 0; i < output.size(); ++i) {
    // Only a CR directly before LF is dropped: "a\r\r\n" becomes "a\r\n", and a lone CR stays.
    if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n') continue;
    text += output[i];
  }
  return text;
}

}  // namespace

// Reaped closes the handle of a child that has ended. A running one is killed and waited for, so
// that it no longer holds its output files open when the members are destroyed.
Child::~Child() {
  if (process_ == nullptr || Reaped()) return;
  TerminateProcess(process_, 1);
  WaitForSingleObject(process_, INFINITE);
  CloseHandle(process_);
}

bool Child::Start(const std::string& program, const std::vector<std::string>& args,
                  const std::string& directory, double time_limit_seconds, Output where) {
  if (where == Output::kFullDevice) {
    ADD_FAILURE() << "Windows has no device that fails every write as a full disk";
    return false;
  }
  error_apart_ = where == Output::kErrorApart;
  stdout_kept_ = true;
  started_ = Now();
  time_limit_ = time_limit_seconds;
  ended_ = false;
  status_ = 0;
  std::wstring command = Quoted(platform::Widen(program));
  for (const std::string& arg : args) command += L" " + Quoted(platform::Widen(arg));
  // Opened for a gone reader too: standard error still goes there, and Wait reads the file in
  // every mode.
  platform::UniqueHandle out = InheritableHandle(platform::Widen(output_dir_.Path(kOutputName)),
                                                 GENERIC_WRITE, CREATE_ALWAYS);
  platform::UniqueHandle in = InheritableHandle(L"NUL", GENERIC_READ, OPEN_EXISTING);
  platform::UniqueHandle err;
  if (error_apart_) {
    err = InheritableHandle(platform::Widen(output_dir_.Path(kErrorName)), GENERIC_WRITE,
                            CREATE_ALWAYS);
  }
  platform::UniqueHandle pipe_read, pipe_write;
  if (where == Output::kGoneReader) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_end, write_end;
    if (CreatePipe(&read_end, &write_end, &inherit, 0)) {
      pipe_read = platform::UniqueHandle(read_end);
      pipe_write = platform::UniqueHandle(write_end);
    }
    // Closed before CreateProcessW, since both ends are inheritable: a child that inherited the
    // read end would itself keep the pipe's reader alive.
    pipe_read = platform::UniqueHandle();  // the reader is gone before the child writes
  }
  if (!out.valid() || !in.valid() || (where == Output::kGoneReader && !pipe_write.valid()) ||
      (error_apart_ && !err.valid())) {
    ADD_FAILURE() << "cannot set up the child's standard files: " << GetLastError();
    return false;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = where == Output::kGoneReader ? pipe_write.get() : out.get();
  // Sharing one handle means sharing one file position, so the two streams follow each other in
  // the file instead of overwriting.
  startup.hStdError = error_apart_ ? err.get() : out.get();
  PROCESS_INFORMATION info{};
  std::wstring wide_directory = platform::Widen(directory);
  // With no application name, the program is taken from the first quoted word of the command. The
  // buffer must be writable, because CreateProcessW may change it.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      wide_directory.c_str(), &startup, &info)) {
    ADD_FAILURE() << "CreateProcessW failed for " << program << ": " << GetLastError();
    return false;
  }
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  pid_ = static_cast<pid_t>(info.dwProcessId);
  return true;
}

// Polls without blocking. The first call that finds the child ended saves its status and gives up
// the handle; later calls just return ended_.
bool Child::Reaped() {
  if (ended_ || process_ == nullptr) return ended_;
  if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) return false;
  // Read only after the wait succeeds; a running process would give STILL_ACTIVE (259) as its
  // code.
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  status_ = static_cast<int>(code);
  CloseHandle(process_);
  process_ = nullptr;
  ended_ = true;
  return true;
}

// This may reap the child, but status_ and pid_ remain, so a later Wait still reports the result.
bool Child::running() { return process_ != nullptr && !Reaped(); }

bool Child::PastTimeLimit() const { return Now() - started_ > time_limit_; }

// The limit counts from Start and is checked between calls of meanwhile, so a slow callback can
// overrun it. Resetting pid_ makes a second Wait return an empty result.
ChildResult Child::Wait(const std::function<void()>& meanwhile) {
  ChildResult result;
  if (pid_ <= 0) return result;
  while (!Reaped()) {
    if (PastTimeLimit()) {
      result.timed_out = true;
      TerminateProcess(process_, 1);
      // TerminateProcess only starts the ending; the wait makes sure the child writes nothing more
      // before its output is read.
      WaitForSingleObject(process_, INFINITE);
      CloseHandle(process_);
      process_ = nullptr;
      ended_ = true;
      break;
    }
    if (meanwhile) meanwhile();
    Pause();
  }
  pid_ = -1;
  result.seconds = Now() - started_;
  result.exited = !result.timed_out;
  if (result.exited) result.exit_status = status_;
  result.bytes = output_dir_.ReadFile(kOutputName);
  result.output = WithoutCarriageReturns(result.bytes);
  result.lines = testing_support::ConsoleLines(result.output);
  if (error_apart_) result.error = WithoutCarriageReturns(output_dir_.ReadFile(kErrorName));
  return result;
}

}  // namespace program_testing
