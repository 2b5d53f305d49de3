// The areas-file indexer's start: banner, command line "INDEX {Mail Processor} {Areas file name}"
// and dispatch to the index run, or to the show run for "SHOW ..." (no banner); and what the
// program tells of itself to its options.
#ifndef KESTREL_KESTREL_H_
#define KESTREL_KESTREL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "toolkit/program_options.h"
#include "toolkit/sort_engine.h"

namespace kestrel {

// Runs the program on its arguments (without the program name, the options of SHOW as ReadOptions
// hands them on) and returns the exit status: success, failure of the run, or usage when the
// syntax line was printed. `sort_memory` is the sort engine's memory figure; tests pass small
// figures to make the sort page through its work file.
int KestrelMain(const std::vector<std::string>& args, platform::Console& console,
                platform::FileSystem& fs, platform::Clock& clock,
                std::int32_t sort_memory = toolkit::kSortMemory);

// The indexer's name, version, help lines and run, for RunProgram.
const toolkit::ProgramFace& KestrelFace();

}  // namespace kestrel

#endif  // KESTREL_KESTREL_H_
