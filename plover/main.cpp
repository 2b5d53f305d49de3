// plover: the echo-list compiler on the host's console, files and clock.
#include <memory>

#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/file_system.h"
#include "plover/plover.h"
#include "toolkit/program_options.h"

int main(int argc, char** argv) {
  std::unique_ptr<platform::FileSystem> fs = platform::NewHostFileSystem();
  std::unique_ptr<platform::Clock> clock = platform::NewHostClock();
  return toolkit::RunProgram(plover::PloverFace(), platform::Arguments(argc, argv), *fs, *clock);
}
