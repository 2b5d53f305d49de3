// The options of the built programs, as a sysop types them: help and version on standard output
// with status 0 and no banner, quiet runs that print nothing on success and only their failure
// lines, on standard error, on failure, "--" before a name that begins with "-", a wrong option as
// one line with status 2, and a command line without options printing what it always printed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/kestrel.h"
#include "platform/file_system.h"
#include "platform/host_conventions.h"
#include "plover/plover.h"
#include "test_support/platform/host_reason.h"
#include "test_support/platform/temp_dir.h"
#include "test_support/runs/program_run.h"
#include "test_support/runs/run_files.h"
#include "toolkit/sort_engine.h"
#include "tests/child.h"
#include "tests/program_inputs.h"

namespace {

using program_testing::Child;
using program_testing::ChildResult;
using Args = std::vector<std::string>;

// The expected texts are spelled out here instead of being taken from the programs, so a change of
// wording there shows up as a failing test. They are compared as whole lines, spaces and braces
// included.
constexpr char kPloverSyntax[] = "Syntax: PLOVER COMPILE {raw file name} {short name}";
constexpr char kKestrelSyntax[] = "Syntax: KESTREL INDEX {Mail Processor} {Areas file name}";
constexpr char kShowSyntax[] =
    "Syntax: KESTREL SHOW {Mail Processor} {Areas file name} [{tag}...] [--node {address}] "
    "[--zone {zone}] [--json]";
// Adjacent literals join with nothing between them, so the second piece must begin with its space.
constexpr char kValidProcessors[] =
    "Valid mail processors: ZMAILH_125 QECHO JMAIL_210,BASE JMAIL_280,BASE SQUISH_10 QMAIL HUSKY AUTO"
    " (BASE: HUDSON, SQUISH or JAM)";

// The tests take job apart by index: job[0] is the command word, job[1] and job[2] its two
// operands. A job of another length would break the cases built from it.
struct Program {
  const char* name;
  std::string binary;
  Args job;  // a job that succeeds in a directory laid by LayInputs
};

// The order is fixed: tests and FailureCase::program use 0 for plover and 1 for kestrel.
const Program kPrograms[] = {
    {"plover", program_testing::PloverBinary(), {"compile", "echoes.txt", "out"}},
    {"kestrel", program_testing::KestrelBinary(), {"index", "qmail", "areas.bbs"}},
};

// Built on the first call and then shared. Both input files are made from this one list, which is
// why a single expected key file serves both programs.
const std::vector<std::string>& Tags() {
  static const std::vector<std::string> tags = program_testing::NumberedTags(40);
  return tags;
}

// Lays exactly two files. Tests that compare dir.Entries() with "areas.bbs", "echoes.txt" rely on
// that, so a file added here has to be added there too.
void LayInputs(const testing_support::TempDir& dir) {
  dir.WriteFile("echoes.txt", program_testing::RawList(Tags()));
  dir.WriteFile("areas.bbs", program_testing::QMailAreas(Tags()));
}

// With standard error kept apart, result.output holds standard output alone, so a line sent to the
// wrong stream is noticed.
ChildResult RunApart(const Program& program, const Args& args,
                     const testing_support::TempDir& dir) {
  return program_testing::RunChild(program.binary, args, dir.path(), 60,
                                   Child::Output::kErrorApart);
}

// Brackets keep the arguments distinct in a failure message: an argument with spaces reads as
// "kestrel [index] [qmail] [error - areas.bbs]".
std::string Describe(const Program& program, const Args& args) {
  std::string text = program.name;
  for (const std::string& arg : args) text += " [" + arg + "]";
  return text;
}

TEST(CommandOptionsTest, HelpAndVersionGoToStandardOutputWithStatusZeroAndNoBanner) {
  for (const Program& program : kPrograms) {
    const std::string name = program.name;
    // Help has to be found alone, shortened to "--he", after the command word, after -q, and after
    // -V, where it wins over the version.
    const Args helps[] = {{"-h"}, {"--help"}, {"--he"}, {program.job[0], "-h"},
                          {"-q", "--help"}, {"-V", "-h"}};
    for (const Args& args : helps) {
      SCOPED_TRACE(Describe(program, args));
      testing_support::TempDir dir;
      ChildResult result = RunApart(program, args, dir);
      EXPECT_EQ(result.exit_status, 0);
      // rfind from position 0 can match only at the start, so this is a prefix test, for plover
      // "Usage: plover [OPTION]... compile ".
      EXPECT_EQ(result.output.rfind("Usage: " + name + " [OPTION]... " + program.job[0] + " ", 0),
                0u) << result.output;
      // The pointer to the manual depends on the host's shell: a text file beside the program
      // under cmd, a man page otherwise.
      const std::string manual = platform::ThisHost().shell == platform::Shell::kCmd
                                     ? name + ".txt, beside " + name + ".exe"
                                     : "man " + name;
      EXPECT_NE(result.output.find("Full manual: " + manual + "\n"), std::string::npos);
      EXPECT_NE(result.output.find("-q, --quiet"), std::string::npos);
      // The version line holds "Gamma-1" as well, so this check fits the help cases only.
      EXPECT_EQ(result.output.find("Gamma-1"), std::string::npos) << "no banner";
      EXPECT_EQ(result.error, "");
      // The directory was empty to begin with, so help must neither need an input file nor create
      // one.
      EXPECT_TRUE(dir.Entries().empty());
    }
    // The last case also goes to kestrel, which has no compile command: the version is answered
    // before the command word is judged.
    for (const Args& args : {Args{"-V"}, Args{"--version"}, Args{"compile", "x", "y", "-V"}}) {
      SCOPED_TRACE(Describe(program, args));
      testing_support::TempDir dir;
      ChildResult result = RunApart(program, args, dir);
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.output, name + " 2.10 Gamma-1\n");
      EXPECT_EQ(result.error, "");
    }
  }
}

TEST(CommandOptionsTest, KestrelsHelpNamesEveryProcessorAndItsMessageBases) {
  testing_support::TempDir dir;
  ChildResult result = RunApart(kPrograms[1], {"--help"}, dir);
  // Each name is searched for on its own, which leaves the order and layout of the help text free
  // to change.
  for (const char* name : {"ZMAILH_125", "QECHO", "JMAIL_210,BASE", "JMAIL_280,BASE", "SQUISH_10",
                           "QMAIL", "HUDSON, SQUISH or JAM"}) {
    EXPECT_NE(result.output.find(name), std::string::npos) << name << "\n" << result.output;
  }
}

TEST(CommandOptionsTest, AQuietRunThatSucceedsPrintsNothingAndDoesTheWholeJob) {
  const std::string key = testing_support::ExpectedKeyFile(Tags());
  for (const Program& program : kPrograms) {
    const Args& job = program.job;
    // The option is tried before the command word, between the operands and after them, the last
    // time shortened to "--qu".
    const Args quiet_runs[] = {{"-q", job[0], job[1], job[2]},
                               {job[0], "--quiet", job[1], job[2]},
                               {job[0], job[1], job[2], "--qu"}};
    for (const Args& args : quiet_runs) {
      SCOPED_TRACE(Describe(program, args));
      testing_support::TempDir dir;
      LayInputs(dir);
      ChildResult result = RunApart(program, args, dir);
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.output, "");
      EXPECT_EQ(result.error, "");
      // With nothing printed, the key file is the evidence that the job was done. plover names it
      // after the short name "out", kestrel after the areas file, both in upper case.
      EXPECT_EQ(dir.ReadFile(job[0] == "compile" ? "OUT.KEY" : "AREAS.KEY"), key);
    }
  }
}

// Names are shown upper-cased on the stage lines, so a name can read like an error line there.
TEST(CommandOptionsTest, AQuietRunTakesNoNameOnAStageLineForAFailure) {
  testing_support::TempDir dir;
  dir.WriteFile("error - areas.bbs", program_testing::QMailAreas(Tags()));
  // Upper-cased, this name begins with "ERROR - ", just as a failure line does. A quiet run that
  // picked out failures by that prefix alone would print the stage line here.
  ChildResult result = RunApart(kPrograms[1], {"-q", "index", "qmail", "error - areas.bbs"}, dir);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(dir.ReadFile("ERROR - AREAS.KEY"), testing_support::ExpectedKeyFile(Tags()));
}

// One failing command line, run both loud and quiet. In the cases below, status 1 is a job that
// failed and status 2 a command line that was refused.
struct FailureCase {
  int program;  // index into kPrograms
  Args args;    // without -q
  int status;
  // In printed order: the last lines of the loud run, and all that follows the heading in the
  // quiet one.
  std::vector<std::string> failure_lines;
  std::string heading = {};  // the run's heading, shown before them under -q; empty for none
};

// Ends every line with "\n", the last one too: {"a", "b"} gives "a\nb\n", and no lines give an
// empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A run that fails shows its heading line first, which names the file that failed; a wrong
// command line has none.
TEST(CommandOptionsTest, AQuietRunThatFailsPrintsOnlyItsFailureLinesOnStandardError) {
  const FailureCase cases[] = {
      {0, {"compile", "missing.txt", "out"}, 1, {"ERROR -  Raw file name not found"},
       "Compiling MISSING.TXT to OUT"},
      {0, {"compile", "big.txt", "out"}, 1,
       {"The following error occurred during the sorting process: #9",
        "The probable cause of error is Over 32767 items to be sorted",
        "Program processing has terminated"},
       "Compiling BIG.TXT to OUT"},
      {0, {"compile", "echoes.txt"}, 2, {kPloverSyntax}},
      {0, {"compile", "echoes.txt", "a/b"}, 2,
       {kPloverSyntax,
        "The short name holds a \"/\", \"\\\" or \":\": it is a file name, not a path"}},
      {0, {"build", "echoes.txt", "out"}, 2,
       {"ERR - Unknown command BUILD: the command word is COMPILE, LOOKUP or LIST", kPloverSyntax}},
      {1, {"index", "qmail", "missing.bbs"}, 1, {"ERROR -  Areas file name not found"},
       "Indexing MISSING.BBS"},
      {1, {"index", "jmail_280", "areas.bbs"}, 2,
       {"ERR - Invalid Mail Processor", kValidProcessors, kKestrelSyntax}},
      {1, {"idx", "qmail", "areas.bbs"}, 2,
       {"ERR - Unknown command IDX: the command word is INDEX or SHOW", kKestrelSyntax}},
      {1, {"index", "qmail", "areas.bbs", "--json"}, 2,
       {"ERR - --node, --zone and --json are options of SHOW", kKestrelSyntax}},
      {1, {"show", "tosser_99", "areas.bbs"}, 2,
       {"ERR - Invalid Mail Processor", kValidProcessors, kShowSyntax}},
      {1, {"show", "qmail", "areas.bbs", "-z", "0"}, 2,
       {"ERR - Not a zone: 0 (a number from 1 to 32767)", kShowSyntax}},
      {1, {"show", "qmail", "areas.bbs", "--node", "204"}, 2,
       {"ERR - Not a node address: 204 (zone:net/node.point, or net/node in the default zone)",
        kShowSyntax}},
      {1, {"show", "qmail"}, 2, {kShowSyntax}},
      {1, {"show", "qmail", "areas.bbs", "-o", "areas.key"}, 2,
       {"ERR - --output is an option of INDEX", kShowSyntax}},
      {1, {"show", "auto", "echoes.txt"}, 1,
       {"ERROR - show failed for echoes.txt: auto picks no processor: no config keyword and no "
        "area with links shows its processor: as SQUISH_10 or HUSKY it holds no area, as QMAIL, "
        "QECHO or ZMAILH_125 39 areas"}},
  };
  // 40000 different tags exceed the sort's limit of 32767 items, which brings on error #9. The
  // text is built once, since every case writes it to its own directory.
  std::string big;
  for (int i = 0; i < 40000; ++i) big += "T" + std::to_string(i) + " x\r\n";
  for (const FailureCase& c : cases) {
    const Program& program = kPrograms[c.program];
    SCOPED_TRACE(Describe(program, c.args));
    testing_support::TempDir dir;
    LayInputs(dir);
    dir.WriteFile("big.txt", big);
    // Taken before both runs and compared after the second, so neither a loud nor a quiet failure
    // may add or remove a file. Only names are compared, not contents.
    const std::vector<std::string> before = dir.Entries();
    ChildResult loud = RunApart(program, c.args, dir);
    EXPECT_EQ(loud.exit_status, c.status);
    // Only the end is compared; what a loud run prints before its failure lines is left open.
    EXPECT_TRUE(Joined(loud.lines).ends_with(Joined(c.failure_lines))) << loud.output;
    Args quiet_args = c.args;
    // Puts -q right after the command word: "compile missing.txt out" becomes "compile -q
    // missing.txt out". A case therefore needs at least one argument, or begin() + 1 would lie
    // past the end.
    quiet_args.insert(quiet_args.begin() + 1, "-q");
    ChildResult quiet = RunApart(program, quiet_args, dir);
    EXPECT_EQ(quiet.exit_status, c.status);
    EXPECT_EQ(quiet.output, "");
    // For the first case this is "Compiling MISSING.TXT to OUT\nERROR -  Raw file name not
    // found\n"; without a heading the text starts at the first failure line.
    EXPECT_EQ(quiet.error,
              (c.heading.empty() ? "" : c.heading + "\n") + Joined(c.failure_lines));
    EXPECT_EQ(dir.Entries(), before);
  }
}

TEST(CommandOptionsTest, AWrongOptionIsOneLineNamingItWithStatusTwo) {
  for (const Program& program : kPrograms) {
    const Args& job = program.job;
    // In "-qy" the letters are read one by one: q is accepted and the message names "-y", not the
    // whole cluster. In the last case the wrong option wins even though --help stands before it.
    const struct {
      Args args;
      std::string problem;
    } cases[] = {
        {{"-x"}, "unknown option -x"},
        {{"--frobnicate", job[0], job[1], job[2]}, "unknown option --frobnicate"},
        {{job[0], job[1], job[2], "-qy"}, "unknown option -y"},  // kestrel has -z
        {{"--quiet=yes", job[0], job[1], job[2]}, "option --quiet takes no value"},
        {{"--help", "--bogus"}, "unknown option --bogus"},
    };
    const std::string name = program.name;
    for (const auto& c : cases) {
      SCOPED_TRACE(Describe(program, c.args));
      testing_support::TempDir dir;
      LayInputs(dir);
      ChildResult result = RunApart(program, c.args, dir);
      EXPECT_EQ(result.exit_status, 2);
      EXPECT_EQ(result.output, "");
      EXPECT_EQ(result.error,
                name + ": " + c.problem + "; " + name + " --help lists the options\n");
      // Some cases hold a complete job, so this shows that a wrong option stops the program before
      // any output file is made.
      EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"areas.bbs", "echoes.txt"}));
    }
  }
}

TEST(CommandOptionsTest, TwoDashesEndTheOptionsBeforeANameThatBeginsWithADash) {
  testing_support::TempDir dir;
  dir.WriteFile("-echoes.txt", program_testing::RawList(Tags()));
  // Without the "--", "-out" would read as option -o with the value "ut". After it both names are
  // plain operands, and the key file keeps the dash.
  ChildResult result = RunApart(kPrograms[0], {"compile", "--", "-echoes.txt", "-out"}, dir);
  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(dir.ReadFile("-OUT.KEY"), testing_support::ExpectedKeyFile(Tags()));
}

// The reader's commands: -q leaves only the status, the output option reaches list however it is
// typed, and "--" passes a tag that begins with a dash.
TEST(CommandOptionsTest, TheReadersCommandsTakeTheOptionsToo) {
  testing_support::TempDir dir;
  dir.WriteFile("echoes.txt", program_testing::RawList(Tags()) + "-DASH A dash\r\n");
  // The cases below all read this compiled list, so the test stops here if it could not be made.
  ASSERT_EQ(RunApart(kPrograms[0], {"-q", "compile", "echoes.txt", "out"}, dir).exit_status, 0);
  // A tag that is not found gives status 1 even when nothing is printed, and "-dash" finds -DASH
  // whatever the case. Both list cases write listed.txt and leave standard output empty, with or
  // without -q.
  const struct {
    Args args;
    int status;
    std::string output;
  } cases[] = {
      {{"-q", "lookup", "out", Tags()[3]}, 0, ""},
      {{"lookup", "out", "nothere", "--quiet"}, 1, ""},
      {{"lookup", "out", "--", "-dash"}, 0, "-DASH A dash\n"},
      {{"list", "out", "-olisted.txt", "-q"}, 0, ""},
      {{"list", "--output", "listed.txt", "out"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(kPrograms[0], c.args));
    ChildResult result = RunApart(kPrograms[0], c.args, dir);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.error, "");
  }
  ChildResult listed = RunApart(kPrograms[0], {"list", "out"}, dir);
  // Compared with bytes, not output: the file holds the host's line ends, which output has turned
  // into "\n".
  EXPECT_EQ(dir.ReadFile("listed.txt"), listed.bytes);
  ChildResult missing = RunApart(kPrograms[0], {"-q", "list", "out", "-o"}, dir);
  EXPECT_EQ(missing.exit_status, 2);
  EXPECT_EQ(missing.error, "plover: option -o needs a value; plover --help lists the options\n");
  // This directory has no areas.bbs, so the missing value must be reported before the areas file
  // is looked for.
  missing = RunApart(kPrograms[1], {"index", "qmail", "areas.bbs", "-o"}, dir);
  EXPECT_EQ(missing.exit_status, 2);
  EXPECT_EQ(missing.error, "kestrel: option -o needs a value; kestrel --help lists the options\n");
}

// kestrel show takes the common options and its own anywhere: -q leaves only the status and a
// failure's line on standard error; it writes no file.
TEST(CommandOptionsTest, ShowTakesItsOwnOptionsAndTheCommonOnesAnywhere) {
  testing_support::TempDir dir;
  LayInputs(dir);
  const std::string tag = Tags()[3];
  // A row is tag, directory and node, parted by tabs. The node is shown with its point, so 1:234/5
  // on the command line must match 1:234/5.0.
  const std::string row = tag + "\tC:\\MAIL\t1:234/5.0\n";
  // In "-qn" the n takes the next argument as its value, and "--js" is short for --json. A node
  // that no area has gives empty output with status 0, while an unknown tag gives status 1.
  const struct {
    Args args;
    int status;
    std::string output, error;
  } cases[] = {
      {{"show", "qmail", "areas.bbs", tag}, 0, row, ""},
      {{"--node=1:234/5", "show", "qmail", "areas.bbs", tag}, 0, row, ""},
      {{"show", "-qn", "1:234/5", "qmail", "areas.bbs"}, 0, "", ""},
      {{"show", "qmail", "areas.bbs", "nothere", "--quiet"}, 1, "", ""},
      {{"show", "qmail", "areas.bbs", "nothere"}, 1, "NOTHERE not found\n", ""},
      {{"-q", "show", "qmail", "missing.bbs"}, 1, "",
       "ERROR - open failed for missing.bbs: " + testing_support::MissingFileReason() + "\n"},
      {{"show", "--js", "qmail", "areas.bbs", "-n", "2:234/5"}, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(kPrograms[1], c.args));
    ChildResult result = RunApart(kPrograms[1], c.args, dir);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"areas.bbs", "echoes.txt"}));
  }
}

// Without options, the built program prints byte for byte what its run function prints.
TEST(CommandOptionsTest, ACommandLineWithoutOptionsPrintsWhatTheRunPrints) {
  for (const Program& program : kPrograms) {
    // A job that succeeds, no arguments at all, and a command with too few operands, so usage
    // failures are compared as well.
    for (const Args& args : {program.job, Args{}, Args{program.job[0], "x"}}) {
      SCOPED_TRACE(Describe(program, args));
      // Two directories with equal inputs keep the two runs from meeting each other's output
      // files.
      testing_support::TempDir child_dir, direct_dir;
      LayInputs(child_dir);
      LayInputs(direct_dir);
      ChildResult result = RunApart(program, args, child_dir);
      std::unique_ptr<platform::FileSystem> fs = platform::NewHostFileSystem(direct_dir.path());
      // name is a char pointer; making one side a std::string compares the characters instead of
      // the addresses.
      bool is_plover = program.name == std::string("plover");
      // Runs the same command line inside the test process, on a file system rooted at direct_dir.
      testing_support::ProgramRun direct = testing_support::RunProgramMain(
          is_plover ? plover::PloverFace() : kestrel::KestrelFace(), args, *fs,
          toolkit::kSortMemory);
      EXPECT_EQ(result.exit_status, direct.exit_status);
      EXPECT_EQ(result.output, direct.text);
      // Holds for the failing command lines too: without options their messages go to standard
      // output.
      EXPECT_EQ(result.error, "");
    }
  }
}

}  // namespace
