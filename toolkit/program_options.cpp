#include "toolkit/program_options.h"

#include <memory>
#include <optional>
#include <utility>

#include "platform/exit_status.h"
#include "platform/quiet_console.h"
#include "platform/status.h"
#include "toolkit/sort_engine.h"
#include "toolkit/text_util.h"

namespace toolkit {

namespace {

struct Option {
  char letter;
  std::string_view word;
  bool ProgramOptions::*flag;
};

constexpr Option kOptions[] = {
    {'h', "help", &ProgramOptions::help},
    {'V', "version", &ProgramOptions::version},
    {'q', "quiet", &ProgramOptions::quiet},
};

constexpr const char* kOptionsHelp[] = {
    "Options:",
    "  -h, --help     print this help and exit",
    "  -V, --version  print the version and exit",
    "  -q, --quiet    print no banner and no stage lines: a run that succeeds prints",
    "                 nothing, a failed run its failure lines on standard error",
    "  --             end the options, as before a name that begins with -",
    "",
    "Exit status:",
    "  0  the job finished successfully",
    "  1  the run failed: missing input, failed sort or file operation, busy directory,",
    "     or standard output could not be written",
    "  2  the command line was wrong",
    "",
};

void NoteProblem(ProgramOptions* options, std::string problem) {
  if (options->problem.empty()) options->problem = std::move(problem);
}

// "--name" or "--name=value", `text` without the dashes.
void ReadLongOption(std::string_view text, ProgramOptions* options) {
  std::string_view name = text.substr(0, text.find('='));
  for (const Option& option : kOptions) {
    if (name.empty() || option.word.substr(0, name.size()) != name) continue;
    if (name.size() < text.size()) {
      NoteProblem(options, "option --" + std::string(option.word) + " takes no value");
    }
    options->*option.flag = true;
    return;
  }
  NoteProblem(options, "unknown option --" + std::string(text));
}

// "-x" or joined letters "-xyz", `letters` without the dash: the common options, and the
// program's own that take no value, which go to the arguments.
void ReadShortOptions(std::string_view letters, std::span<const ProgramOption> own_options,
                      ProgramOptions* options) {
  for (char letter : letters) {
    bool known = false;
    for (const Option& option : kOptions) {
      if (option.letter != letter) continue;
      options->*option.flag = true;
      known = true;
    }
    for (const ProgramOption& option : own_options) {
      if (option.takes_value || option.letter != letter) continue;
      options->args.push_back("-" + std::string(1, letter));
      known = true;
    }
    if (!known) NoteProblem(options, "unknown option -" + std::string(1, letter));
  }
}

// The program's own option that args[*at] names: in its long form, or in its short one for an
// option that takes a value (whose value may be joined to it: *joined). Null when it names none;
// the short form of the others is read with the common options.
const ProgramOption* MatchOwnOption(std::string_view text,
                                    std::span<const ProgramOption> own_options,
                                    std::optional<std::string_view>* joined) {
  for (const ProgramOption& option : own_options) {
    if (text[1] == '-') {
      std::string_view body = text.substr(2);
      std::string_view name = body.substr(0, body.find('='));
      if (name.empty() || option.word.substr(0, name.size()) != name) continue;
      if (name.size() < body.size()) *joined = body.substr(name.size() + 1);
      return &option;
    }
    if (!option.takes_value || text[1] != option.letter) continue;
    if (text.size() > 2) *joined = text.substr(2);
    return &option;
  }
  return nullptr;
}

// The program's own option at args[*at]: adds "-x" and its value, if it takes one, to the
// arguments, or notes a missing or unwanted value. False when args[*at] is none of them.
bool ReadOwnOption(const std::vector<std::string>& args,
                   std::span<const ProgramOption> own_options, std::size_t* at,
                   ProgramOptions* options) {
  std::optional<std::string_view> value;
  const ProgramOption* option = MatchOwnOption(args[*at], own_options, &value);
  if (option == nullptr) return false;
  const std::string short_form = "-" + std::string(1, option->letter);
  if (!option->takes_value) {
    if (value) NoteProblem(options, "option --" + std::string(option->word) + " takes no value");
    options->args.push_back(short_form);
    return true;
  }
  if (!value && *at + 1 < args.size()) value = args[++*at];
  if (!value || value->empty()) {
    NoteProblem(options, "option " + short_form + " needs a value");
    return true;
  }
  options->args.push_back(short_form);
  options->args.emplace_back(*value);
  return true;
}

// Ends the run of a console: a write that failed is reported on standard error, and turns a
// success into a failure, so that a cron job knows that its log is incomplete.
int EndWithConsole(platform::Console& console, int status) {
  console.Flush();
  if (console.write_error() == 0) return status;
  std::unique_ptr<platform::Console> error =
      platform::NewPlainHostConsole(platform::HostStream::kError);
  error->WriteLine(
      platform::Status::FromErrno("write", "standard output", console.write_error()).ErrorLine());
  return status == platform::kExitSuccess ? platform::kExitFailure : status;
}

}  // namespace

ProgramOptions ReadOptions(const std::vector<std::string>& args,
                           std::span<const ProgramOption> own_options) {
  ProgramOptions options;
  bool options_ended = false;
  for (std::size_t at = 0; at < args.size(); ++at) {
    const std::string& arg = args[at];
    std::string_view text = arg;
    if (options_ended || text.size() < 2 || text[0] != '-') {
      options.args.push_back(arg);
    } else if (text == "--") {
      options_ended = true;
    } else if (ReadOwnOption(args, own_options, &at, &options)) {
      continue;
    } else if (text[1] == '-') {
      ReadLongOption(text.substr(2), &options);
    } else {
      ReadShortOptions(text.substr(1), own_options, &options);
    }
  }
  return options;
}

void PrintHelp(const ProgramFace& face, platform::Console& console) {
  std::string lead = "Usage: ";
  for (std::string_view command_line : face.command_lines) {
    console.WriteLine(lead + std::string(face.name) + " [OPTION]... " + std::string(command_line));
    lead = "  or:  ";
  }
  face.print_about(console);
  console.EndLine();
  for (const char* line : kOptionsHelp) console.WriteLine(line);
  console.WriteLine("Full manual: man " + std::string(face.name));
}

std::string VersionLine(const ProgramFace& face) {
  return std::string(face.name) + " " + std::string(face.version);
}

std::string UnknownCommandLine(std::string_view word, std::string_view command) {
  return "ERR - Unknown command " + UpperCase(word).str() + ": the command word is " +
         std::string(command);
}

std::vector<platform::FailureStart> FailureStarts() {
  return {{"ERROR - "}, {"ERR - "}, {"Syntax: "}, {kSortFailureHeading, true}};
}

int RunProgram(const ProgramFace& face, const std::vector<std::string>& args,
               platform::FileSystem& fs, platform::Clock& clock) {
  ProgramOptions options = ReadOptions(args, face.own_options);
  if (!options.problem.empty()) {
    std::unique_ptr<platform::Console> error =
        platform::NewPlainHostConsole(platform::HostStream::kError);
    std::string name(face.name);
    error->WriteLine(name + ": " + options.problem + "; " + name + " --help lists the options");
    return platform::kExitUsage;
  }
  if (options.help || options.version) {
    std::unique_ptr<platform::Console> out =
        platform::NewPlainHostConsole(platform::HostStream::kOutput);
    if (options.help) {
      PrintHelp(face, *out);
    } else {
      out->WriteLine(VersionLine(face));
    }
    return EndWithConsole(*out, platform::kExitSuccess);
  }
  std::unique_ptr<platform::Console> console = options.quiet
                                                   ? platform::NewQuietHostConsole(FailureStarts())
                                                   : platform::NewHostConsole();
  int status = face.run(options.args, *console, fs, clock, kSortMemory);
  return EndWithConsole(*console, status);
}

}  // namespace toolkit
