/*
 * Runs the whole program through KestrelFace and compares the exit status, the console lines and
 * the files left in the directory. RunKestrel cuts off the banner and comes in two forms: one
 * takes a file system, so that a FaultyFileSystem can log or fail operations, and the other opens
 * the host's file system on a temporary directory. SHOW prints no banner, so its cases call
 * RunProgramMain directly. Areas files are written by the tests, some through QMailAreas, or
 * copied from the examples in the source tree, and ExpectedKeyFile turns tags into the bytes that
 * the key file must hold.
 */
#include "kestrel/kestrel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "kestrel/parsers/husky.h"
#include "kestrel/show_command.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/exit_status.h"
#include "platform/file_system.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/host_only.h"
#include "test_support/platform/temp_dir.h"
#include "test_support/runs/line_ends.h"
#include "test_support/runs/program_run.h"
#include "test_support/runs/run_files.h"
#include "toolkit/sort_engine.h"

namespace kestrel {

namespace {

using testing_support::ConsoleLines;
using testing_support::DosText;
using testing_support::ExpectedKeyFile;
using testing_support::LeftOvers;

// Counts the empty line at index 0, the name at index 1 and the empty line at index 7, so the
// run's own output starts at index 8. A longer or shorter banner text in the program changes this
// figure.
constexpr std::size_t kBannerLines = 8;
// Written out again rather than shared with the program, so that a change of the wording there
// makes these tests fail.
constexpr const char* kSyntax = "Syntax: KESTREL INDEX {Mail Processor} {Areas file name}";
constexpr const char* kValidProcessors =
    "Valid mail processors: ZMAILH_125 QECHO JMAIL_210,BASE JMAIL_280,BASE SQUISH_10 QMAIL HUSKY AUTO"
    " (BASE: HUDSON, SQUISH or JAM)";

struct KestrelRun {
  int status = -1;
  std::vector<std::string> lines;  // the console after the banner
};

KestrelRun RunKestrel(platform::FileSystem& fs, const std::vector<std::string>& args,
                      std::int32_t sort_memory = toolkit::kSortMemory) {
  testing_support::ProgramRun program_run =
      testing_support::RunProgramMain(KestrelFace(), args, fs, sort_memory);
  KestrelRun run;
  run.status = program_run.exit_status;
  const std::vector<std::string>& lines = program_run.lines;
  // EXPECT_GE records a failure but does not return, so the size is tested again before indexing.
  // Too short an output leaves run.lines empty instead of reading past the end.
  EXPECT_GE(lines.size(), kBannerLines);
  if (lines.size() >= kBannerLines) {
    EXPECT_EQ(lines[1], "Kestrel 2.10 Gamma-1");
    run.lines.assign(lines.begin() + kBannerLines, lines.end());
  }
  return run;
}

KestrelRun RunKestrel(const testing_support::TempDir& dir, const std::vector<std::string>& args,
                      std::int32_t sort_memory = toolkit::kSortMemory) {
  // Names are resolved from the temporary directory, which thus plays the part of the current
  // directory.
  std::unique_ptr<platform::FileSystem> fs = platform::NewHostFileSystem(dir.path());
  return RunKestrel(*fs, args, sort_memory);
}

// A QMail areas file: a header line, then one area line per tag.
std::string QMailAreas(const std::vector<std::string>& tags) {
  std::vector<std::string> lines = {"Garden Gate BBS ! Sysop"};
  for (const std::string& tag : tags) lines.push_back("C:\\MAIL " + tag + " 1:234/5");
  return DosText(lines);
}

bool ReadSourceFile(const std::string& path, std::string* bytes) {
  // Binary mode keeps the line ends and any control bytes of the source file as they are.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  *bytes = text.str();
  // A file that cannot be opened sets the fail bit of the stream, and then neither condition
  // holds. An empty file still counts as read, because the failed insertion of no characters marks
  // text and not in.
  return in.good() || in.eof();
}

std::vector<std::string> NumberedTags(int count) {
  std::vector<std::string> tags;
  // Room for ECHO, the ten digits of the largest int and the closing zero, 15 bytes in all.
  char tag[16];
  for (int i = 0; i < count; ++i) {
    // Padding to five digits makes byte order agree with number order: ECHO00009 sorts before
    // ECHO00010, whereas ECHO9 would sort after ECHO10.
    std::snprintf(tag, sizeof tag, "ECHO%05d", i);
    tags.push_back(tag);
  }
  return tags;
}

TEST(KestrelMainTest, PrintsBannerAndEveryStageOfAnIndex) {
  testing_support::TempDir dir;
  dir.WriteFile("areas.bbs", QMailAreas(NumberedTags(128)));
  std::string text;
  platform::PlainConsole console(&text);
  std::unique_ptr<platform::FileSystem> fs = platform::NewHostFileSystem(dir.path());
  // KestrelMain leaves its clock parameter unnamed and never reads it, so a default time will do.
  platform::FixedClock clock({}, {});
  EXPECT_EQ(KestrelFace().run({.args = {"index", "qmail", "areas.bbs"}}, console, *fs, clock,
                              toolkit::kSortMemory),
            platform::kExitSuccess);
  std::vector<std::string> lines = ConsoleLines(text);
  ASSERT_EQ(lines.size(), kBannerLines + 10);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Kestrel 2.10 Gamma-1");
  EXPECT_EQ(lines[7], "");
  const std::vector<std::string> transcript = {
      "Indexing AREAS.BBS",
      "  -- Extracting echo tags...[128] completed",
      "  -- Reading work file in to sort...",
      "  -- Sorting work file...",
      "  -- Outputing sorted data to balancing file",
      "  -- Balancing sorted data",
      // The counter overwrote five blanks; the screen row keeps the two it did not reach.
      "  -- Loading balanced file in to search tree [128  ",
      "  -- Search efficiency rated at 99%",
      "  -- Clearing search tree from memory",
      "Finished sucessfully",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + kBannerLines, lines.end()), transcript);
  EXPECT_EQ(dir.ReadFile("AREAS.KEY"), ExpectedKeyFile(NumberedTags(128)));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"AREAS.KEY", "areas.bbs"}));
}

TEST(KestrelMainTest, CommandLineProblemsPrintTheSyntaxLine) {
  // The status tells two kinds of failure apart. Words that make no valid command give kExitUsage
  // and end with the syntax line; a valid command whose areas file is missing gets as far as
  // "Indexing" and gives kExitFailure. JMAIL_280 without a base counts as an invalid processor.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lines;
    int status;
  } cases[] = {
      {{}, {kSyntax}, platform::kExitUsage},
      {{"index", "qmail"}, {kSyntax}, platform::kExitUsage},
      {{"compile", "qmail", "areas.bbs"},
       {"ERR - Unknown command COMPILE: the command word is INDEX or SHOW", kSyntax},
       platform::kExitUsage},
      {{"idx"}, {"ERR - Unknown command IDX: the command word is INDEX or SHOW", kSyntax},
       platform::kExitUsage},
      {{"index", "tosser_99", "areas.bbs"},
       {"ERR - Invalid Mail Processor", kValidProcessors, kSyntax},
       platform::kExitUsage},
      {{"index", "jmail_280", "areas.bbs"},
       {"ERR - Invalid Mail Processor", kValidProcessors, kSyntax},
       platform::kExitUsage},
      {{"index", "squish_10", "c:\\squish\\squish.cfg"},
       {"Indexing C:\\SQUISH\\SQUISH.CFG", "ERROR -  Areas file name not found"},
       platform::kExitFailure},
      {{"index", "qmail", "missing.bbs"},
       {"Indexing MISSING.BBS", "ERROR -  Areas file name not found"},
       platform::kExitFailure},
  };
  for (const auto& c : cases) {
    // The first case has no arguments, and back() on an empty vector is undefined.
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.back());
    testing_support::TempDir dir;
    KestrelRun run = RunKestrel(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.lines, c.lines);
    // Covers the two cases that start a run as well: a missing areas file may not leave a work
    // file or an empty key file behind.
    EXPECT_TRUE(dir.Entries().empty()) << "nothing is created";
  }
}

// SHOW prints no banner: its wrong command lines print what is wrong and its own syntax line. An
// option of SHOW given to INDEX is a wrong command line of INDEX, and INDEX's -o one of SHOW.
TEST(KestrelMainTest, ShowsCommandLineProblemsPrintItsSyntaxLineWithoutTheBanner) {
  const std::string show_syntax(kShowSyntax);
  // Two cases put the option ahead of the word show, to prove that the command is recognised
  // wherever the options stand. The address 2:5020 fails for want of a node, and 204 for want of a
  // net.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  } cases[] = {
      {{"show"}, {show_syntax}},
      {{"SHOW", "qmail"}, {show_syntax}},
      {{"show", "tosser_99", "areas.bbs"},
       {"ERR - Invalid Mail Processor", kValidProcessors, show_syntax}},
      {{"show", "qmail", "areas.bbs", "-n", "2:5020"},
       {"ERR - Not a node address: 2:5020 (zone:net/node.point, or net/node in the default zone)",
        show_syntax}},
      {{"-n", "204", "show", "qmail", "areas.bbs"},
       {"ERR - Not a node address: 204 (zone:net/node.point, or net/node in the default zone)",
        show_syntax}},
      {{"show", "qmail", "areas.bbs", "-z", "0"},
       {"ERR - Not a zone: 0 (a number from 1 to 32767)", show_syntax}},
      {{"-z", "2x", "show", "qmail", "areas.bbs"},
       {"ERR - Not a zone: 2x (a number from 1 to 32767)", show_syntax}},
      {{"show", "qmail", "areas.bbs", "-o", "areas.key"},
       {"ERR - --output is an option of INDEX", show_syntax}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    testing_support::TempDir dir;
    std::unique_ptr<platform::FileSystem> fs = platform::NewHostFileSystem(dir.path());
    // RunKestrel would demand the eight banner lines. Here the whole output is compared, so a
    // banner would fail the case.
    testing_support::ProgramRun run =
        testing_support::RunProgramMain(KestrelFace(), c.args, *fs, toolkit::kSortMemory);
    EXPECT_EQ(run.exit_status, platform::kExitUsage);
    EXPECT_EQ(run.lines, c.lines);
  }
  testing_support::TempDir dir;
  // INDEX prints its banner even when it refuses the command line, so this case can go through
  // RunKestrel again.
  KestrelRun run = RunKestrel(dir, {"index", "qmail", "areas.bbs", "-j"});
  EXPECT_EQ(run.status, platform::kExitUsage);
  EXPECT_EQ(run.lines,
            (std::vector<std::string>{"ERR - --node, --zone and --json are options of SHOW", kSyntax}));
}

// The manual page says which options of a fidoconfig EchoArea line take a value: those the parse
// takes.
TEST(KestrelManualTest, NamesEveryFidoconfigOptionThatTakesAValue) {
  std::string manual;
  ASSERT_TRUE(ReadSourceFile(std::string(FTN_SOURCE_DIR) + "/kestrel/kestrel.1", &manual));
  for (std::string_view option : HuskyValueOptions()) {
    // Manual sources write the hyphen of an option as a backslash and a hyphen. The blank at the
    // end belongs to the search: without it a longer option that begins with the same letters
    // would pass for this one.
    std::string written = "\\-" + std::string(option) + " ";
    SCOPED_TRACE(written);
    EXPECT_NE(manual.find(written), std::string::npos);
  }
}

TEST(KestrelMainTest, ExtractsTheTagOfEveryAreaLineAfterTheOriginLine) {
  testing_support::TempDir dir;
  // The line has 8 characters up to the tag, 5 for LONG_ and 300 more, 313 in all. Cut to 255 it
  // still holds 247 characters of the tag, so the limit on the tag is put to the test as well.
  std::string long_line = "C:\\MAIL LONG_" + std::string(300, 'L');
  std::string areas = DosText({
      "1:234/5 Garden Gate BBS ! Sysop",  // the origin line: its last word is no address
      "C:\\MAIL AB",
      "\tC:\\MAIL\tTABBED",  // leading tabs count as leading blanks, and tabs separate
      "C:\\MAIL 2:5020/1",  // a tag that no echo has: no area
      "   C:\\MAIL leading",
      "C:\\MAIL",  // an area without a tag
      "; a comment",
      "     ",
      "",
      "C:\\MAIL A_B",
      "C:\\MAIL A",
      "C:\\MAIL ABC",
      "C:\\MAIL 9LIVES",
      "C:\\MAIL \x82\xE4",
      "C:\\MAIL ab",  // a duplicate after upper-casing
      long_line,
      "C:\\MAIL LONE\nC:\\MAIL LF",  // LF ends a line too
  });
  // The byte 0x1A ends the text, so NO_LINE_END counts without a line end and AFTER_END is not
  // seen. The literal is split there because C is a hex digit and would otherwise be read as part
  // of the escape.
  areas += "C:\\MAIL NO_LINE_END\x1A" "C:\\MAIL AFTER_END\r\n";
  dir.WriteFile("areas.bbs", areas);
  KestrelRun run = RunKestrel(dir, {"index", "qmail", "areas.bbs"});
  EXPECT_EQ(run.status, platform::kExitSuccess);
  ASSERT_GE(run.lines.size(), 2u);
  // The area without a tag counts, with an empty tag, and so do both spellings of AB. The origin
  // line, the address in place of a tag, the comment and the blank lines add nothing.
  EXPECT_EQ(run.lines[1], "  -- Extracting echo tags...[14] completed");
  // The line keeps its first 255 characters, and the tag its first 75 of them.
  const std::string long_tag = "LONG_" + std::string(70, 'L');
  // In file order, as the tags should look after upper-casing and cutting; the two bytes above
  // 0x7F stay as they are.
  std::vector<std::string> tags = {"AB",     "TABBED", "LEADING",  "",      "A_B",     "A",
                                   "ABC",    "9LIVES",   "\x82\xE4", "AB",      long_tag,
                                   "LONE", "LF", "NO_LINE_END"};
  // Byte order: the empty tag first, digits before letters, a prefix before longer tags, "_"
  // after the upper-case letters, bytes above 0x7F last; duplicates kept.
  std::vector<std::string> sorted = {"",     "9LIVES", "A",      "AB",          "AB",
                                     "ABC",  "A_B",    "LEADING", "LF",         "LONE",
                                     long_tag, "NO_LINE_END", "TABBED", "\x82\xE4"};
  // Strings compare their characters as unsigned bytes, so std::sort gives the byte order
  // described above. Checking the result against the hand-written list guards the expected tags
  // themselves before they are used to judge the key file.
  std::vector<std::string> model = tags;
  std::sort(model.begin(), model.end());
  EXPECT_EQ(model, sorted);
  EXPECT_EQ(dir.ReadFile("AREAS.KEY"), ExpectedKeyFile(tags));
}

TEST(KestrelMainTest, WritesTheKeyFileBesideTheAreasFileAndWorkFilesHere) {
  testing_support::TempDir dir;
  dir.MakeDirectory("Ftn");
  // The names on disk differ in case from the ftn/areas.bbs that is typed below, so both the
  // directory and the file must be found regardless of case.
  dir.WriteFile("Ftn/Areas.bbs", QMailAreas({"ONE", "TWO", "THREE"}));
  dir.WriteFile("Ftn/areas.key", "OLDER\r\n");  // a case variant is replaced in place
  std::unique_ptr<platform::FileSystem> host = platform::NewHostFileSystem(dir.path());
  platform::FaultyFileSystem fs(*host);  // no faults: it logs what the run does
  KestrelRun run = RunKestrel(fs, {"index", "qmail", "ftn/areas.bbs"});
  EXPECT_EQ(run.status, platform::kExitSuccess);
  EXPECT_EQ(run.lines.front(), "Indexing FTN/AREAS.BBS");
  // The run works in the directory above Ftn and must clear it again: Ftn is all that remains.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Ftn"}));
  EXPECT_EQ(dir.Entries("Ftn"), (std::vector<std::string>{"Areas.bbs", "areas.key"}));
  EXPECT_EQ(dir.ReadFile("Ftn/areas.key"), ExpectedKeyFile({"ONE", "TWO", "THREE"}));
  // The work files are gone by the end of the run, so a listing cannot tell where they were. The
  // log can: a name without a directory was created in the current one.
  std::vector<std::string> created;
  for (const platform::FileOpRecord& record : fs.log()) {
    if (record.op == platform::FileOp::kCreate) created.push_back(record.name);
  }
  ASSERT_EQ(created.size(), 4u);
  EXPECT_EQ(created[0], "FTNRUN.JNL");
  EXPECT_EQ(created[1], "KESTREL.WRK");
  EXPECT_EQ(created[2], "BALANCE.WRK");
  // Compares the beginning alone, because the key file is created under a temporary name and then
  // renamed into place.
  EXPECT_EQ(created[3].rfind("ftn/AREAS.KEY", 0), 0u) << created[3];  // the directory as typed
}

TEST(KestrelMainTest, MoreThan32767TagsFailWithCode9AndKeepTheOlderKeyFile) {
  testing_support::TempDir dir;
  // One tag more than the sort accepts. The extraction still runs through and reports all of them;
  // the refusal comes from the sort, before the older key file is touched.
  dir.WriteFile("areas.bbs", QMailAreas(NumberedTags(32768)));
  dir.WriteFile("AREAS.KEY", "OLDER\r\n");
  KestrelRun run = RunKestrel(dir, {"index", "qmail", "areas.bbs"});
  EXPECT_EQ(run.status, platform::kExitFailure);
  const std::vector<std::string> expected = {
      "Indexing AREAS.BBS",
      // Counted wide: the figure does not wrap at 32,767.
      "  -- Extracting echo tags...[32768] completed",
      "  -- Reading work file in to sort...",
      "  -- Sorting work file...",
      "The following error occurred during the sorting process: #9",
      "The probable cause of error is Over 32767 items to be sorted",
      "Program processing has terminated",
  };
  EXPECT_EQ(run.lines, expected);
  EXPECT_EQ(dir.ReadFile("AREAS.KEY"), "OLDER\r\n");
  // This refusal removes the work files, unlike the one for lack of memory in the next test.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"AREAS.KEY", "areas.bbs"}));
}

TEST(KestrelMainTest, SortRefusedForMemoryKeepsTheTagWorkFile) {
  testing_support::TempDir dir;
  dir.WriteFile("areas.bbs", QMailAreas({"ONE", "TWO"}));
  dir.WriteFile("AREAS.KEY", "OLDER\r\n");
  KestrelRun run = RunKestrel(dir, {"index", "qmail", "areas.bbs"}, /*sort_memory=*/0);
  EXPECT_EQ(run.status, platform::kExitFailure);
  // Guards the subtractions below, which would wrap round for fewer than three lines since size()
  // is unsigned.
  ASSERT_GE(run.lines.size(), 3u);
  EXPECT_EQ(run.lines[run.lines.size() - 3],
            "The following error occurred during the sorting process: #3");
  EXPECT_EQ(run.lines[run.lines.size() - 2], "The probable cause of error is Insufficient Memory");
  EXPECT_EQ(dir.ReadFile("AREAS.KEY"), "OLDER\r\n");
  // The tags stand in the order of the areas file, as the extraction wrote them, because the sort
  // gave up before producing anything.
  EXPECT_EQ(dir.ReadFile("KESTREL.WRK"), DosText({"ONE", "TWO"}));
  EXPECT_EQ(LeftOvers(dir.Entries()), (std::vector<std::string>{"KESTREL.WRK"}));
}

TEST(KestrelMainTest, FailedFileOperationEndsTheRunWithStatusOne) {
  // The faults strike at different stages: opening the input, creating either of the work files,
  // and erasing the tag work file. The error number decides the words after the last colon of the
  // message.
  const struct {
    platform::FileOp op;
    const char* name;
    int error_number;
    const char* error_line;
    std::vector<std::string> left_over;  // a work file that cannot be erased stays
  } cases[] = {
      {platform::FileOp::kOpen, "areas.bbs", EACCES,
       "ERROR - open failed for areas.bbs: Permission denied", {}},
      {platform::FileOp::kCreate, "KESTREL.WRK", ENOSPC,
       "ERROR - create failed for KESTREL.WRK: No space left on device", {}},
      {platform::FileOp::kCreate, "BALANCE.WRK", EROFS,
       "ERROR - create failed for BALANCE.WRK: Read-only file system", {}},
      {platform::FileOp::kErase, "KESTREL.WRK", EIO,
       "ERROR - erase failed for KESTREL.WRK: Input/output error", {"KESTREL.WRK"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error_line);
    testing_support::TempDir dir;
    dir.WriteFile("areas.bbs", QMailAreas({"ONE", "TWO"}));
    dir.WriteFile("AREAS.KEY", "OLDER\r\n");
    std::unique_ptr<platform::FileSystem> host = platform::NewHostFileSystem(dir.path());
    // The files above are written through dir and not through this wrapper, so the fault set next
    // hits nothing but the run.
    platform::FaultyFileSystem fs(*host);
    fs.FailEvery(c.op, c.name, c.error_number);
    KestrelRun run = RunKestrel(fs, {"index", "qmail", "areas.bbs"});
    EXPECT_EQ(run.status, platform::kExitFailure);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), c.error_line);
    // Holds for the failed erase too, which fixes an order: KESTREL.WRK has to be erased before
    // the new key file takes the place of the older one.
    EXPECT_EQ(dir.ReadFile("AREAS.KEY"), "OLDER\r\n");
    EXPECT_EQ(LeftOvers(dir.Entries()), c.left_over);
  }
}

// The example areas files of every processor give the same six tags.
TEST(KestrelMainTest, IndexesTheExampleAreasFileOfEveryProcessor) {
  // Several processors share a file, so the same bytes must give the same tags under each of those
  // names. The processor names are in upper case here and in lower case in other tests; both must
  // work.
  const struct {
    const char* processor;
    const char* file;
    const char* key_file;
  } cases[] = {
      {"SQUISH_10", "squish.cfg", "SQUISH.KEY"},
      {"QMAIL", "areas.bbs", "AREAS.KEY"},
      {"QECHO", "areas.bbs", "AREAS.KEY"},
      {"ZMAILH_125", "areas.bbs", "AREAS.KEY"},
      {"JMAIL_210,HUDSON", "jmail_hudson.cfg", "JMAIL_HUDSON.KEY"},
      {"JMAIL_280,HUDSON", "jmail_hudson.cfg", "JMAIL_HUDSON.KEY"},
      {"JMAIL_210,SQUISH", "jmail_squish.cfg", "JMAIL_SQUISH.KEY"},
      {"JMAIL_280,SQUISH", "jmail_squish.cfg", "JMAIL_SQUISH.KEY"},
      {"JMAIL_210,JAM", "jmail_jam.cfg", "JMAIL_JAM.KEY"},
      {"JMAIL_280,JAM", "jmail_jam.cfg", "JMAIL_JAM.KEY"},
  };
  const std::string examples = std::string(FTN_SOURCE_DIR) + "/examples/";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.processor) + " " + c.file);
    testing_support::TempDir dir;
    std::string bytes;
    // Stops the test when an example is missing; going on would index an empty file and hide the
    // real cause.
    ASSERT_TRUE(ReadSourceFile(examples + c.file, &bytes));
    dir.WriteFile(c.file, bytes);
    KestrelRun run = RunKestrel(dir, {"index", c.processor, c.file});
    EXPECT_EQ(run.status, platform::kExitSuccess);
    // One expectation serves all the formats, so an area added to one example file has to be added
    // to the others and to this list.
    EXPECT_EQ(dir.ReadFile(c.key_file),
              ExpectedKeyFile({"GARDENING", "LOCAL_CHAT", "FIDONEWS", "ROSES", "HERBS",
                               "1ST_STEPS"}));
  }
}

// The areas file is the one spelled as typed; a name of any length is found and shown whole.
TEST(KestrelMainTest, ReadsTheAreasFileSpelledAsTypedAtAnyLength) {
  FTN_POSIX_ONLY("several spellings of one name in a directory");
  testing_support::TempDir dir;
  // With the file name the path comes to 95 characters, 5 for the directory, 80 for the long name
  // and 10 for the rest.
  const std::string deep = "Fido/" + std::string(80, 'n');
  dir.MakeDirectory("Fido");
  dir.MakeDirectory(deep);
  dir.WriteFile(deep + "/areas.bbs", QMailAreas({"ONE", "TWO", "THREE"}));
  // A decoy with a single tag. Since the other file has three, the count printed by the run
  // already tells which of the two was read.
  dir.WriteFile(deep + "/Areas.bbs", QMailAreas({"OTHER"}));
  KestrelRun run = RunKestrel(dir, {"index", "qmail", deep + "/areas.bbs"});
  EXPECT_EQ(run.status, platform::kExitSuccess);
  ASSERT_GE(run.lines.size(), 2u);
  // The upper-casing is for display; the path that is opened and the directory of the key file
  // keep the typed letters.
  EXPECT_EQ(run.lines[0], "Indexing FIDO/" + std::string(80, 'N') + "/AREAS.BBS");
  EXPECT_EQ(run.lines[1], "  -- Extracting echo tags...[3] completed");
  EXPECT_EQ(dir.ReadFile(deep + "/AREAS.KEY"), ExpectedKeyFile({"ONE", "TWO", "THREE"}));
}

// Areas files whose names the old cut at the first "." and to 8 characters made one key file
// name each get their own: one run never replaces another's key file.
TEST(KestrelMainTest, AreasFilesOfOtherNamesWriteKeyFilesOfTheirOwn) {
  testing_support::TempDir dir;
  // Three of the names share their first eight characters, GOSSIPED, and two share the part before
  // the first dot, MSGBASE. Each areas file has a tag of its own, so the content of a key file
  // shows which run wrote it.
  const struct {
    const char* processor;
    const char* areas_file;
    const char* tag;
    const char* key_file;
  } runs[] = {
      {"squish_10", "gossiped_squish.cfg", "SQUISHED", "GOSSIPED_SQUISH.KEY"},
      {"qmail", "gossiped_areas.bbs", "BBS_AREA", "GOSSIPED_AREAS.KEY"},
      {"husky", "gossiped_hpt.areas", "HPT_AREA", "GOSSIPED_HPT.KEY"},
      {"husky", "msgbase.fido.cfg", "FIDO_AREA", "MSGBASE.FIDO.KEY"},
      {"husky", "msgbase.linux.cfg", "LINUX_AREA", "MSGBASE.LINUX.KEY"},
  };
  for (const auto& run : runs) {
    std::string tag = run.tag;
    // The processor is wrapped in a string because comparing two character pointers would compare
    // addresses and not text.
    dir.WriteFile(run.areas_file, std::string(run.processor) == "qmail"
                                      ? QMailAreas({tag})
                                      : "; areas\nEchoArea " + tag + " /var/spool/fido 2:5020/1\n");
    EXPECT_EQ(RunKestrel(dir, {"index", run.processor, run.areas_file}).status,
              platform::kExitSuccess);
  }
  // The key files are read in a second loop, after the last run. Checked straight after its own
  // run, a key file that a later run replaced would go unnoticed.
  for (const auto& run : runs) {
    SCOPED_TRACE(run.key_file);
    EXPECT_EQ(dir.ReadFile(run.key_file), ExpectedKeyFile({run.tag}));
  }
}

// -o puts the key file where the sysop names it, relative to the current directory and named as
// typed, under a temporary name renamed into place; never over one of the run's inputs.
TEST(KestrelMainTest, TheOutputOptionPutsTheKeyFileWhereItNamesUnlessItIsAnInput) {
  const std::string config = "include areas.cfg\n";
  const std::string included = "EchoArea FIDO.ECHO /var/spool/fido 2:5020/1\n";
  // The option appears in its three spellings, -o NAME, --output=NAME and -oNAME, the last one
  // ahead of the command word. Both areas files hold the same single tag, so one expected key file
  // fits both successful cases.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* last_line;
    const char* key_file;  // where the new key file is, or "" for none
  } cases[] = {
      {{"index", "qmail", "areas.bbs", "-o", "keys/Echoes.key"}, platform::kExitSuccess,
       "Finished sucessfully", "keys/Echoes.key"},
      {{"index", "husky", "config", "--output=keys/hpt.key"}, platform::kExitSuccess,
       "Finished sucessfully", "keys/hpt.key"},
      {{"index", "qmail", "areas.bbs", "-o", "Areas.bbs"}, platform::kExitFailure,
       "ERROR - create failed for Areas.bbs: the key file would replace the areas file", ""},
      {{"-oareas.cfg", "index", "husky", "config"}, platform::kExitFailure,
       "ERROR - create failed for areas.cfg: the key file would replace the included file "
       "(included at config, line 1)",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last_line);
    testing_support::TempDir dir;
    dir.MakeDirectory("keys");
    dir.WriteFile("areas.bbs", QMailAreas({"FIDO.ECHO"}));
    dir.WriteFile("config", config);
    dir.WriteFile("areas.cfg", included);
    KestrelRun run = RunKestrel(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), c.last_line);
    // The inputs are compared byte for byte in the successful cases too, since no run may write to
    // them.
    EXPECT_EQ(dir.ReadFile("areas.bbs"), QMailAreas({"FIDO.ECHO"}));
    EXPECT_EQ(dir.ReadFile("config"), config);
    EXPECT_EQ(dir.ReadFile("areas.cfg"), included);
    std::vector<std::string> keys = dir.Entries("keys");
    if (*c.key_file == '\0') {
      // A refused run leaves no key file in either directory, and no work file.
      EXPECT_TRUE(keys.empty());
      EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"areas.bbs", "areas.cfg", "config",
                                                         "keys"}));
    } else {
      // More than one entry would mean that the temporary file was left beside the finished key
      // file.
      EXPECT_EQ(keys.size(), 1u);
      EXPECT_EQ(dir.ReadFile(c.key_file), ExpectedKeyFile({"FIDO.ECHO"}));
    }
  }
}

// The key file replaces the spelling its name resolves to, the upper-case one, and no other.
TEST(KestrelMainTest, ReplacesOnlyTheKeyFileSpellingTheNameResolvesTo) {
  FTN_POSIX_ONLY("several spellings of one name in a directory");
  testing_support::TempDir dir;
  dir.WriteFile("a.cfg", "h\r\n1 NEWTAG\r\n");
  // With an exact upper-case A.KEY present, that file is the one to replace. The lower-case
  // variant would be taken only in its absence, as happens to Ftn/areas.key in an earlier test.
  dir.WriteFile("A.KEY", "exact");
  dir.WriteFile("a.key", "keep");
  KestrelRun run = RunKestrel(dir, {"index", "qecho", "a.cfg"});
  EXPECT_EQ(run.status, platform::kExitSuccess);
  // The first line of the areas file, h, is the header and gives no tag, so the key file holds one
  // line.
  EXPECT_EQ(dir.ReadFile("A.KEY"), "NEWTAG\r\n");
  EXPECT_EQ(dir.ReadFile("a.key"), "keep");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"A.KEY", "a.cfg", "a.key"}));
}

// LF, CR LF, CR and mixed line ends give the same key file, byte for byte.
TEST(KestrelMainTest, EveryLineEndStyleGivesTheSameKeyFile) {
  // The first line is skipped as the header. A reader that did not end lines at CR would see a CR
  // file as that one line and find no tags, while the comment and the empty line must yield none
  // in any style.
  const std::vector<std::string> areas = {"Garden Gate BBS ! Sysop", "1 GARDENING 1:234/5 6",
                                          "; a comment", "", "2 roses 1:234/5", "3 HERBS"};
  for (const testing_support::LineEnds& style : testing_support::EveryLineEndStyle()) {
    SCOPED_TRACE(style.name);
    testing_support::TempDir dir;
    dir.WriteFile("areas.bbs", testing_support::JoinLines(areas, style));
    KestrelRun run = RunKestrel(dir, {"index", "qecho", "areas.bbs"});
    EXPECT_EQ(run.status, platform::kExitSuccess);
    // The expected bytes do not depend on the style: the key file has its own line ends, whatever
    // the areas file uses.
    EXPECT_EQ(dir.ReadFile("AREAS.KEY"), ExpectedKeyFile({"GARDENING", "ROSES", "HERBS"}));
  }
}

}  // namespace

}  // namespace kestrel
