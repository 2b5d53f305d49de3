#include "kestrel/kestrel.h"

#include <cstdint>
#include <string_view>

#include "kestrel/index_command.h"
#include "kestrel/index_run.h"
#include "kestrel/processors.h"
#include "platform/exit_status.h"

namespace kestrel {

namespace {

constexpr std::string_view kBannerLines[] = {
    "Areas-file indexer for FidoNet-style (FTN) bulletin board systems.",
    "Reads the areas file of your mail processor and writes a balanced",
    "key file of its echo tags beside it.",
};

void PrintAbout(platform::Console& console, platform::Shell) {
  console.WriteLine("Reads the areas file of a mail processor and writes the key file of its echo");
  console.WriteLine("tags beside it, named for the areas file: squish.cfg gives SQUISH.KEY;");
  console.WriteLine("-o KEY-FILE writes it there instead.");
  console.WriteLine("MAIL-PROCESSOR, in any letter case, is one of");
  PrintProcessorHelp(console);
}

// The run on a command line whose options are read.
int KestrelMain(const toolkit::CommandLine& line, platform::Console& console,
                platform::FileSystem& fs, platform::Clock&, std::int32_t sort_memory) {
  toolkit::PrintBanner(KestrelFace(), console);
  RunSettings settings = ReadCommandLine(line.args, console);
  if (settings.command != KestrelCommand::kIndex) {
    console.WriteFailureLine("Syntax: KESTREL INDEX {Mail Processor} {Areas file name}");
    return platform::kExitUsage;
  }
  const std::string* key_file = line.Value(kKeyFileOption);
  IndexJob job{.areas_file_name = settings.areas_file_name,
               .areas_file_path = settings.areas_file_path,
               .processor = settings.processor,
               .sort_memory = sort_memory,
               .areas_file_source = settings.areas_file_source,
               .key_file_path = key_file != nullptr ? std::string_view(*key_file) : ""};
  return IndexRun(job, console, fs);
}

}  // namespace

// FTN_PROGRAM_NAME is the name that the build gives the program (ftn_add_program).
const toolkit::ProgramFace& KestrelFace() {
  static constexpr std::string_view kCommandLines[] = {
      "index MAIL-PROCESSOR AREAS-FILE-NAME [-o KEY-FILE]",
      "index HUSKY [FIDOCONFIG-FILE] [-o KEY-FILE]"};
  static constexpr toolkit::ValueOption kValueOptions[] = {{kKeyFileOption, "output"}};
  static const toolkit::ProgramFace face = {FTN_PROGRAM_NAME, kBannerLines, kCommandLines,
                                            PrintAbout,       KestrelMain,  kValueOptions};
  return face;
}

}  // namespace kestrel
