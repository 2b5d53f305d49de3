// The host console: standard output, as a terminal or as a plain stream.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/posix_interrupt.h"

namespace platform {

std::unique_ptr<Console> NewHostConsole() {
  // A reader of standard output that goes away (a pipe into "head", a log collector that dies)
  // must not kill a run halfway, with its temporaries and work files left behind: console writes
  // then fail quietly and the run ends as it would have.
  std::signal(SIGPIPE, SIG_IGN);
  if (isatty(fileno(stdout)) == 1) {
    bool colour = ColourAllowed(std::getenv("NO_COLOR"));
    // Ctrl-C must not leave the terminal in the programs' colour.
    if (colour) RestoreColourOnInterrupt(fileno(stdout));
    InstallInterruptCleanup();
    return std::make_unique<TerminalConsole>(stdout, colour);
  }
  return std::make_unique<PlainConsole>(stdout);
}

}  // namespace platform
