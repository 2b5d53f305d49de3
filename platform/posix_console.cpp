// The host consoles: standard output as a terminal or as a plain stream, standard error for the
// quiet run and for the texts that are not a run's own.
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/quiet_console.h"

namespace platform {
namespace {

// A reader of the console that goes away (a pipe into "head", a log collector that dies) must not
// kill a run halfway, with its temporaries and work files left behind: console writes then fail
// quietly and the run ends as it would have.
void SurviveGoneReaders() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace

bool ReaderHasGone(int error_number) { return error_number == EPIPE; }

int HostDescriptor(std::FILE* stream) { return fileno(stream); }

std::int64_t CoarseMilliseconds() {
#if defined(CLOCK_MONOTONIC_COARSE)
  constexpr clockid_t kClock = CLOCK_MONOTONIC_COARSE;
#else
  constexpr clockid_t kClock = CLOCK_MONOTONIC;
#endif
  struct timespec now {};
  clock_gettime(kClock, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

std::unique_ptr<Console> NewHostConsole() {
  SurviveGoneReaders();
  if (isatty(fileno(stdout)) == 1) {
    bool colour = ColourAllowed(std::getenv("NO_COLOR"), std::getenv("TERM"));
    // Ctrl-C must not leave the terminal in the programs' colour.
    if (colour) RestoreColourOnInterrupt(fileno(stdout));
    InstallInterruptCleanup();
    return std::make_unique<TerminalConsole>(stdout, colour);
  }
  return std::make_unique<PlainConsole>(stdout);
}

std::unique_ptr<Console> NewPlainHostConsole(HostStream stream) {
  SurviveGoneReaders();
  return std::make_unique<PlainConsole>(stream == HostStream::kError ? stderr : stdout);
}

std::unique_ptr<Console> NewQuietHostConsole() {
  SurviveGoneReaders();
  return std::make_unique<QuietConsole>(stderr);
}

}  // namespace platform
