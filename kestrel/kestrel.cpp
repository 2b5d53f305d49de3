#include "kestrel/kestrel.h"

#include <string_view>

#include "kestrel/index_command.h"
#include "kestrel/index_run.h"
#include "kestrel/processors.h"
#include "platform/exit_status.h"

namespace kestrel {

namespace {

constexpr const char* kBanner[] = {
    "",
    "Kestrel 2.10 Gamma-1",
    "Areas-file indexer for FidoNet-style (FTN) bulletin board systems.",
    "Reads the areas file of your mail processor and writes a balanced",
    "key file of its echo tags beside it.",
    "Freeware: you may use, copy and pass it on free of charge.",
    "It comes with no warranty of any kind; use it at your own risk.",
    "",
};

void PrintBanner(platform::Console& console) {
  for (const char* line : kBanner) console.WriteLine(line);
}

void PrintAbout(platform::Console& console) {
  console.WriteLine("Reads the areas file of a mail processor and writes the key file of its echo");
  console.WriteLine("tags beside it, named for the areas file: squish.cfg gives SQUISH.KEY.");
  console.WriteLine("MAIL-PROCESSOR, in any letter case, is one of");
  PrintProcessorHelp(console);
}

}  // namespace

int KestrelMain(const std::vector<std::string>& args, platform::Console& console,
                platform::FileSystem& fs, platform::Clock&, std::int32_t sort_memory) {
  console.SetColour(platform::kLightGrey);
  PrintBanner(console);
  RunSettings settings = ReadCommandLine(args, console);
  if (settings.command != KestrelCommand::kIndex) {
    console.WriteFailureLine("Syntax: KESTREL INDEX {Mail Processor} {Areas file name}");
    return platform::kExitUsage;
  }
  IndexJob job{.areas_file_name = settings.areas_file_name,
               .areas_file_path = settings.areas_file_path,
               .processor = settings.processor,
               .sort_memory = sort_memory,
               .areas_file_source = settings.areas_file_source};
  return IndexRun(job, console, fs);
}

const toolkit::ProgramFace& KestrelFace() {
  static constexpr std::string_view kCommandLines[] = {"index MAIL-PROCESSOR AREAS-FILE-NAME",
                                                       "index HUSKY [FIDOCONFIG-FILE]"};
  static const toolkit::ProgramFace face = {"kestrel",   "2.10 Gamma-1", kCommandLines,
                                            PrintAbout, KestrelMain,    {}};
  return face;
}

}  // namespace kestrel
