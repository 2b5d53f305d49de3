// The echo-list compiler's start: the command line and dispatch, and what the program tells of
// itself to its options. "COMPILE {raw file name} {short name}" prints the banner and runs the
// compile; the reader's commands "LOOKUP {short name} {tag}..." and "LIST {short name}" print no
// banner, only their answer.
#ifndef PLOVER_PLOVER_H_
#define PLOVER_PLOVER_H_

#include <cstdint>
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "toolkit/program_options.h"
#include "toolkit/sort_engine.h"

namespace plover {

// Runs the program on its command line, its options read (toolkit::ReadOptions), and returns the
// exit status: success, failure of the run, or usage when the syntax line was printed.
// `sort_memory` is the sort engine's memory figure; tests pass small figures to make the sort
// page through its work file.
int PloverMain(const toolkit::CommandLine& line, platform::Console& console,
               platform::FileSystem& fs, platform::Clock& clock,
               std::int32_t sort_memory = toolkit::kSortMemory);

// The compiler's name, banner, help lines, options and run, for RunProgram.
const toolkit::ProgramFace& PloverFace();

}  // namespace plover

#endif  // PLOVER_PLOVER_H_
