// The reader's commands: "LOOKUP {short name} {tag}..." and "LIST {short name}", over the key file
// and the description file that a compile wrote (or a key file that kestrel wrote, which has no
// description file).
//
// Both map the files and check them first (CompiledList), so a damaged file gives one "ERROR - "
// line that names it and no partial answer; a FIFO or a device in a file's place is refused at
// once, never waited for. Neither takes the directory lock: they use
// no work file, and any number of them may read one compile at once. LIST writes to the console,
// or to an output file that is written under a temporary name and renamed into place only when the
// whole list is written.
#ifndef PLOVER_READER_RUN_H_
#define PLOVER_READER_RUN_H_

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/exit_status.h"
#include "platform/file_system.h"

namespace plover {

struct LookupSettings {
  std::string short_name;         // upper case, as long as typed
  std::vector<std::string> tags;  // upper case, at most 75 characters each
};

struct ListSettings {
  std::string short_name;   // upper case, as long as typed
  std::string output_name;  // the file to write the list to; empty for the console
};

// Prints one line per description of each tag ("TAG description"), the tag alone when it has no
// description, or "TAG not found". Returns the exit status: success when every tag was found,
// failure when one was not or a file is missing or damaged.
platform::ExitStatus LookupRun(const LookupSettings& settings, platform::Console& console,
                               platform::FileSystem& fs);

// Writes the compiled list back as a raw echo list: every line of the key file once, in tag
// order, "TAG description" or the tag alone, each line ended by CR LF. Returns the exit status.
platform::ExitStatus ListRun(const ListSettings& settings, platform::Console& console,
                             platform::FileSystem& fs);

}  // namespace plover

#endif  // PLOVER_READER_RUN_H_
