#include "plover/plover.h"

#include <cstddef>

#include "platform/exit_status.h"
#include "plover/compile_run.h"
#include "toolkit/text_util.h"

namespace {

constexpr std::size_t kShortNameLength = 8;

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

// Reads exactly three arguments: the command word (any letter case), the raw file name and the
// short name, both upper-cased, the short name cut to 8 characters.
bool ReadCommandLine(const std::vector<std::string>& args, CompileSettings* settings) {
  if (args.size() != 3) return false;
  bool compile = UpperCase(args[0]).view() == "COMPILE";
  settings->raw_file_name = UpperCase(args[1]).str();
  settings->short_name = UpperCase(args[2]).view().substr(0, kShortNameLength);
  return compile;
}

}  // namespace

int PloverMain(const std::vector<std::string>& args, platform::Console& console,
               platform::FileSystem& fs, platform::Clock& clock, std::int32_t sort_memory) {
  console.SetColour(platform::kLightGrey);
  PrintBanner(console);
  CompileSettings settings;
  settings.sort_memory = sort_memory;
  if (!ReadCommandLine(args, &settings)) {
    console.WriteLine("Syntax: PLOVER COMPILE {raw file name} {short name}");
    return platform::kExitUsage;
  }
  bool finished = CompileRun(settings, console, fs, clock);
  return finished ? platform::kExitSuccess : platform::kExitFailure;
}
