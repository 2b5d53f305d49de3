// The compile run: from the raw echo list to the key file, the description file and the report.
//
// The stages print their console lines in a fixed order: reading (inside the sort), sorting,
// balancing, loading the key file and the descriptions into the tag search tree, stamping the key
// file and the description file with the raw list's date, storage estimate, efficiency rating,
// report, clearing the tree. The run holds the current directory's lock throughout, writes its
// three outputs under temporary names and renames them into place only when every stage succeeded,
// so a failed run leaves older outputs as they were and no temporary behind. The tree is loaded
// from the tags the run kept while it wrote the key file and the description file, which are
// therefore not read back.
#ifndef PLOVER_COMPILE_RUN_H_
#define PLOVER_COMPILE_RUN_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/exit_status.h"
#include "platform/file_system.h"
#include "platform/status.h"
#include "toolkit/sort_engine.h"

namespace plover {

struct CompileSettings {
  std::string raw_file_name;  // upper case, as the console and the report show it
  std::string raw_file_path;  // as typed, for the host to resolve
  std::string short_name;     // upper case, as long as typed
  std::int32_t sort_memory = toolkit::kSortMemory;  // the sort engine's memory figure
};

// Runs one compile and prints its lines, a failure's included; returns the exit status.
platform::ExitStatus CompileRun(const CompileSettings& settings, platform::Console& console,
                                platform::FileSystem& fs, platform::Clock& clock);

}  // namespace plover

#endif  // PLOVER_COMPILE_RUN_H_
