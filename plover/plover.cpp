#include "plover/plover.h"

#include <cstddef>
#include <string_view>

#include "platform/dos_name.h"
#include "platform/exit_status.h"
#include "plover/compile_run.h"
#include "toolkit/text_util.h"

namespace plover {

namespace {

constexpr std::size_t kShortNameLength = 8;
constexpr std::string_view kCommandWord = "COMPILE";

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
    "Compiles the raw echo list RAW-FILE-NAME into SHORT-NAME.KEY (the key file),",
    "SHORT-NAME.RDM (the descriptions) and SHORT-NAME.RPT (the report) in the current",
    "directory. SHORT-NAME is upper-cased and cut to 8 characters.",
};

void PrintAbout(platform::Console& console) {
  for (const char* line : kAbout) console.WriteLine(line);
}

// Reads exactly three arguments: the command word (any letter case), the raw file name, kept as
// typed for the host and upper-cased for the console, and the short name, upper-cased and cut to 8
// characters. A wrong command word is said so on the console.
bool ReadCommandLine(const std::vector<std::string>& args, CompileSettings* settings,
                     platform::Console& console) {
  bool compile = !args.empty() && toolkit::UpperCase(args[0]).view() == kCommandWord;
  if (!args.empty() && !compile) {
    console.WriteLine(toolkit::UnknownCommandLine(args[0], kCommandWord));
  }
  if (args.size() != 3) return false;
  settings->raw_file_path = args[1];
  settings->raw_file_name = platform::UpperCaseName(args[1]);
  settings->short_name = toolkit::UpperCase(args[2]).view().substr(0, kShortNameLength);
  return compile;
}

}  // namespace

int PloverMain(const std::vector<std::string>& args, platform::Console& console,
               platform::FileSystem& fs, platform::Clock& clock, std::int32_t sort_memory) {
  console.SetColour(platform::kLightGrey);
  PrintBanner(console);
  CompileSettings settings;
  settings.sort_memory = sort_memory;
  bool read = ReadCommandLine(args, &settings, console);
  std::string_view problem = read ? ShortNameProblem(args[2]) : std::string_view();
  if (!read || !problem.empty()) {
    console.WriteLine("Syntax: PLOVER COMPILE {raw file name} {short name}");
    if (!problem.empty()) console.WriteLine(problem);
    return platform::kExitUsage;
  }
  bool finished = CompileRun(settings, console, fs, clock);
  return finished ? platform::kExitSuccess : platform::kExitFailure;
}

const toolkit::ProgramFace& PloverFace() {
  static constexpr std::string_view kCommandLines[] = {"compile RAW-FILE-NAME SHORT-NAME"};
  static const toolkit::ProgramFace face = {"plover", "2.10 Gamma-1", kCommandLines, PrintAbout,
                                            PloverMain};
  return face;
}

}  // namespace plover
