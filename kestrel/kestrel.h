// The areas-file indexer's start: banner, command line "INDEX {Mail Processor} {Areas file name}"
// and dispatch to the index run.
#ifndef KESTREL_KESTREL_H_
#define KESTREL_KESTREL_H_

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"

// Runs the program on its arguments (without the program name) and returns the exit status:
// success, failure of the run, or usage when the syntax line was printed.
int KestrelMain(const std::vector<std::string>& args, platform::Console& console,
                platform::FileSystem& fs, platform::Clock& clock);

#endif  // KESTREL_KESTREL_H_
