// The host console: standard output, as a terminal or as a plain stream.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"

namespace platform {

std::unique_ptr<Console> NewHostConsole() {
  if (isatty(fileno(stdout)) == 1) {
    return std::make_unique<TerminalConsole>(stdout, ColourAllowed(std::getenv("NO_COLOR")));
  }
  return std::make_unique<PlainConsole>(stdout);
}

}  // namespace platform
