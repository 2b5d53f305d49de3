/*
 * Runs whole command lines through the program's face and checks what a user could observe: the
 * exit status, the console text and the files left in the directory. Table tests build a fresh
 * PloverRun for each case, so no case sees another's files, while tests that chain commands keep
 * one PloverRun because the later command reads what the earlier one wrote. Where a run must leave
 * files alone, a FaultyFileSystem wraps the scratch file system and its log shows which operations
 * were asked for.
 */
#include "plover/plover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_name.h"
#include "platform/exit_status.h"
#include "plover/plover_testing.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/host_only.h"
#include "test_support/runs/line_ends.h"

namespace plover {

namespace {

using plover_testing::PloverRun;
using Lines = std::vector<std::string>;

// Also the expected line when there is no argument or an unknown command word: whatever is neither
// LOOKUP nor LIST takes the compile path.
const char kSyntax[] = "Syntax: PLOVER COMPILE {raw file name} {short name}";
// One echo with a description, enough for one key line, one lookup answer and one listed line.
const char kEchoes[] = "ECHO_A First\r\n";

// Calls the face's run directly, because the colours can only be seen through a console of the
// test's own. The empty command line prints the banner and then the syntax line.
TEST(PloverMainTest, PrintsTheBannerInLightGrey) {
  class ColourConsole : public platform::PlainConsole {
   public:
    using PlainConsole::PlainConsole;
    std::vector<int> colours;

   protected:
    void PutColour(int colour) override { colours.push_back(colour); }
  };
  std::string text;
  platform::FixedClock clock({1995, 8, 5, 6}, {9, 5, 7, 0});
  PloverRun run;
  {
    ColourConsole console(&text);
    PloverFace().run({}, console, run.fs(), clock, toolkit::kSortMemory);
    // The whole vector is compared, so a second colour change, for the syntax line say, would fail
    // as well as a wrong colour.
    EXPECT_EQ(console.colours, std::vector<int>{platform::kLightGrey});
  }
  Lines lines = plover_testing::SplitLines(text);
  // Eight banner lines and the syntax line make nine. The assertion stops the test here when lines
  // are lacking, which keeps the indexing below in range.
  ASSERT_EQ(lines.size(), plover_testing::kBannerLines + 1);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Plover 2.10 Gamma-1");
  for (std::size_t i = 2; i < 7; ++i) EXPECT_FALSE(lines[i].empty()) << "notice line " << i;
  EXPECT_EQ(lines[7], "");
}

// One wrong command line, its arguments given without the program name. The expected lines leave
// the banner out, so one table serves runs that print it and runs that don't.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  Lines lines;
};

// A wrong command line prints the syntax line after the banner. The options are read before any
// command's reader: a wrong option is a line of its own, without the banner; an option that the
// command does not take makes a wrong command line; nothing after "--" is an option.
TEST(PloverMainTest, AWrongCommandLineOrOptionPrintsItsLinesAndTouchesNoFile) {
  const std::string unknown = "ERR - Unknown command BUILD: the command word is COMPILE, LOOKUP or LIST";
  const std::string no_file = "plover: option -o needs a value; plover --help lists the options";
  const std::string list = "Syntax: PLOVER LIST {short name} [-o {file name}]";
  // The first argument is judged as the command word whatever it is, so a forgotten word makes
  // ECHOES.TXT the unknown command. With -o alone no argument is left after the options, hence the
  // syntax line and no complaint about a command word.
  const UsageCase cases[] = {
      {"no arguments", {}, {kSyntax}},
      {"two arguments", {"compile", "echoes.txt"}, {kSyntax}},
      {"four arguments", {"compile", "echoes.txt", "backbone", "extra"}, {kSyntax}},
      {"wrong command word", {"build", "echoes.txt", "backbone"}, {unknown, kSyntax}},
      {"wrong command word alone", {"build"}, {unknown, kSyntax}},
      {"command word missing", {"echoes.txt", "backbone"},
       {"ERR - Unknown command ECHOES.TXT: the command word is COMPILE, LOOKUP or LIST", kSyntax}},
      {"command word with a prefix only",
       {"compiler", "echoes.txt", "backbone"},
       {"ERR - Unknown command COMPILER: the command word is COMPILE, LOOKUP or LIST", kSyntax}},
      {"-o without a file", {"list", "backbone", "-o"}, {no_file}},
      {"-o with an empty file", {"list", "backbone", "-o", ""}, {no_file}},
      {"--output= with no file", {"list", "backbone", "--output="}, {no_file}},
      {"unknown option", {"list", "backbone", "-x"},
       {"plover: unknown option -x; plover --help lists the options"}},
      {"-o as arguments after --", {"list", "--", "-o", "out.txt"}, {list}},
      {"-o for lookup", {"lookup", "backbone", "echo_a", "-o", "out.txt"},
       {"Syntax: PLOVER LOOKUP {short name} {tag}..."}},
      {"-o for compile", {"compile", "echoes.txt", "backbone", "-o", "out.txt"}, {kSyntax}},
      {"-o alone", {"-o", "out.txt"}, {kSyntax}},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.name);
    PloverRun run;
    // The raw list exists in every case, so a run that wrongly got past the command line would
    // have something to compile and would leave traces.
    run.dir().WriteFile("ECHOES.TXT", kEchoes);
    platform::FaultyFileSystem fs(run.fs());
    EXPECT_EQ(run.Run(c.args, &fs), platform::kExitUsage);
    Lines lines = plover_testing::SplitLines(run.transcript());
    // The banner's name is on its second line. Wrong options and the reader's syntax errors give a
    // single line, so the size test both tells them apart and guards lines[1].
    bool banner = lines.size() > 1 && lines[1].starts_with("Plover ");
    EXPECT_EQ(banner ? run.Lines() : lines, c.lines);
    // Stricter than comparing the directory: even a search for a name would be in the log.
    EXPECT_TRUE(fs.log().empty());
    EXPECT_EQ(run.dir().Entries(), Lines{"ECHOES.TXT"});
  }
}

// After "--" a short name may begin with "-", for every command.
TEST(PloverMainTest, AShortNameAfterTheEndOfTheOptionsMayBeginWithADash) {
  PloverRun run;
  run.dir().WriteFile("ECHOES.TXT", kEchoes);
  EXPECT_EQ(run.Run({"compile", "echoes.txt", "--", "-out"}), platform::kExitSuccess);
  EXPECT_EQ(run.dir().ReadFile("-OUT.KEY"), "ECHO_A\r\n");
  EXPECT_EQ(run.Run({"lookup", "--", "-out", "echo_a"}), platform::kExitSuccess);
  // The transcript holds the latest run only. Lookup ends its line with LF here, while list prints
  // the raw-list form with CR LF.
  EXPECT_EQ(run.transcript(), "ECHO_A First\n");
  EXPECT_EQ(run.Run({"list", "--", "-out"}), platform::kExitSuccess);
  EXPECT_EQ(run.transcript(), "ECHO_A First\r\n");
  // An option's value may begin with a dash even before "--". The list's file keeps its spelling
  // as typed, unlike the short name, which is upper-cased.
  EXPECT_EQ(run.Run({"list", "-o", "-listed", "--", "-out"}), platform::kExitSuccess);
  EXPECT_EQ(run.dir().ReadFile("-listed"), "ECHO_A First\r\n");
}

// A command line that is read correctly, with the first console line expected after the banner.
// The missing-file test shares it, since that line is printed before the raw file is found to be
// missing.
struct AcceptedCase {
  const char* name;
  std::vector<std::string> args;
  std::string compiling_line;
};

TEST(PloverMainTest, AcceptsTheCommandWordInAnyCaseAndUpperCasesTheNames) {
  const AcceptedCase cases[] = {
      {"lower case", {"compile", "echoes.txt", "backbone"}, "Compiling ECHOES.TXT to BACKBONE"},
      {"capitalised", {"Compile", "Echoes.Txt", "BackBone"}, "Compiling ECHOES.TXT to BACKBONE"},
      {"upper case", {"COMPILE", "ECHOES.TXT", "BACKBONE"}, "Compiling ECHOES.TXT to BACKBONE"},
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(c.name);
    PloverRun run;
    run.dir().WriteFile("echoes.txt", kEchoes);
    EXPECT_EQ(run.Run(c.args), platform::kExitSuccess) << run.transcript();
    // front() and back() on an empty vector would be undefined, so the case ends here if nothing
    // follows the banner.
    ASSERT_FALSE(run.Lines().empty());
    EXPECT_EQ(run.Lines().front(), c.compiling_line);
    EXPECT_EQ(run.Lines().back(), "Finished sucessfully");
    EXPECT_EQ(run.dir().Entries(),
              (Lines{"BACKBONE.KEY", "BACKBONE.RDM", "BACKBONE.RPT", "echoes.txt"}));
  }
}

// A cut would make backbone1 and backbone2 one name, and the second compile would replace the
// first one's files; every command reads the whole short name.
TEST(PloverMainTest, ShortNamesAreNeverCutSoTwoNamesNeverShareFiles) {
  // 19 characters and 40 more make a name of 59, far beyond the eight of a DOS name.
  const std::string long_name = "backbone_of_zone_2_" + std::string(40, 'x');
  const std::string long_upper = "BACKBONE_OF_ZONE_2_" + std::string(40, 'X');
  PloverRun run;
  run.dir().WriteFile("echoes.txt", kEchoes);
  // The three compiles share one directory on purpose: names cut to a common beginning would
  // overwrite each other there.
  for (const std::string& name : {std::string("backbone1"), std::string("backbone2"), long_name}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(run.Run({"compile", "echoes.txt", name}), platform::kExitSuccess);
    EXPECT_EQ(run.Lines().front(), "Compiling ECHOES.TXT to " + platform::UpperCaseName(name));
  }
  EXPECT_EQ(run.Run({"lookup", "backbone2", "echo_a"}), platform::kExitSuccess);
  EXPECT_EQ(run.transcript(), "ECHO_A First\n");
  EXPECT_EQ(run.Run({"list", long_name, "-o", "listed.txt"}), platform::kExitSuccess);
  // Three names with three outputs each, the raw list and the listed file: eleven entries.
  EXPECT_EQ(run.dir().Entries(),
            (Lines{"BACKBONE1.KEY", "BACKBONE1.RDM", "BACKBONE1.RPT", "BACKBONE2.KEY",
                   "BACKBONE2.RDM", "BACKBONE2.RPT", long_upper + ".KEY", long_upper + ".RDM",
                   long_upper + ".RPT", "echoes.txt", "listed.txt"}));
}

TEST(PloverMainTest, AMissingRawFileIsReportedWithoutTouchingAnyFile) {
  // ECHOES.TXT is present in both cases, so the second one shows that a drive prefix is not
  // dropped to reach the file in the current directory.
  const AcceptedCase cases[] = {
      {"no such file", {"compile", "missing.txt", "backbone"}, "Compiling MISSING.TXT to BACKBONE"},
      {"drive prefix",
       {"compile", "c:echoes.txt", "backbone"},
       "Compiling C:ECHOES.TXT to BACKBONE"},
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(c.name);
    PloverRun run;
    run.dir().WriteFile("ECHOES.TXT", kEchoes);
    run.dir().WriteFile("BACKBONE.KEY", "OLD\r\n");
    platform::FaultyFileSystem fs(run.fs());
    // A failure and not a usage error, because the command line itself was right.
    EXPECT_EQ(run.Run(c.args, &fs), platform::kExitFailure);
    EXPECT_EQ(run.Lines(), (Lines{c.compiling_line, "ERROR -  Raw file name not found"}));
    // Looking for the raw file is allowed; an open, create or rename in the log would fail the
    // test.
    for (const platform::FileOpRecord& op : fs.log()) {
      EXPECT_EQ(op.op, platform::FileOp::kSearch) << op.number << " " << op.name;
    }
    EXPECT_EQ(run.dir().Entries(), (Lines{"BACKBONE.KEY", "ECHOES.TXT"}));
    EXPECT_EQ(run.dir().ReadFile("BACKBONE.KEY"), "OLD\r\n");
  }
}

// The raw file is the one spelled as typed, though a case variant sorts first.
TEST(PloverMainTest, ReadsTheRawFileSpelledAsTyped) {
  FTN_POSIX_ONLY("several spellings of one name in a directory");
  PloverRun run;
  run.dir().MakeDirectory("Fido");
  run.dir().WriteFile("Fido/echoes.txt", "ECHO_A First\nECHO_B Second\nECHO_C Third\n");
  // "E" sorts before "e" in byte order, so taking the first case-insensitive match would read this
  // file and give the key OTHER.
  run.dir().WriteFile("Fido/Echoes.txt", "OTHER Other\r\n");
  EXPECT_EQ(run.Run({"compile", "Fido/echoes.txt", "backbone"}), platform::kExitSuccess);
  ASSERT_FALSE(run.Lines().empty());
  EXPECT_EQ(run.Lines().front(), "Compiling FIDO/ECHOES.TXT to BACKBONE");
  // The middle tag of the sorted three comes first, then the lower half, then the upper: B, A, C.
  EXPECT_EQ(run.dir().ReadFile("BACKBONE.KEY"), "ECHO_B\r\nECHO_A\r\nECHO_C\r\n");
}

// Each output replaces the one spelling its name resolves to; every other spelling stays, and a
// failed commit leaves every spelling as it was.
TEST(PloverMainTest, ReplacesOnlyTheSpellingTheOutputNameResolvesTo) {
  FTN_POSIX_ONLY("several spellings of one name in a directory");
  for (bool commit_fails : {false, true}) {
    SCOPED_TRACE(commit_fails ? "commit fails" : "commit succeeds");
    PloverRun run;
    run.dir().WriteFile("raw.txt", "NEW x\r\n");
    run.dir().WriteFile("X.KEY", "old-exact");
    run.dir().WriteFile("x.key", "old-variant");
    if (commit_fails) run.dir().MakeDirectory("X.RPT");  // no file can be renamed over it
    int status = run.Run({"compile", "raw.txt", "x"});
    EXPECT_EQ(status, commit_fails ? platform::kExitFailure : platform::kExitSuccess);
    // Only the report's name is blocked, yet the key file must stay old too: the outputs are
    // replaced together or not at all.
    EXPECT_EQ(run.dir().ReadFile("X.KEY"), commit_fails ? "old-exact" : "NEW\r\n");
    EXPECT_EQ(run.dir().ReadFile("x.key"), "old-variant");
    // After the failure there is no X.RDM and no leftover working file either.
    Lines expected = commit_fails ? Lines{"X.KEY", "X.RPT", "raw.txt", "x.key"}
                                  : Lines{"X.KEY", "X.RDM", "X.RPT", "raw.txt", "x.key"};
    EXPECT_EQ(run.dir().Entries(), expected);
  }
}

// LF, CR LF, CR and mixed line ends give one set of outputs, byte for byte.
TEST(PloverMainTest, EveryLineEndStyleGivesTheSameOutputs) {
  // The indented heading and the empty line give no echo, ECHO_C has no description and echo_d
  // needs upper-casing, so several kinds of line meet each line-end style.
  const std::vector<std::string> list = {"   heading", "ECHO_B Second echo", "", "ECHO_A First",
                                         "ECHO_C", "echo_d Fourth one"};
  std::vector<std::string> first;
  for (const testing_support::LineEnds& style : testing_support::EveryLineEndStyle()) {
    SCOPED_TRACE(style.name);
    PloverRun run;
    run.dir().WriteFile("echoes.txt", testing_support::JoinLines(list, style));
    // One fixed stamp for every style, so that the raw file's time cannot make the outputs differ.
    run.SetStampOf("echoes.txt", 0x1F054000);
    EXPECT_EQ(run.Run({"compile", "echoes.txt", "backbone"}), platform::kExitSuccess);
    std::vector<std::string> outputs;
    for (const char* name : {"BACKBONE.KEY", "BACKBONE.RDM", "BACKBONE.RPT"}) {
      outputs.push_back(run.dir().ReadFile(name));
    }
    // Of A, B, C, D the upper middle, C, leads; then the lower half A, B gives B before A, and D
    // ends the file.
    EXPECT_EQ(outputs[0], "ECHO_C\r\nECHO_B\r\nECHO_A\r\nECHO_D\r\n");  // median first
    // The first style's outputs become the reference for the styles after it.
    if (first.empty()) first = outputs;
    EXPECT_EQ(outputs, first);
  }
}

}  // namespace

}  // namespace plover
