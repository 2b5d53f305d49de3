/*
 * Turns a command line into a show run or an index run, and holds the texts with which the program
 * describes itself. KestrelFace hands out one static description with the banner, the syntax
 * lines, the options and two functions: PrintAbout for the help and KestrelMain for the run.
 * KestrelMain settles SHOW first, because that path prints no banner, then prints the banner,
 * refuses SHOW's options and passes an IndexJob to IndexRun. A wrong command line returns
 * kExitUsage before a run starts; otherwise the status is that of the run.
 */
#include "kestrel/kestrel.h"

#include <cstdint>
#include <string_view>

#include "kestrel/index_command.h"
#include "kestrel/index_run.h"
#include "kestrel/processors.h"
#include "kestrel/show_command.h"
#include "kestrel/show_run.h"
#include "platform/environment.h"
#include "platform/exit_status.h"

namespace kestrel {

namespace {

constexpr std::string_view kBannerLines[] = {
    "Areas-file indexer for FidoNet-style (FTN) bulletin board systems.",
    "Reads the areas file of your mail processor and writes a balanced",
    "key file of its echo tags beside it.",
};

// Follows whatever was printed about the mistake, so it is the last line of a refused INDEX
// command.
constexpr const char* kIndexSyntax = "Syntax: KESTREL INDEX {Mail Processor} {Areas file name}";

constexpr const char* kIndexAbout[] = {
    "index: reads the areas file of a mail processor and writes the key file of its",
    "echo tags beside it, named for the areas file: squish.cfg gives SQUISH.KEY;",
    "-o KEY-FILE writes it there instead.",
};

// The options are written out by hand here and are not taken from kShowOptions, so a change to one
// needs a change to the other.
constexpr const char* kShowAbout[] = {
    "show: prints every area of the file in file order, one line each: the tag, the",
    "path (or the board) and the linked nodes as full addresses, one tab between",
    "them; with TAGs only those areas. It writes no file and takes no lock.",
    "  -n, --node ADDRESS  only the areas that ADDRESS is linked to",
    "  -z, --zone N        the zone of an address written without one (else 2)",
    "  -j, --json          one JSON object a line, for scripts",
};

// The examples of show, in the form of the host's shell.
constexpr const char* kShowExamples[] = {
    "  kestrel show husky /etc/fido/config --node 2:5020/204   a downlink's areas",
    "  kestrel show squish_10 squish.cfg ru.linux               the links of one echo",
};
constexpr const char* kShowExamplesInCmd[] = {
    "  kestrel show husky C:\\FIDO\\CONFIG --node 2:5020/204     a downlink's areas",
    "  kestrel show squish_10 SQUISH.CFG ru.linux               the links of one echo",
};

void PrintAbout(platform::Console& console, platform::Shell shell) {
  for (const char* line : kIndexAbout) console.WriteLine(line);
  for (const char* line : kShowAbout) console.WriteLine(line);
  // Both example arrays need the same number of lines: the conditional yields an array only if the
  // two types match, and arrays of different lengths would decay to pointers, over which this loop
  // cannot run.
  for (const char* line : shell == platform::Shell::kCmd ? kShowExamplesInCmd : kShowExamples) {
    console.WriteLine(line);
  }
  // The sentence is left open for PrintProcessorHelp to complete with the names, so nothing may be
  // printed between the two.
  console.WriteLine("MAIL-PROCESSOR, in any letter case, is one of");
  PrintProcessorHelp(console);
}

// The show command prints no banner and sets no colour: what it prints is its answer.
int ShowMain(const toolkit::CommandLine& line, platform::Console& console,
             platform::FileSystem& fs) {
  ShowSettings settings;
  // The reader prints what is wrong itself, which leaves only the status to return.
  if (!ReadShowCommandLine(line, console, platform::HostEnvironmentVariable, &settings)) {
    return platform::kExitUsage;
  }
  return ShowRun(settings, console, fs);
}

// The run on a command line whose options are read. -o is INDEX's option, the others SHOW's.
int KestrelMain(const toolkit::CommandLine& line, platform::Console& console,
                platform::FileSystem& fs, platform::Clock&, std::int32_t sort_memory) {
  // SHOW is looked for among the words without the options, so "-n 204 show qmail areas.bbs" also
  // arrives here.
  if (IsShowCommand(line.args)) return ShowMain(line, console, fs);
  toolkit::PrintBanner(KestrelFace(), console);
  // ReadCommandLine is given the words alone and would not notice these options; without this
  // check INDEX would run as if they had not been typed.
  if (HasShowOption(line)) {
    console.WriteFailureLine("ERR - --node, --zone and --json are options of SHOW");
    console.WriteFailureLine(kIndexSyntax);
    return platform::kExitUsage;
  }
  RunSettings settings = ReadCommandLine(line.args, console);
  // An empty command line ends here too, with the syntax line and no other message.
  if (settings.command != KestrelCommand::kIndex) {
    console.WriteFailureLine(kIndexSyntax);
    return platform::kExitUsage;
  }
  // Null when -o was not given. The name stays in the command line, which outlives the call to
  // IndexRun, so a view of it is enough.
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
  // These arrays are static like face itself, so whatever face refers to stays valid after the
  // return.
  static constexpr std::string_view kCommandLines[] = {
      "index MAIL-PROCESSOR AREAS-FILE-NAME [-o KEY-FILE]",
      "index HUSKY [FIDOCONFIG-FILE] [-o KEY-FILE]",
      "show MAIL-PROCESSOR AREAS-FILE-NAME [TAG]..."};
  static constexpr toolkit::ProgramOption kOptions[] = {
      {kKeyFileOption, "output"}, kShowOptions[0], kShowOptions[1], kShowOptions[2]};
  static const toolkit::ProgramFace face = {FTN_PROGRAM_NAME, kBannerLines, kCommandLines,
                                            PrintAbout,       KestrelMain,  kOptions};
  return face;
}

}  // namespace kestrel
