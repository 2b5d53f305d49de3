#include "plover/plover.h"

#include <cstddef>
#include <string_view>

#include "platform/dos_name.h"
#include "platform/exit_status.h"
#include "plover/compile_run.h"
#include "plover/reader_run.h"
#include "toolkit/tag_record.h"
#include "toolkit/text_util.h"

namespace plover {

namespace {

constexpr std::size_t kShortNameLength = 8;
constexpr std::string_view kCommandWords = "COMPILE, LOOKUP or LIST";
constexpr const char* kLookupSyntax = "Syntax: PLOVER LOOKUP {short name} {tag}...";
constexpr const char* kListSyntax = "Syntax: PLOVER LIST {short name} [-o {file name}]";

constexpr const char* kBanner[] = {
    "",
    "Plover 2.10 Gamma-1",
    "Echo-list compiler for FidoNet-style (FTN) bulletin board systems.",
    "Compiles a raw echo list into a balanced key file of its echo tags,",
    "a description file and a short report of the compile.",
    "Freeware: you may use, copy and pass it on free of charge.",
    "It comes with no warranty of any kind; use it at your own risk.",
    "",
};

void PrintBanner(platform::Console& console) {
  for (const char* line : kBanner) console.WriteLine(line);
}

// What is wrong with the short name as typed; empty when it can name the three output files in
// the current directory.
std::string_view ShortNameProblem(std::string_view short_name) {
  if (short_name.empty()) return "The short name is empty: it names the output files";
  if (short_name.find_first_of("/\\:") != std::string_view::npos) {
    return "The short name holds a \"/\", \"\\\" or \":\": it is a file name, not a path";
  }
  if (short_name.find_first_of("?*") != std::string_view::npos) {
    return "The short name holds a \"?\" or \"*\": it names files, it matches none";
  }
  return {};
}

constexpr const char* kAbout[] = {
    "compile: compiles the raw echo list RAW-FILE-NAME into SHORT-NAME.KEY (the key",
    "file), SHORT-NAME.RDM (the descriptions) and SHORT-NAME.RPT (the report) in the",
    "current directory. SHORT-NAME is upper-cased and cut to 8 characters.",
    "lookup: prints each TAG of the compile SHORT-NAME with its descriptions, or",
    "\"TAG not found\" (status 1). A key file that kestrel wrote works too.",
    "list: prints the compile SHORT-NAME back as a raw echo list, or writes it to FILE.",
    "",
    "An areafix hook that links an echo only when it is on the backbone list:",
    "  plover -q lookup backbone \"$AREA\" && link_downlink \"$NODE\" \"$AREA\"",
};

void PrintAbout(platform::Console& console) {
  for (const char* line : kAbout) console.WriteLine(line);
}

// The short name as every command takes it: upper-cased and cut to 8 characters.
std::string ShortName(const std::string& argument) {
  return std::string(toolkit::UpperCase(argument).view().substr(0, kShortNameLength));
}

// Reads exactly three arguments: the command word (any letter case), the raw file name, kept as
// typed for the host and upper-cased for the console, and the short name, upper-cased and cut to 8
// characters. A wrong command word is said so on the console.
bool ReadCommandLine(const std::vector<std::string>& args, CompileSettings* settings,
                     platform::Console& console) {
  bool compile = !args.empty() && toolkit::UpperCase(args[0]).view() == "COMPILE";
  if (!args.empty() && !compile) {
    console.WriteLine(toolkit::UnknownCommandLine(args[0], kCommandWords));
  }
  if (args.size() != 3) return false;
  settings->raw_file_path = args[1];
  settings->raw_file_name = platform::UpperCaseName(args[1]);
  settings->short_name = ShortName(args[2]);
  return compile;
}

// "LOOKUP {short name} {tag}...": each tag upper-cased and cut to 75 characters, as every tag.
// *typed is the short name as typed.
bool ReadLookupLine(const std::vector<std::string>& args, LookupSettings* settings,
                    std::string_view* typed) {
  if (args.size() < 3) return false;
  *typed = args[1];
  settings->short_name = ShortName(args[1]);
  for (std::size_t i = 2; i < args.size(); ++i) {
    settings->tags.push_back(toolkit::UpperCased<toolkit::TagRecord::kCapacity>(args[i]).str());
  }
  return true;
}

// The file name of "-o FILE", "-oFILE", "--output FILE" or "--output=FILE" at args[*at], as typed;
// moves *at past what it took. False when args[*at] is none of these or names no file.
bool ReadOutputOption(const std::vector<std::string>& args, std::size_t* at, std::string* name) {
  const std::string& arg = args[*at];
  std::string_view value;
  if (arg == "-o" || arg == "--output") {
    if (++*at == args.size()) return false;
    value = args[*at];
  } else if (arg.rfind("--output=", 0) == 0) {
    value = std::string_view(arg).substr(9);
  } else if (arg.rfind("-o", 0) == 0) {
    value = std::string_view(arg).substr(2);
  } else {
    return false;
  }
  *name = std::string(value);
  return !value.empty();
}

// "LIST {short name}", with the output option before or after the short name. *typed is the
// short name as typed.
bool ReadListLine(const std::vector<std::string>& args, ListSettings* settings,
                  std::string_view* typed) {
  bool have_short_name = false;
  for (std::size_t at = 1; at < args.size(); ++at) {
    if (args[at].size() > 1 && args[at][0] == '-') {
      if (!ReadOutputOption(args, &at, &settings->output_name)) return false;
    } else if (!have_short_name) {
      *typed = args[at];
      settings->short_name = ShortName(args[at]);
      have_short_name = true;
    } else {
      return false;
    }
  }
  return have_short_name;
}

// A wrong command line: the syntax line, then what is wrong with the short name, if that is it.
int WrongCommandLine(platform::Console& console, const char* syntax, std::string_view problem) {
  console.WriteLine(syntax);
  if (!problem.empty()) console.WriteLine(problem);
  return platform::kExitUsage;
}

// The reader's commands print no banner: what they print is their answer.
int ReaderMain(const std::string& command, const std::vector<std::string>& args,
               platform::Console& console, platform::FileSystem& fs) {
  std::string_view typed;
  if (command == "LOOKUP") {
    LookupSettings settings;
    bool read = ReadLookupLine(args, &settings, &typed);
    std::string_view problem = read ? ShortNameProblem(typed) : std::string_view();
    if (read && problem.empty()) return LookupRun(settings, console, fs);
    return WrongCommandLine(console, kLookupSyntax, problem);
  }
  ListSettings settings;
  bool read = ReadListLine(args, &settings, &typed);
  std::string_view problem = read ? ShortNameProblem(typed) : std::string_view();
  if (read && problem.empty()) return ListRun(settings, console, fs);
  return WrongCommandLine(console, kListSyntax, problem);
}

}  // namespace

int PloverMain(const std::vector<std::string>& args, platform::Console& console,
               platform::FileSystem& fs, platform::Clock& clock, std::int32_t sort_memory) {
  const std::string command = args.empty() ? std::string() : toolkit::UpperCase(args[0]).str();
  if (command == "LOOKUP" || command == "LIST") return ReaderMain(command, args, console, fs);
  console.SetColour(platform::kLightGrey);
  PrintBanner(console);
  CompileSettings settings;
  settings.sort_memory = sort_memory;
  bool read = ReadCommandLine(args, &settings, console);
  std::string_view problem = read ? ShortNameProblem(args[2]) : std::string_view();
  if (!read || !problem.empty()) {
    return WrongCommandLine(console, "Syntax: PLOVER COMPILE {raw file name} {short name}",
                            problem);
  }
  bool finished = CompileRun(settings, console, fs, clock);
  return finished ? platform::kExitSuccess : platform::kExitFailure;
}

const toolkit::ProgramFace& PloverFace() {
  static constexpr std::string_view kCommandLines[] = {
      "compile RAW-FILE-NAME SHORT-NAME", "lookup SHORT-NAME TAG...", "list SHORT-NAME [-o FILE]"};
  static constexpr toolkit::ProgramOption kOwnOptions[] = {{'o', "output"}};
  static const toolkit::ProgramFace face = {"plover",   "2.10 Gamma-1", kCommandLines,
                                            PrintAbout, PloverMain,     kOwnOptions};
  return face;
}

}  // namespace plover
