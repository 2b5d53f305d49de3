// The show command's line: "SHOW {Mail Processor} {Areas file name} [{tag}...]" with its options
// --node ADDRESS, --zone N and --json, which may stand anywhere. The processor is named as for
// INDEX (processors.h), through the same lookup, and "SHOW PROCESSOR" alone reads the file that
// the processor's row gives when the command line names none.
#ifndef KESTREL_SHOW_COMMAND_H_
#define KESTREL_SHOW_COMMAND_H_

#include <string>
#include <string_view>
#include <vector>

#include "kestrel/show_run.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/host_conventions.h"
#include "toolkit/program_options.h"

namespace kestrel {

// The options of SHOW, which ReadOptions reads: --node ADDRESS, --zone N and --json.
inline constexpr toolkit::ProgramOption kShowOptions[] = {
    {'n', "node"}, {'z', "zone"}, {'j', "json", false}};

inline constexpr std::string_view kShowSyntax =
    "Syntax: KESTREL SHOW {Mail Processor} {Areas file name} [{tag}...] [--node {address}] "
    "[--zone {zone}] [--json]";

// True when the first argument is the command word SHOW, in any letter case.
bool IsShowCommand(const std::vector<std::string>& args);
// True when one of SHOW's options was given.
bool HasShowOption(const toolkit::CommandLine& line);

// Reads the show command line, its options (kShowOptions) read. A wrong one prints what is wrong
// ("ERR - Invalid Mail Processor" and the valid processors, an address or zone that is none,
// INDEX's -o, a default file that the host has not) and the syntax line as failure lines, and
// returns false. `environment` and `host` are what a row's default-file rule reads.
bool ReadShowCommandLine(const toolkit::CommandLine& line, platform::Console& console,
                         const platform::EnvironmentLookup& environment, ShowSettings* settings,
                         const platform::HostConventions& host = platform::ThisHost());

}  // namespace kestrel

#endif  // KESTREL_SHOW_COMMAND_H_
