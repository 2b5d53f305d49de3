// plover: the echo-list compiler on the host's console, files and clock.
#include <memory>

#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "plover/plover.h"

int main(int argc, char** argv) {
  std::unique_ptr<platform::Console> console = platform::NewHostConsole();
  std::unique_ptr<platform::FileSystem> fs = platform::NewHostFileSystem();
  std::unique_ptr<platform::Clock> clock = platform::NewHostClock();
  int status = plover::PloverMain(platform::Arguments(argc, argv), *console, *fs, *clock);
  console->Flush();
  return status;
}
