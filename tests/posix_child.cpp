// Whole-program test support on POSIX: the child is started with fork and exec.
#include "tests/child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "test_support/runs/fault_sweep.h"

namespace program_testing {
namespace {

constexpr char kOutputName[] = "output.txt";
constexpr char kErrorName[] = "error.txt";

// Seconds on the monotonic clock, so that setting the system's date cannot stretch or cut a time
// limit.
double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void Pause() {
  timespec step{0, 2 * 1000 * 1000};
  nanosleep(&step, nullptr);
}

// In the forked child: set up the directory and the standard files, then become the program.
[[noreturn]] void Become(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory, const std::string& output,
                         const std::string& error, Child::Output where) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  bool apart = where == Child::Output::kErrorApart || where == Child::Output::kFullDevice;
  // Writes to /dev/full fail with ENOSPC; standard error then has its own file, so the messages
  // about it can still be read.
  const char* out_name = where == Child::Output::kFullDevice ? "/dev/full" : output.c_str();
  int out = open(out_name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Sharing one descriptor gives both streams one file offset, so their writes follow each other
  // instead of overwriting.
  int err = apart ? open(error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : out;
  int in = open("/dev/null", O_RDONLY);
  // The files are opened before chdir, so a relative output path still counts from the parent's
  // directory, while a relative program path counts from the new one. _exit skips the exit
  // handlers and stdio buffers copied from the test process.
  if (out < 0 || err < 0 || in < 0 || chdir(directory.c_str()) != 0) _exit(127);
  if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
  int pipe_ends[2];
  if (where == Child::Output::kGoneReader) {
    if (pipe(pipe_ends) != 0 || dup2(pipe_ends[1], 1) < 0) _exit(127);
    // With the last reading end closed, writes to standard output raise SIGPIPE or fail with
    // EPIPE. Standard error was duplicated earlier and still goes to the output file.
    close(pipe_ends[0]);
  }
  execv(program.c_str(), argv.data());
  _exit(127);
}

}  // namespace

Child::~Child() {
  // A child already reaped must not be signalled, since its number may belong to another process
  // by now.
  if (pid_ <= 0 || Reaped()) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

bool Child::Start(const std::string& program, const std::vector<std::string>& args,
                  const std::string& directory, double time_limit_seconds, Output where) {
  std::string output = output_dir_.Path(kOutputName);
  std::string error = output_dir_.Path(kErrorName);
  error_apart_ = where == Output::kErrorApart || where == Output::kFullDevice;
  stdout_kept_ = where != Output::kFullDevice;
  started_ = Now();
  time_limit_ = time_limit_seconds;
  ended_ = false;
  status_ = 0;
  pid_ = fork();
  if (pid_ == 0) Become(program, args, directory, output, error, where);
  if (pid_ < 0) ADD_FAILURE() << "fork failed: " << errno;
  return pid_ > 0;
}

// Collects the exit status at most once, without blocking: waitpid gives 0 while the child runs.
// An error also counts as ended, so that loops waiting on this stop.
bool Child::Reaped() {
  if (ended_ || pid_ <= 0) return ended_;
  pid_t done;
  do {
    done = waitpid(pid_, &status_, WNOHANG);
  } while (done < 0 && errno == EINTR);
  ended_ = done == pid_ || done < 0;
  return ended_;
}

bool Child::running() { return pid_ > 0 && !Reaped(); }

bool Child::PastTimeLimit() const { return Now() - started_ > time_limit_; }

// Polls until the child ends or its time limit passes, calling `meanwhile` between polls; a child
// that never started gives a default result.
ChildResult Child::Wait(const std::function<void()>& meanwhile) {
  ChildResult result;
  if (pid_ <= 0) return result;
  while (!Reaped()) {
    if (PastTimeLimit()) {
      result.timed_out = true;
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      break;
    }
    if (meanwhile) meanwhile();
    Pause();
  }
  // Keeps the destructor and a second Wait from touching a process number that is no longer ours.
  pid_ = -1;
  result.seconds = Now() - started_;
  // A run killed at the limit has exited false, and its signal is normally SIGKILL.
  result.exited = !result.timed_out && WIFEXITED(status_);
  if (result.exited) result.exit_status = WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) result.signal = WTERMSIG(status_);
  if (stdout_kept_) result.output = output_dir_.ReadFile(kOutputName);
  result.bytes = result.output;
  result.lines = testing_support::ConsoleLines(result.output);
  if (error_apart_) result.error = output_dir_.ReadFile(kErrorName);
  return result;
}

}  // namespace program_testing
