#include "plover/plover.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_name.h"
#include "platform/exit_status.h"
#include "platform/host_conventions.h"
#include "plover/compile_run.h"
#include "plover/reader_run.h"
#include "toolkit/tag_record.h"
#include "toolkit/text_util.h"

namespace plover {

namespace {

constexpr std::string_view kCommandWords = "COMPILE, LOOKUP or LIST";
constexpr const char* kLookupSyntax = "Syntax: PLOVER LOOKUP {short name} {tag}...";
constexpr const char* kListSyntax = "Syntax: PLOVER LIST {short name} [-o {file name}]";
constexpr toolkit::ProgramOption kOutputOption = {'o', "output"};  // the list's file

constexpr std::string_view kBannerLines[] = {
    "Echo-list compiler for FidoNet-style (FTN) bulletin board systems.",
    "Compiles a raw echo list into a balanced key file of its echo tags,",
    "a description file and a short report of the compile.",
};

// What is wrong with the short name as typed; empty when it can name the three output files in
// the current directory (on a host with reserved device names, NUL.KEY is no file).
std::string_view ShortNameProblem(std::string_view short_name) {
  if (short_name.empty()) return "The short name is empty: it names the output files";
  if (short_name.find_first_of("/\\:") != std::string_view::npos) {
    return "The short name holds a \"/\", \"\\\" or \":\": it is a file name, not a path";
  }
  if (short_name.find_first_of("?*") != std::string_view::npos) {
    return "The short name holds a \"?\" or \"*\": it names files, it matches none";
  }
  if (platform::ThisHost().device_names && platform::IsDeviceName(short_name)) {
    return "The short name is a device (CON, NUL, AUX, PRN, COM1-9 or LPT1-9), not a file";
  }
  return {};
}

constexpr const char* kAbout[] = {
    "compile: compiles the raw echo list RAW-FILE-NAME into SHORT-NAME.KEY (the key",
    "file), SHORT-NAME.RDM (the descriptions) and SHORT-NAME.RPT (the report) in the",
    "current directory. SHORT-NAME is upper-cased: backbone2 gives BACKBONE2.KEY.",
    "lookup: prints each TAG of the compile SHORT-NAME with its descriptions, or",
    "\"TAG not found\" (status 1). A key file that kestrel wrote works too.",
    "list: prints the compile SHORT-NAME back as a raw echo list, or writes it to FILE.",
    "",
    "An areafix hook that links an echo only when it is on the backbone list:",
};
// The hook in the form of each shell: a line of sh, two lines of a batch file for cmd.exe.
constexpr const char* kShellHook[] = {
    "  plover -q lookup backbone \"$AREA\" && link_downlink \"$NODE\" \"$AREA\"",
};
constexpr const char* kCmdHook[] = {
    "  plover -q lookup backbone %AREA%",
    "  if not errorlevel 1 call link_downlink %NODE% %AREA%",
};

void PrintAbout(platform::Console& console, platform::Shell shell) {
  for (const char* line : kAbout) console.WriteLine(line);
  if (shell == platform::Shell::kCmd) {
    for (const char* line : kCmdHook) console.WriteLine(line);
  } else {
    for (const char* line : kShellHook) console.WriteLine(line);
  }
}

// The short name as every command takes it: upper-cased, of any length, so that two short names
// never name one set of files.
std::string ShortName(const std::string& argument) { return platform::UpperCaseName(argument); }

// Reads exactly three arguments and no option: the command word (any letter case), the raw file
// name, kept as typed for the host and upper-cased for the console, and the short name,
// upper-cased. A wrong command word is said so on the console.
bool ReadCommandLine(const toolkit::CommandLine& line, CompileSettings* settings,
                     platform::Console& console) {
  const std::vector<std::string>& args = line.args;
  bool compile = !args.empty() && toolkit::UpperCase(args[0]).view() == "COMPILE";
  if (!args.empty() && !compile) {
    console.WriteFailureLine(toolkit::UnknownCommandLine(args[0], kCommandWords));
  }
  if (args.size() != 3 || !line.values.empty()) return false;
  settings->raw_file_path = args[1];
  settings->raw_file_name = platform::UpperCaseName(args[1]);
  settings->short_name = ShortName(args[2]);
  return compile;
}

// "LOOKUP {short name} {tag}...", no option: each tag upper-cased and cut to 75 characters, as
// every tag. *typed is the short name as typed.
bool ReadLookupLine(const toolkit::CommandLine& line, LookupSettings* settings,
                    std::string_view* typed) {
  const std::vector<std::string>& args = line.args;
  if (args.size() < 3 || !line.values.empty()) return false;
  *typed = args[1];
  settings->short_name = ShortName(args[1]);
  for (std::size_t i = 2; i < args.size(); ++i) {
    settings->tags.push_back(toolkit::UpperCased<toolkit::TagRecord::kCapacity>(args[i]).str());
  }
  return true;
}

// "LIST {short name}", with the list's file from the option -o, if given. *typed is the short
// name as typed.
bool ReadListLine(const toolkit::CommandLine& line, ListSettings* settings,
                  std::string_view* typed) {
  if (line.args.size() != 2) return false;
  *typed = line.args[1];
  settings->short_name = ShortName(line.args[1]);
  if (const std::string* output = line.Value(kOutputOption.letter)) {
    settings->output_name = *output;
  }
  return true;
}

// A wrong command line: the syntax line, then what is wrong with the short name, if that is it.
int WrongCommandLine(platform::Console& console, const char* syntax, std::string_view problem) {
  console.WriteFailureLine(syntax);
  if (!problem.empty()) console.WriteFailureLine(problem);
  return platform::kExitUsage;
}

// The reader's commands print no banner: what they print is their answer.
int ReaderMain(const std::string& command, const toolkit::CommandLine& line,
               platform::Console& console, platform::FileSystem& fs) {
  std::string_view typed;
  if (command == "LOOKUP") {
    LookupSettings settings;
    bool read = ReadLookupLine(line, &settings, &typed);
    std::string_view problem = read ? ShortNameProblem(typed) : std::string_view();
    if (read && problem.empty()) return LookupRun(settings, console, fs);
    return WrongCommandLine(console, kLookupSyntax, problem);
  }
  ListSettings settings;
  bool read = ReadListLine(line, &settings, &typed);
  std::string_view problem = read ? ShortNameProblem(typed) : std::string_view();
  if (read && problem.empty()) return ListRun(settings, console, fs);
  return WrongCommandLine(console, kListSyntax, problem);
}

// The run on a command line whose options are read.
int PloverMain(const toolkit::CommandLine& line, platform::Console& console,
               platform::FileSystem& fs, platform::Clock& clock, std::int32_t sort_memory) {
  const std::vector<std::string>& args = line.args;
  const std::string command = args.empty() ? std::string() : toolkit::UpperCase(args[0]).str();
  if (command == "LOOKUP" || command == "LIST") return ReaderMain(command, line, console, fs);
  toolkit::PrintBanner(PloverFace(), console);
  CompileSettings settings;
  settings.sort_memory = sort_memory;
  bool read = ReadCommandLine(line, &settings, console);
  std::string_view problem = read ? ShortNameProblem(args[2]) : std::string_view();
  if (!read || !problem.empty()) {
    return WrongCommandLine(console, "Syntax: PLOVER COMPILE {raw file name} {short name}",
                            problem);
  }
  return CompileRun(settings, console, fs, clock);
}

}  // namespace

// FTN_PROGRAM_NAME is the name that the build gives the program (ftn_add_program).
const toolkit::ProgramFace& PloverFace() {
  static constexpr std::string_view kCommandLines[] = {
      "compile RAW-FILE-NAME SHORT-NAME", "lookup SHORT-NAME TAG...", "list SHORT-NAME [-o FILE]"};
  static constexpr toolkit::ProgramOption kOwnOptions[] = {kOutputOption};
  static const toolkit::ProgramFace face = {FTN_PROGRAM_NAME, kBannerLines, kCommandLines,
                                            PrintAbout,       PloverMain,   kOwnOptions};
  return face;
}

}  // namespace plover
