// The index run: from an areas file and the installed line parser to the key file of its echo
// tags, beside the areas file.
//
// Stages, each announced on the console: extract every area line's tag into the tag work file
// KESTREL.WRK, sort the tags (the sort's output goes to BALANCE.WRK), write the key file median-
// first, load it into the tag search tree and print the tree's efficiency rating. The run holds the
// lock on the current directory, whose work files it uses, from before it touches any file to its
// end. The key file is written under a temporary name and put in place only by a run that
// succeeds, so a failure leaves an older key file as it was. A fidoconfig (HUSKY) is read with the
// files it includes and has no header line; every other areas file is read on its own, with the
// installed line parser, and its first line is never an area. The tag work file and the key file
// are written in full but not read back: the sort and the tree take the tags the run kept while it
// wrote them.
#ifndef KESTREL_INDEX_RUN_H_
#define KESTREL_INDEX_RUN_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "kestrel/parsers/line_parser.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "toolkit/sort_engine.h"

namespace kestrel {

inline constexpr const char* kTagWorkFileName = "KESTREL.WRK";

struct IndexJob {
  std::string_view areas_file_name;  // upper case, as the console shows it
  std::string_view areas_file_path;  // as typed, for the host to resolve
  LineParser line_parser;
  std::int32_t sort_memory = toolkit::kSortMemory;  // the sort engine's memory figure
  bool fidoconfig = false;              // HUSKY: the fidoconfig preprocessor reads the file
  std::string_view areas_file_source = {};  // printed after the name on the Indexing line
  platform::EnvironmentLookup environment = platform::HostEnvironmentVariable;
};

// The key file beside the areas file: its directory as typed, its base name (first 8 characters,
// up to the first ".") in upper case, then ".KEY". "C:\FD\AREAS.BBS" gives "C:\FD\AREAS.KEY",
// "/etc/ftn/squish.cfg" gives "/etc/ftn/SQUISH.KEY".
std::string KeyFileName(std::string_view areas_file_name);

// Runs the index; true when it ended with "Finished sucessfully". Every failure has printed its
// line(s) when this returns false.
bool IndexRun(const IndexJob& job, platform::Console& console, platform::FileSystem& fs);

}  // namespace kestrel

#endif  // KESTREL_INDEX_RUN_H_
