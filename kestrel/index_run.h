// The index run: from an areas file and the processor named for it to the key file of its echo
// tags, beside the areas file or where the command line puts it.
//
// Stages, each announced on the console: extract the tag of every area that the processor's area
// source finds into the tag work file KESTREL.WRK, sort the tags (the sort's output goes to
// BALANCE.WRK), write the key file median-first, load it into the tag search tree and print the
// tree's efficiency rating. The run holds the lock on the current directory, whose work files it
// uses, from before it touches any file to its end. The key file is written under a temporary name
// and put in place only by a run that succeeds, so a failure leaves an older key file as it was.
// The source parses each area up to its tag, the only field the run takes; a file that the source
// opens besides the areas file (an include) must be none of the files the run writes. The tag work
// file and the key file are written in full but not read back: the sort and the tree take the
// tags the run kept while it wrote them.
#ifndef KESTREL_INDEX_RUN_H_
#define KESTREL_INDEX_RUN_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "kestrel/processors.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/exit_status.h"
#include "platform/file_system.h"
#include "toolkit/sort_engine.h"

namespace kestrel {

inline constexpr const char* kTagWorkFileName = "KESTREL.WRK";

struct IndexJob {
  std::string_view areas_file_name;  // upper case, as the console shows it
  std::string_view areas_file_path;  // as typed, for the host to resolve
  NamedProcessor processor;           // valid: its source reads the areas file
  std::int32_t sort_memory = toolkit::kSortMemory;  // the sort engine's memory figure
  std::string_view areas_file_source = {};  // printed after the name on the Indexing line
  platform::EnvironmentLookup environment = platform::HostEnvironmentVariable;  // for the source
  // The key file as typed (-o FILE), relative to the current directory; empty: KeyFileName's,
  // beside the areas file.
  std::string_view key_file_path = {};
};

// The key file beside the areas file: its directory as typed, then its name up to its last "."
// that is not the name's first character, in upper case and never cut, then ".KEY", so that two
// areas files of other base names never share a key file. "C:\FD\AREAS.BBS" gives
// "C:\FD\AREAS.KEY", "/etc/ftn/squish.cfg" "/etc/ftn/SQUISH.KEY", "msgbase.fido.cfg"
// "MSGBASE.FIDO.KEY" and ".fidoconfig" ".FIDOCONFIG.KEY".
std::string KeyFileName(std::string_view areas_file_name);

// Runs the index and prints its lines, a failure's included; returns the exit status.
platform::ExitStatus IndexRun(const IndexJob& job, platform::Console& console,
                              platform::FileSystem& fs);

}  // namespace kestrel

#endif  // KESTREL_INDEX_RUN_H_
