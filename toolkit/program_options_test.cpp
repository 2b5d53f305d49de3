/*
 * Checks how a command line is split into built-in options, the program's own options, plain
 * arguments and one problem text, and how a program's banner, help and one-line messages are
 * worded. The parsing tests are tables: each row goes through ReadOptions and the result is
 * compared field by field with the row, mostly through one shared helper. The printing tests share
 * one made-up program face, print it into a string and compare the text. Where the outcome depends
 * on the host, its conventions are passed in, so the forms of both hosts are checked on one
 * machine.
 */
#include "toolkit/program_options.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace toolkit {
namespace {

using Args = std::vector<std::string>;

using Values = std::vector<std::pair<char, std::string>>;

// A row spells out the whole result of the parser: one that leaves out values still demands that
// no value option was recorded.
struct OptionsCase {
  Args args;
  std::string flags;  // the options set: "h", "V", "q" in this order
  Args rest;          // the arguments that are not options
  std::string problem;
  Values values = {};  // the value options given
};

// The letters come out in a fixed order whatever order the command line had, so -qV is expected as
// "Vq" and -hq -V as "hVq".
std::string Flags(const ProgramOptions& options) {
  return std::string(options.help ? "h" : "") + (options.version ? "V" : "") +
         (options.quiet ? "q" : "");
}

// Reads each case's command line with `own` and checks the options set, the arguments, the
// problem and the values; Value gives the last value given of each letter.
void ExpectReadAs(std::span<const OptionsCase> cases, std::span<const ProgramOption> own) {
  for (const OptionsCase& c : cases) {
    std::string trace;
    // Brackets keep an empty argument visible in a failure message: compile, an empty argument and
    // backbone show as [compile][][backbone].
    for (const std::string& arg : c.args) trace += "[" + arg + "]";
    SCOPED_TRACE(trace);
    ProgramOptions options = ReadOptions(c.args, own);
    EXPECT_EQ(Flags(options), c.flags);
    EXPECT_EQ(options.line.args, c.rest);
    EXPECT_EQ(options.problem, c.problem);
    EXPECT_EQ(options.line.values, c.values);
    for (const ProgramOption& option : own) {
      // Later matches overwrite earlier ones, so for -o a and --output=b the pointer ends on b. It
      // stays null for a letter the row does not give, and then Has must be false.
      const std::string* last = nullptr;
      for (const auto& [letter, text] : c.values) {
        if (letter == option.letter) last = &text;
      }
      const std::string* value = options.line.Value(option.letter);
      EXPECT_EQ(options.line.Has(option.letter), last != nullptr) << option.letter;
      // A null on either side is replaced by a marker text, so a missing value can be compared
      // without dereferencing it.
      EXPECT_EQ(value != nullptr ? *value : "(none)", last != nullptr ? *last : "(none)");
    }
  }
}

TEST(ReadOptionsTest, TakesTheOptionsAnywhereAndKeepsTheArgumentsInOrder) {
  const Args compile = {"compile", "echoes.txt", "backbone"};
  // The rows fix these rules: a long option may be shortened, as --he is; the first -- ends the
  // options and is dropped, while a second one is an argument; a lone - and an empty text are
  // arguments. After a problem the reading goes on, so -x compile still yields compile, but the
  // first problem is the one kept: -v --bad reports -v.
  const OptionsCase cases[] = {
      {compile, "", compile, ""},
      {{}, "", {}, ""},
      {{"-h"}, "h", {}, ""},
      {{"--help"}, "h", {}, ""},
      {{"--he"}, "h", {}, ""},
      {{"-V"}, "V", {}, ""},
      {{"--version"}, "V", {}, ""},
      {{"--v"}, "V", {}, ""},
      {{"-q", "compile", "echoes.txt", "backbone"}, "q", compile, ""},
      {{"compile", "--quiet", "echoes.txt", "backbone"}, "q", compile, ""},
      {{"compile", "echoes.txt", "backbone", "-q"}, "q", compile, ""},
      {{"-qV"}, "Vq", {}, ""},
      {{"-hq", "-V"}, "hVq", {}, ""},
      {{"compile", "--", "-echoes.txt", "--quiet"}, "", {"compile", "-echoes.txt", "--quiet"}, ""},
      {{"-q", "--", "--"}, "q", {"--"}, ""},
      {{"compile", "-", "backbone"}, "", {"compile", "-", "backbone"}, ""},
      {{"compile", "", "backbone"}, "", {"compile", "", "backbone"}, ""},
      {{"-x", "compile"}, "", {"compile"}, "unknown option -x"},
      {{"-qz"}, "q", {}, "unknown option -z"},
      {{"--frobnicate"}, "", {}, "unknown option --frobnicate"},
      {{"--quiet=yes"}, "q", {}, "option --quiet takes no value"},
      {{"--=q"}, "", {}, "unknown option --=q"},
      {{"-H"}, "", {}, "unknown option -H"},
      {{"--HELP"}, "", {}, "unknown option --HELP"},
      {{"-v", "--bad"}, "", {}, "unknown option -v"},
  };
  // Without options of the program's own, the values must be empty in each row and the helper's
  // loop over own does nothing.
  ExpectReadAs(cases, {});
}

TEST(ReadOptionsTest, SlashQuestionMarkAsksForTheHelpWhereTheShellIsCmd) {
  const struct {
    Args args;
    const platform::HostConventions& host;
    std::string flags;
    Args rest;
  } cases[] = {
      {{"/?"}, platform::kWindowsConventions, "h", {}},
      {{"compile", "/?"}, platform::kWindowsConventions, "h", {"compile"}},
      {{"--", "/?"}, platform::kWindowsConventions, "", {"/?"}},
      {{"/h"}, platform::kWindowsConventions, "", {"/h"}},
      {{"/?"}, platform::kPosixConventions, "", {"/?"}},  // a name: the file "?" in the root
  };
  for (const auto& c : cases) {
    // Taking the last argument needs a row with at least one; here it is the slash form under
    // test.
    SCOPED_TRACE(c.args.back());
    ProgramOptions options = ReadOptions(c.args, {}, c.host);
    EXPECT_EQ(Flags(options), c.flags);
    EXPECT_EQ(options.line.args, c.rest);
    EXPECT_EQ(options.problem, "");
  }
}

TEST(ReadOptionsTest, HandsAValueOptionToTheProgramApartFromTheArguments) {
  const ProgramOption output[] = {{'o', "output"}};
  const Args list = {"list", "backbone"};
  const Values out = {{'o', "out.txt"}};
  // A value may follow as the next argument, be joined to the letter, or come after an equals
  // sign. The next argument is taken even when it looks like an option: in -o -q the value is "-q"
  // and quiet stays unset. An empty value after --output= counts as missing, and the problem names
  // the letter although the long form was typed.
  const OptionsCase cases[] = {
      {{"list", "backbone", "-o", "out.txt"}, "", list, "", out},
      {{"list", "backbone", "-oout.txt"}, "", list, "", out},
      {{"list", "-q", "backbone", "--output", "out.txt"}, "q", list, "", out},
      {{"list", "backbone", "--output=out.txt"}, "", list, "", out},
      {{"list", "backbone", "--out=out.txt", "-q"}, "q", list, "", out},
      {{"list", "-o", "-q", "backbone"}, "", list, "", {{'o', "-q"}}},
      {{"list", "-o", "a", "backbone", "--output=b"}, "", list, "", {{'o', "a"}, {'o', "b"}}},
      {{"list", "backbone", "-o"}, "", list, "option -o needs a value"},
      {{"list", "backbone", "--output="}, "", list, "option -o needs a value"},
      {{"list", "--", "-o", "out.txt"}, "", {"list", "-o", "out.txt"}, ""},
  };
  ExpectReadAs(cases, output);
  // The same letter is unknown once the program's table is not passed, so -o comes from that table
  // alone.
  EXPECT_EQ(ReadOptions({"-o", "x"}).problem, "unknown option -o");
}

TEST(ReadOptionsTest, HandsAnOptionWithoutValueToTheProgramAsItsLetterWithAnEmptyValue) {
  // The false marks json as an option without a value; node leaves that member out and takes one.
  const ProgramOption own[] = {{'n', "node"}, {'j', "json", false}};
  const Args show = {"show", "qmail", "areas.bbs"};
  const Values json = {{'j', ""}};
  // Joined letters are read from left to right until one takes a value: -jn5020/204 records j,
  // then n with "5020/204", and in -nq the q is the value of n, not quiet. An option given a value
  // it does not take is still recorded next to the problem, as --json=yes shows.
  const OptionsCase cases[] = {
      {{"show", "-j", "qmail", "areas.bbs"}, "", show, "", json},
      {{"show", "--json", "qmail", "areas.bbs"}, "", show, "", json},
      {{"show", "--js", "qmail", "areas.bbs"}, "", show, "", json},
      {{"show", "-qj", "qmail", "areas.bbs"}, "q", show, "", json},
      {{"show", "-jq", "qmail", "areas.bbs"}, "q", show, "", json},
      {{"-j", "show", "--node=2:5020/204"}, "", {"show"}, "", {{'j', ""}, {'n', "2:5020/204"}}},
      {{"show", "--json=yes"}, "", {"show"}, "option --json takes no value", json},
      {{"show", "-jx"}, "", {"show"}, "unknown option -x", json},
      // A value option among joined letters takes the rest of them, or the next argument.
      {{"show", "-qn", "2:5020/204", "-jn5020/204"}, "q", {"show"}, "",
       {{'n', "2:5020/204"}, {'j', ""}, {'n', "5020/204"}}},
      {{"show", "-nq"}, "", {"show"}, "", {{'n', "q"}}},
      {{"show", "-qn"}, "q", {"show"}, "option -n needs a value"},
  };
  ExpectReadAs(cases, own);
}

// The two texts differ so that the help tests can tell which shell was handed to this function.
void PrintAbout(platform::Console& console, platform::Shell shell) {
  console.WriteLine(shell == platform::Shell::kCmd ? "About the command in cmd." : "About the command.");
}
// Fills the face's place for the program's work; the tests below only print.
int RunNothing(const CommandLine&, platform::Console&, platform::FileSystem&, platform::Clock&,
               std::int32_t) {
  return 0;
}

const std::string_view kHeronLines[] = {"Flies from one pond to the next.", "Lands on one."};
const std::string_view kHeronCommands[] = {"fly FROM TO", "land AT"};
// The name is in lower case on purpose for the checks: the banner must show it as "Heron", while
// the usage and problem lines keep "heron".
const ProgramFace kHeron = {"heron", kHeronLines, kHeronCommands, PrintAbout, RunNothing, {}};

TEST(PrintBannerTest, GivesTheTitleWithTheVersionTheProgramsLinesAndTheTerms) {
  std::string text;
  {
    // The console writes into text through the pointer, and the inner block ends its life before
    // text is read.
    platform::PlainConsole console(&text);
    PrintBanner(kHeron, console);
  }
  // The version is taken from ProgramVersion, so a new version needs no change here. The
  // comparison is exact, including the empty line before and after the banner.
  EXPECT_EQ(text, "\nHeron " + std::string(ProgramVersion()) +
                      "\nFlies from one pond to the next.\nLands on one.\n"
                      "Freeware: you may use, copy and pass it on free of charge.\n"
                      "It comes with no warranty of any kind; use it at your own risk.\n\n");
}

TEST(PrintHelpTest, GivesTheCommandLineTheOptionsTheStatusesAndTheManualPage) {
  const ProgramFace& face = kHeron;
  std::string text;
  {
    platform::PlainConsole console(&text);
    PrintHelp(face, console, platform::kPosixConventions);
  }
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the help begins with this text.
  EXPECT_EQ(text.rfind("Usage: heron [OPTION]... fly FROM TO\n"
                       "  or:  heron [OPTION]... land AT\n"
                       "About the command.\n\n",
                       0),
            0u)
      << text;
  // Only these fragments are required, which leaves the wording around them free to change.
  for (const char* part : {"-h, --help", "-V, --version", "-q, --quiet", "  --  ", "Exit status:",
                           "  0  ", "  1  ", "  2  "}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_TRUE(text.ends_with("\nFull manual: man heron\n")) << text;
  // Under the POSIX conventions "/?" is a file name, so the help must not offer it.
  EXPECT_EQ(text.find("/?"), std::string::npos);
  EXPECT_EQ(VersionLine(face), "heron " + std::string(ProgramVersion()));
  EXPECT_EQ(OptionProblemLine(face, "unknown option -x"),
            "heron: unknown option -x; heron --help lists the options");
}

// Where the shell is cmd.exe: the program's lines for it, "/?" and the manual beside the program.
TEST(PrintHelpTest, GivesTheFormsOfCmdOnWindows) {
  std::string text;
  {
    platform::PlainConsole console(&text);
    PrintHelp(kHeron, console, platform::kWindowsConventions);
  }
  // The leading newline ties each fragment to the start of a line, so indentation and column
  // spacing are checked too.
  for (const char* part : {"\nAbout the command in cmd.\n",
                           "\n  -h, --help     print this help and exit (also /?)\n",
                           "\n  -V, --version  "}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_TRUE(text.ends_with("\nFull manual: heron.txt, beside heron.exe\n")) << text;
}

TEST(UnknownCommandLineTest, ShowsTheWordAsTheProgramSeesIt) {
  // The typed word is given in lower case and must be shown in capitals.
  EXPECT_EQ(UnknownCommandLine("idx", "INDEX"),
            "ERR - Unknown command IDX: the command word is INDEX");
}

}  // namespace
}  // namespace toolkit
