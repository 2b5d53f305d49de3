// The options of both programs, in the GNU style; what each program tells of itself (its banner,
// help and version line, from one ProgramFace and the project's one version); and the start of a
// program on the host with them.
//
// -h/--help, -V/--version and -q/--quiet may stand anywhere on the command line, before or after
// the command word. A long option may be cut to any start of its name (--vers), short ones may be
// joined (-qV), "--" ends the options and a lone "-" is an argument; where the host's shell is
// cmd.exe, "/?" asks for the help as -h does. The arguments that are not
// options reach the program's own command-line reader as typed and in their order, so a command
// line without options runs, and prints, exactly as it always did. A program may have options of
// its own, with a value (plover's -o FILE) or without (kestrel's --json): they are read here
// too, and reach the program apart from its arguments, so that its reader never reads an option.
#ifndef TOOLKIT_PROGRAM_OPTIONS_H_
#define TOOLKIT_PROGRAM_OPTIONS_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/host_conventions.h"

namespace toolkit {

// An option of a program's own. One that takes a value is typed as "-o FILE", "-oFILE",
// "--output FILE", "--output=FILE", with the long name cut to a start of it, or with its letter
// last of joined ones ("-qo FILE"); one that takes none as "-j", "--json" (or a start of it), or
// with its letter among joined ones ("-qj").
struct ProgramOption {
  char letter;
  std::string_view word;
  bool takes_value = true;
};

// A command line once its options are read: what a program's own reader takes.
struct CommandLine {
  std::vector<std::string> args = {};  // the arguments that are not options, as typed, in order
  // The program's own options that were given, by letter, in the order typed, each with its
  // value; one that takes no value has an empty one.
  std::vector<std::pair<char, std::string>> values = {};

  // The value of the option with this letter (the last one given); null when none was given.
  const std::string* Value(char letter) const;
  // Whether the option with this letter was given.
  bool Has(char letter) const { return Value(letter) != nullptr; }
};

struct ProgramOptions {
  bool help = false;
  bool version = false;
  bool quiet = false;
  std::string problem;  // the first wrong option, as "unknown option -x"; else empty
  CommandLine line;
};

ProgramOptions ReadOptions(const std::vector<std::string>& args,
                           std::span<const ProgramOption> own_options = {},
                           const platform::HostConventions& host = platform::ThisHost());

// What a program tells of itself, and its run on its command line.
struct ProgramFace {
  std::string_view name;  // "plover", as the user types it; the banner gives it a capital
  // The banner's lines on what the program does, between its title and its terms of use.
  std::span<const std::string_view> banner_lines;
  // The command lines after the options: "compile RAW-FILE-NAME SHORT-NAME", one for each command.
  std::span<const std::string_view> command_lines;
  // The help's lines on the command, with examples in the form of the host's shell.
  void (*print_about)(platform::Console& console, platform::Shell shell);
  // Runs the program's job on a command line whose options are read, and returns the exit
  // status: success, failure of the run, or usage when the syntax line was printed. `sort_memory`
  // is the sort engine's memory figure (kSortMemory; tests pass small figures to make the sort
  // page through its work file).
  int (*run)(const CommandLine& line, platform::Console& console, platform::FileSystem& fs,
             platform::Clock& clock, std::int32_t sort_memory);
  std::span<const ProgramOption> own_options;  // the program's own options
};

// The version that both programs name, "2.10 Gamma-1": the project's version in its build.
std::string_view ProgramVersion();

// The banner of a run: the colour set to light grey, then a blank line, the title
// ("Plover 2.10 Gamma-1"), the program's own lines, the terms of use and a blank line.
void PrintBanner(const ProgramFace& face, platform::Console& console);
// The help: the usage lines, the program's own lines, the options, the exit statuses and the
// manual page to read, in the host's terms ("man plover", or plover.txt beside plover.exe).
void PrintHelp(const ProgramFace& face, platform::Console& console,
               const platform::HostConventions& host = platform::ThisHost());
// "plover 2.10 Gamma-1"
std::string VersionLine(const ProgramFace& face);
// The line of a wrong option: "plover: unknown option -x; plover --help lists the options".
std::string OptionProblemLine(const ProgramFace& face, std::string_view problem);

// The line for a command word that is not the program's: "ERR - Unknown command IDX: the command
// word is INDEX". `word` is shown as the program sees it, upper-cased.
std::string UnknownCommandLine(std::string_view word, std::string_view command);

// Runs the program on the host: the help or the version line on standard output (status 0), a
// wrong option as one line on standard error (status 2), else the run itself on the host console,
// or with -q on the quiet console over standard error, which shows the run's failure lines alone.
// When the console could not be written (a full disk), one line on standard error says so and a run
// that succeeded ends with status 1.
int RunProgram(const ProgramFace& face, const std::vector<std::string>& args,
               platform::FileSystem& fs, platform::Clock& clock);

}  // namespace toolkit

#endif  // TOOLKIT_PROGRAM_OPTIONS_H_
