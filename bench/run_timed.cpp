// Runs one command and tells how long it took and how much memory it used at its peak.
//
//   run_timed DIRECTORY STDOUT_FILE COMMAND [ARGUMENT...]
//
// The command runs in DIRECTORY with its standard output (and error) going to STDOUT_FILE. One
// line is printed: the wall time in microseconds from just before the fork to the end of the
// wait, the child's peak resident set in KiB (getrusage through wait4) and its exit status. The
// exit status of run_timed is the command's.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

long long NowMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

[[noreturn]] void ChildFails(const char* what, const char* name) {
  std::fprintf(stderr, "run_timed: %s %s: %s\n", what, name, std::strerror(errno));
  _exit(127);
}

void RunChild(char** argv) {
  if (chdir(argv[1]) != 0) ChildFails("cannot enter", argv[1]);
  int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) ChildFails("cannot create", argv[2]);
  if (dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) ChildFails("cannot use", argv[2]);
  execvp(argv[3], argv + 3);
  ChildFails("cannot run", argv[3]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: run_timed DIRECTORY STDOUT_FILE COMMAND [ARGUMENT...]\n");
    return 2;
  }
  long long start = NowMicroseconds();
  pid_t child = fork();
  if (child < 0) {
    std::perror("run_timed: fork");
    return 127;
  }
  if (child == 0) RunChild(argv);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("run_timed: wait4");
      return 127;
    }
  }
  long long elapsed = NowMicroseconds() - start;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%lld %ld %d\n", elapsed, usage.ru_maxrss, code);
  return code;
}
