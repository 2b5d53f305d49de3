// Whole-program test support: the built programs run as child processes of the test.
//
// A child runs in a directory of the test's choosing with its standard output and error going to a
// file of its own (so a test can start several children at once without reading pipes), standard
// input from the null device, and a time limit after which it is killed. Child owns the process:
// its destructor kills and reaps a child that is still running. POSIX starts it with fork and exec
// (posix_child.cpp), Windows with CreateProcessW (win_child.cpp), where the output's CR LF line
// ends are read as "\n" and the process id stands for the pid.
#ifndef TESTS_CHILD_H_
#define TESTS_CHILD_H_

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "test_support/platform/temp_dir.h"

namespace program_testing {

// The built programs.
std::string PloverBinary();
std::string KestrelBinary();

struct ChildResult {
  bool exited = false;     // ended by exit(); else by a signal or killed at the time limit
  int exit_status = -1;    // when exited
  int signal = 0;          // the signal that ended it, when not exited
  bool timed_out = false;  // killed at the time limit
  double seconds = 0;      // from start to end
  std::string output;      // standard output, and standard error unless it is kept apart
  std::string bytes;       // the same as written, with the host's line ends
  std::vector<std::string> lines;  // the output cut at "\n"
  std::string error;       // standard error, when it is kept apart
};

class Child {
 public:
  Child() = default;
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Where the child's standard output goes: to the output file, into a pipe whose reader has gone
  // (standard error still goes to the file), to the output file with standard error kept apart,
  // or to /dev/full, where every write fails as on a full disk (standard error kept apart).
  enum class Output { kFile, kGoneReader, kErrorApart, kFullDevice };

  // Starts `program` with `args` (without the program name) in `directory`; false, with a test
  // failure, when it could not be started.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::string& directory, double time_limit_seconds = 60,
             Output output = Output::kFile);
  // Waits for the child to end (killing it at the time limit) and returns what it did.
  // `meanwhile`, when given, is called every few milliseconds while the child runs.
  ChildResult Wait(const std::function<void()>& meanwhile = {});
  // True while the child has not ended.
  bool running();
  // True once the child has run longer than its time limit.
  bool PastTimeLimit() const;
  // The child's process, for a test that sends it a signal; -1 before Start.
  pid_t pid() const { return pid_; }

 private:
  // Reaps the child if it has ended; true once it has.
  bool Reaped();

  testing_support::TempDir output_dir_;
  pid_t pid_ = -1;
  void* process_ = nullptr;  // Windows: the process's handle, closed once it is reaped
  double started_ = 0;
  double time_limit_ = 0;
  bool ended_ = false;
  int status_ = 0;  // the child's status once ended_: waitpid's, or the exit code on Windows
  bool error_apart_ = false;  // standard error has a file of its own
  bool stdout_kept_ = true;   // standard output went to the output file
};

// Starts the program, waits for it and returns what it did.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& directory, double time_limit_seconds = 60,
                     Child::Output output = Child::Output::kFile);

// The "Finished sucessfully" line, an "ERROR - " line, the sort report's last line or the syntax
// line: the lines a run may end with.
bool IsClearLastLine(const std::string& line);

}  // namespace program_testing

#endif  // TESTS_CHILD_H_
