// The options of both programs, in the GNU style, and the start of a program on the host with them.
//
// -h/--help, -V/--version and -q/--quiet may stand anywhere on the command line, before or after
// the command word. A long option may be cut to any start of its name (--vers), short ones may be
// joined (-qV), "--" ends the options and a lone "-" is an argument. The arguments that are not
// options reach the program's own command-line reader as typed and in their order, so a command
// line without options runs, and prints, exactly as it always did. A program may have options of
// its own, with a value (plover's -o FILE) or without (kestrel's --json): they reach its reader
// too, among the arguments.
#ifndef TOOLKIT_PROGRAM_OPTIONS_H_
#define TOOLKIT_PROGRAM_OPTIONS_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/quiet_console.h"

namespace toolkit {

// An option of a program's own. One that takes a value, however it is typed ("-o FILE", "-oFILE",
// "--output FILE", "--output=FILE", the long name cut to a start of it, or the letter last of
// joined ones: "-qo FILE"), reaches the program as the two arguments "-o" and "FILE", in its place
// among the others; one that takes none ("-j", "--json", or its letter joined to others: "-qj")
// as the one argument "-j".
struct ProgramOption {
  char letter;
  std::string_view word;
  bool takes_value = true;
};

struct ProgramOptions {
  bool help = false;
  bool version = false;
  bool quiet = false;
  std::string problem;            // the first wrong option, as "unknown option -x"; else empty
  std::vector<std::string> args;  // the arguments that are not options, in their order
};

ProgramOptions ReadOptions(const std::vector<std::string>& args,
                           std::span<const ProgramOption> own_options = {});

// What a program tells of itself, and its run on the arguments that are not options.
struct ProgramFace {
  std::string_view name;          // "plover", as the user types it
  std::string_view version;       // "2.10 Gamma-1"
  // The command lines after the options: "compile RAW-FILE-NAME SHORT-NAME", one for each command.
  std::span<const std::string_view> command_lines;
  void (*print_about)(platform::Console& console);  // the help's lines on the command
  int (*run)(const std::vector<std::string>& args, platform::Console& console,
             platform::FileSystem& fs, platform::Clock& clock, std::int32_t sort_memory);
  std::span<const ProgramOption> own_options;  // the program's own options
};

// The help: the usage lines, the program's own lines, the options, the exit statuses and the
// manual page to read.
void PrintHelp(const ProgramFace& face, platform::Console& console);
// "plover 2.10 Gamma-1"
std::string VersionLine(const ProgramFace& face);

// The line for a command word that is not the program's: "ERR - Unknown command IDX: the command
// word is INDEX". `word` is shown as the program sees it, upper-cased.
std::string UnknownCommandLine(std::string_view word, std::string_view command);

// The texts that the first line of a failure begins with: an error line of a run ("ERROR - "),
// of the command line ("ERR - "), the syntax line, and the sort's report, which may follow a stage
// line's text on its row.
std::vector<platform::FailureStart> FailureStarts();

// Runs the program on the host: the help or the version line on standard output (status 0), a
// wrong option as one line on standard error (status 2), else the run itself on the host console,
// or with -q on the quiet console over standard error. When the console could not be written (a
// full disk), one line on standard error says so and a run that succeeded ends with status 1.
int RunProgram(const ProgramFace& face, const std::vector<std::string>& args,
               platform::FileSystem& fs, platform::Clock& clock);

}  // namespace toolkit

#endif  // TOOLKIT_PROGRAM_OPTIONS_H_
