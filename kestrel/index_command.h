// The indexer's command line "INDEX {Mail Processor} {Areas file name}": the processor it names
// (processors.h) and the areas file, or, for a processor whose row says so, the file read when the
// command line names none; and the key file that the option -o names.
#ifndef KESTREL_INDEX_COMMAND_H_
#define KESTREL_INDEX_COMMAND_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/processors.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/host_conventions.h"

namespace kestrel {

enum class KestrelCommand : std::uint8_t { kNone, kIndex };

// What the command line sets for the run.
struct RunSettings {
  KestrelCommand command = KestrelCommand::kNone;
  NamedProcessor processor;     // valid when the command is index
  std::string areas_file_name;  // upper case, whole, for the console
  std::string areas_file_path;  // as typed, for the host to resolve
  // For a file the command line left out: where its name came from, said on the Indexing line.
  std::string_view areas_file_source;
  std::string key_file_path;  // as typed after -o; empty for the key file beside the areas file
};

// Reads the arguments (after the program name). A first argument that is not the command word
// "INDEX" (any letter case) prints the failure line that says so, naming the program's command
// words. With three or more arguments and a processor (or message base) that no row has, the
// command stays none and "ERR - Invalid Mail Processor" is printed, followed by the valid
// processor arguments, as failure lines. "INDEX PROCESSOR" alone, for a processor whose row gives
// a default file, reads that file; `environment` and `host` are what the row's rule reads. Where
// the rule gives no file, its line is printed and the command stays none.
RunSettings ReadCommandLine(
    const std::vector<std::string>& args, platform::Console& console,
    const platform::EnvironmentLookup& environment = platform::HostEnvironmentVariable,
    const platform::HostConventions& host = platform::ThisHost());

// The option that names the key file: "-o FILE", "--output=FILE".
inline constexpr char kKeyFileOption = 'o';

}  // namespace kestrel

#endif  // KESTREL_INDEX_COMMAND_H_
