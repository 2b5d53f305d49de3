/*
 * Reads a command line into one ProgramOptions value and starts the program from it. ReadOptions
 * goes through the arguments once; its helpers share the index of the current argument and move it
 * on when an option takes the next one as its value. A wrong option does not stop the reading: its
 * message is kept, and RunProgram looks at it before doing anything else. Help and version come
 * next, then the program's own run, and the status of each passes through EndWithConsole, where
 * failed output can still change it.
 */
#include "toolkit/program_options.h"

#include <memory>
#include <optional>
#include <utility>

#include "platform/exit_status.h"
#include "platform/quiet_console.h"
#include "platform/status.h"
#include "toolkit/failure_report.h"
#include "toolkit/sort_engine.h"
#include "toolkit/text_util.h"

namespace toolkit {

namespace {

// One of the options common to the programs. The pointer to member lets one loop set whichever
// flag belongs to the option found.
struct Option {
  char letter;
  std::string_view word;
  bool ProgramOptions::*flag;
};

// The words begin with different letters, so a single letter such as "--v" is enough to name one.
// A new word with a shared start would lose to an earlier entry that also fits.
constexpr Option kOptions[] = {
    {'h', "help", &ProgramOptions::help},
    {'V', "version", &ProgramOptions::version},
    {'q', "quiet", &ProgramOptions::quiet},
};

constexpr const char* kTermsOfUse[] = {
    "Freeware: you may use, copy and pass it on free of charge.",
    "It comes with no warranty of any kind; use it at your own risk.",
};

// Kept apart from the other option lines because PrintHelp adds a note on "/?" to it under
// cmd.exe.
constexpr const char* kHelpOptionHelp = "  -h, --help     print this help and exit";
constexpr const char* kOptionsHelp[] = {
    "  -V, --version  print the version and exit",
    "  -q, --quiet    print no banner and no stage lines: a run that succeeds prints",
    "                 nothing, a failed run its heading and failure lines on",
    "                 standard error",
    "  --             end the options, as before a name that begins with -",
    "",
    "Exit status:",
    "  0  the job finished successfully",
    "  1  the run failed: missing input, failed sort or file operation, busy directory,",
    "     or standard output could not be written",
    "  2  the command line was wrong",
    "",
};

// Keeps the first message and drops later ones, so callers may go on reading after a mistake. An
// empty string means "no problem", so a message must have text.
void NoteProblem(ProgramOptions* options, std::string problem) {
  if (options->problem.empty()) options->problem = std::move(problem);
}

// "--name" or "--name=value", `text` without the dashes.
void ReadLongOption(std::string_view text, ProgramOptions* options) {
  // Without a "=" find gives npos, and substr then takes the whole text.
  std::string_view name = text.substr(0, text.find('='));
  for (const Option& option : kOptions) {
    // Compares the name with the start of the option's word: "vers" fits "version", while
    // "versions" is longer than the word and does not. The empty name of "--=x" would fit every
    // word, so it is turned away first.
    if (name.empty() || option.word.substr(0, name.size()) != name) continue;
    if (name.size() < text.size()) {
      NoteProblem(options, "option --" + std::string(option.word) + " takes no value");
    }
    // The flag is set even after an unwanted value; the problem noted above makes RunProgram stop
    // before it looks at the flags.
    options->*option.flag = true;
    return;
  }
  NoteProblem(options, "unknown option --" + std::string(text));
}

// Adds the program's own option to the command line's values, with its value when it takes one
// (else the next argument, and *at moves on to it), or notes a missing or unwanted value.
void TakeOwnOption(const ProgramOption& option, std::optional<std::string_view> value,
                   const std::vector<std::string>& args, std::size_t* at,
                   ProgramOptions* options) {
  if (!option.takes_value) {
    // A value counts as given even when it is empty, so "--json=" is reported as well.
    if (value) NoteProblem(options, "option --" + std::string(option.word) + " takes no value");
    // The empty entry is what lets CommandLine::Has find an option that takes no value.
    options->line.values.emplace_back(option.letter, std::string());
    return;
  }
  // The next argument is taken whatever it looks like: in "-o -q" the value is "-q", and it is not
  // read as an option afterwards. The bounds test covers an option that stands last.
  if (!value && *at + 1 < args.size()) value = args[++*at];
  // An empty value is treated as a missing one. After "--output=" the value is present but empty,
  // so the next argument is not tried in its place.
  if (!value || value->empty()) {
    NoteProblem(options, "option -" + std::string(1, option.letter) + " needs a value");
    return;
  }
  options->line.values.emplace_back(option.letter, *value);
}

const ProgramOption* OwnOptionOfLetter(char letter, std::span<const ProgramOption> own_options) {
  for (const ProgramOption& option : own_options) {
    if (option.letter == letter) return &option;
  }
  return nullptr;
}

// "-x" or joined letters "-xyz" at args[*at]: the common options and the program's own. One of
// these that takes a value takes the rest of the letters, or else the next argument.
void ReadShortOptions(const std::vector<std::string>& args, std::size_t* at,
                      std::span<const ProgramOption> own_options, ProgramOptions* options) {
  // The caller passes only arguments of two or more characters, so at least one letter follows the
  // dash.
  std::string_view letters = std::string_view(args[*at]).substr(1);
  for (std::size_t i = 0; i < letters.size(); ++i) {
    char letter = letters[i];
    // The program's own letters are looked up first, so one that is also a common letter hides the
    // common option.
    if (const ProgramOption* own = OwnOptionOfLetter(letter, own_options); own != nullptr) {
      // In "-qoFILE" the letters after o give "FILE"; in "-qo FILE" none are left, and
      // TakeOwnOption turns to the next argument. A "=" is not skipped here: "-o=FILE" gives
      // "=FILE".
      bool rest_is_value = own->takes_value && i + 1 < letters.size();
      std::optional<std::string_view> value;
      if (rest_is_value) value = letters.substr(i + 1);
      TakeOwnOption(*own, value, args, at, options);
      // The remaining letters, if there were any, were the value and must not be read as options.
      if (own->takes_value) return;
      continue;
    }
    bool known = false;
    for (const Option& option : kOptions) {
      if (option.letter != letter) continue;
      options->*option.flag = true;
      known = true;
    }
    if (!known) NoteProblem(options, "unknown option -" + std::string(1, letter));
  }
}

// The program's own option that "--name" or "--name=value" at args[*at] names, the name cut to
// any start of it: taken, and true; false when it names none.
bool ReadOwnLongOption(const std::vector<std::string>& args,
                       std::span<const ProgramOption> own_options, std::size_t* at,
                       ProgramOptions* options) {
  std::string_view body = std::string_view(args[*at]).substr(2);
  std::string_view name = body.substr(0, body.find('='));
  for (const ProgramOption& option : own_options) {
    // The first entry that fits wins, so when a shortened name fits several options the order of
    // own_options decides.
    if (name.empty() || option.word.substr(0, name.size()) != name) continue;
    std::optional<std::string_view> value;
    // Skips the first "=" and keeps later ones: "output=a=b" gives "a=b".
    if (name.size() < body.size()) value = body.substr(name.size() + 1);
    TakeOwnOption(option, value, args, at, options);
    return true;
  }
  return false;
}

// Ends the run of a console: a write that failed is reported on standard error, and turns a
// success into a failure, so that a cron job knows that its log is incomplete.
int EndWithConsole(platform::Console& console, int status) {
  // Flushing comes first because output still held back may fail only when it is written out, and
  // the error is read after that.
  console.Flush();
  if (console.write_error() == 0) return status;
  std::unique_ptr<platform::Console> error =
      platform::NewPlainHostConsole(platform::HostStream::kError);
  error->WriteFailureLine(
      ErrorLine(platform::Status::FromErrno("write", "standard output", console.write_error())));
  // Only a success is turned into a failure; a status that already tells of a problem is kept.
  return status == platform::kExitSuccess ? platform::kExitFailure : status;
}

}  // namespace

// The loop does not stop at the first match, so a repeated option yields its last value. The
// pointer leads into values and holds only until that vector changes.
const std::string* CommandLine::Value(char letter) const {
  const std::string* value = nullptr;
  for (const auto& [given, text] : values) {
    if (given == letter) value = &text;
  }
  return value;
}

ProgramOptions ReadOptions(const std::vector<std::string>& args,
                           std::span<const ProgramOption> own_options,
                           const platform::HostConventions& host) {
  ProgramOptions options;
  bool options_ended = false;
  for (std::size_t at = 0; at < args.size(); ++at) {
    const std::string& arg = args[at];
    std::string_view text = arg;
    // Has to be tested before the next branch, which would take "/?" for a plain argument because
    // it does not begin with a dash.
    if (!options_ended && text == "/?" && host.shell == platform::Shell::kCmd) {
      options.help = true;
    } else if (options_ended || text.size() < 2 || text[0] != '-') {
      // The length test keeps "" and a lone "-" as arguments, and makes reading text[1] below
      // valid.
      options.line.args.push_back(arg);
    } else if (text == "--") {
      // The first "--" is dropped; a second one arrives with options_ended set and is kept as an
      // argument.
      options_ended = true;
    } else if (text[1] == '-') {
      // The program's own words are tried before the common ones, so an own option "verbose" would
      // take "--ver" ahead of "version".
      if (!ReadOwnLongOption(args, own_options, &at, &options)) {
        ReadLongOption(text.substr(2), &options);
      }
    } else {
      ReadShortOptions(args, &at, own_options, &options);
    }
  }
  return options;
}

std::string_view ProgramVersion() { return FTN_VERSION; }

void PrintBanner(const ProgramFace& face, platform::Console& console) {
  console.SetColour(platform::kLightGrey);
  console.WriteLine("");
  std::string title(face.name);
  UpperCaseInto(title, title.data(), 1);  // "plover" gives "Plover"
  console.WriteLine(title + " " + std::string(ProgramVersion()));
  for (std::string_view line : face.banner_lines) console.WriteLine(line);
  for (const char* line : kTermsOfUse) console.WriteLine(line);
  console.WriteLine("");
}

void PrintHelp(const ProgramFace& face, platform::Console& console,
               const platform::HostConventions& host) {
  std::string lead = "Usage: ";
  for (std::string_view command_line : face.command_lines) {
    console.WriteLine(lead + std::string(face.name) + " [OPTION]... " + std::string(command_line));
    // Has the same width as "Usage: ", so the command lines stand in one column.
    lead = "  or:  ";
  }
  face.print_about(console, host.shell);
  console.EndLine();
  bool cmd = host.shell == platform::Shell::kCmd;
  console.WriteLine("Options:");
  console.WriteLine(std::string(kHelpOptionHelp) + (cmd ? " (also /?)" : ""));
  for (const char* line : kOptionsHelp) console.WriteLine(line);
  std::string name(face.name);
  console.WriteLine(cmd ? "Full manual: " + name + ".txt, beside " + name + ".exe"
                        : "Full manual: man " + name);
}

std::string VersionLine(const ProgramFace& face) {
  return std::string(face.name) + " " + std::string(ProgramVersion());
}

std::string OptionProblemLine(const ProgramFace& face, std::string_view problem) {
  std::string name(face.name);
  return name + ": " + std::string(problem) + "; " + name + " --help lists the options";
}

std::string UnknownCommandLine(std::string_view word, std::string_view command) {
  return "ERR - Unknown command " + UpperCase(word).str() + ": the command word is " +
         std::string(command);
}

int RunProgram(const ProgramFace& face, const std::vector<std::string>& args,
               platform::FileSystem& fs, platform::Clock& clock) {
  ProgramOptions options = ReadOptions(args, face.own_options);
  // Checked ahead of help, so a wrong option beside --help ends with the usage status and prints
  // no help.
  if (!options.problem.empty()) {
    std::unique_ptr<platform::Console> error =
        platform::NewPlainHostConsole(platform::HostStream::kError);
    error->WriteFailureLine(OptionProblemLine(face, options.problem));
    return platform::kExitUsage;
  }
  if (options.help || options.version) {
    std::unique_ptr<platform::Console> out =
        platform::NewPlainHostConsole(platform::HostStream::kOutput);
    // When both options are given, help wins and the version line is not printed.
    if (options.help) {
      PrintHelp(face, *out);
    } else {
      out->WriteLine(VersionLine(face));
    }
    return EndWithConsole(*out, platform::kExitSuccess);
  }
  std::unique_ptr<platform::Console> console =
      options.quiet ? platform::NewQuietHostConsole() : platform::NewHostConsole();
  int status = face.run(options.line, *console, fs, clock, kSortMemory);
  return EndWithConsole(*console, status);
}

}  // namespace toolkit
