/*
 * Runs whole compiles in temporary directories and checks the console lines, the output files,
 * their dates and the directory's entries. The failure tests put older outputs in place first and
 * expect them back unchanged. To hit one exact file operation, a clean run is logged through a
 * fault-injecting file system, and the number found in its log is made to fail in a second run.
 * This works because both runs have the same raw list and the same older files, so their
 * operations are numbered alike.
 */
#include "plover/compile_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/dos_stamp.h"
#include "platform/exit_status.h"
#include "plover/plover_testing.h"
#include "plover/raw_list.h"
#include "test_support/platform/faulty_file_system.h"
#include "toolkit/sort_engine.h"

namespace plover {

namespace {

using plover_testing::PloverRun;
using plover_testing::SplitLines;
using Lines = std::vector<std::string>;

// The names are in lower case on purpose: the console lines and the new outputs are expected in
// upper case.
const std::vector<std::string> kCompile = {"compile", "echoes.txt", "backbone"};
// Three echos, two of them described. The indented line and the empty line are the two ignored
// ones. The first description ends in two spaces, which have to survive into the record.
const char kFiveLines[] =
    "ECHO_A   First echo  \r\necho_b\r\n   a header line\r\nECHO_C Third echo\r\n\r\n";

// Older outputs that a failed run must leave as they are.
void WriteOlderOutputs(const PloverRun& run) {
  run.dir().WriteFile("BACKBONE.KEY", "OLD_KEY\r\n");
  // One description record's length, so the old file has a plausible size; its bytes are just
  // filler.
  run.dir().WriteFile("BACKBONE.RDM", std::string(197, 'r'));
  run.dir().WriteFile("BACKBONE.RPT", "old report\r\n");
}

// Comparing the whole listing also catches temporary and work files left behind. Anything else a
// test expects to remain is passed in `other_entries`.
void ExpectOlderOutputsKept(const PloverRun& run, const Lines& other_entries = {}) {
  EXPECT_EQ(run.dir().ReadFile("BACKBONE.KEY"), "OLD_KEY\r\n");
  EXPECT_EQ(run.dir().ReadFile("BACKBONE.RDM"), std::string(197, 'r'));
  EXPECT_EQ(run.dir().ReadFile("BACKBONE.RPT"), "old report\r\n");
  Lines expected = {"BACKBONE.KEY", "BACKBONE.RDM", "BACKBONE.RPT", "ECHOES.TXT"};
  expected.insert(expected.end(), other_entries.begin(), other_entries.end());
  // The comparison depends on order, and Entries is expected in byte order, with upper case before
  // lower case.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(run.dir().Entries(), expected);
}

// A short string's significant bytes: the length byte and the text.
std::string LengthPrefixed(const std::string& text) {
  // "ECHO_A" becomes a byte of value 6 and six letters, so the tests compare 7 bytes. What follows
  // the text in its field is left unchecked.
  return std::string(1, static_cast<char>(text.size())) + text;
}

// A raw list of `count` accepted lines with distinct tags, none described.
std::string DistinctTags(int count) {
  std::string raw;
  // Starting at 100000 keeps the numbers at six digits for the counts used here, so the tags sort
  // in the order of their numbers.
  for (int i = 0; i < count; ++i) raw += "TAG." + std::to_string(100000 + i) + "\r\n";
  return raw;
}

TEST(CompileRunTest, FiveLineListGivesTheTranscriptFilesAndReport) {
  PloverRun run;
  run.dir().MakeDirectory("lists");
  run.dir().WriteFile("lists/echoes.txt", kFiveLines);
  // A work file left over from some earlier run. It must not disturb the compile, and the listing
  // at the end shows that it is gone.
  run.dir().WriteFile("BALANCE.WRK", std::string(76 * 3, 'w'));
  const platform::DosStamp raw_stamp = platform::PackStamp({1995, 8, 5, 9, 1, 44});
  run.SetStampOf("lists/echoes.txt", raw_stamp);
  run.dir().WriteFile("BEFORE.TMP", "");
  // The host's time just before the run, in the same form as the other stamps. The report's date
  // is compared with it below.
  const platform::DosStamp before = run.StampOf("BEFORE.TMP");

  EXPECT_EQ(run.Run({"compile", "lists\\echoes.txt", "backbone"}), platform::kExitSuccess);
  EXPECT_EQ(run.Lines(), (Lines{
                             "Compiling LISTS\\ECHOES.TXT to BACKBONE",
                             "  -- Reading LISTS\\ECHOES.TXT...[5] Lines ",
                             "  -- 3 echos found w/2 descriptions",
                             "  -- 2 lines ignored",
                             "  -- Sorting has started... Completed",
                             "  -- Outputing sorted data to work file",
                             "  -- Balancing sorted data",
                             "  -- Loading tags in to search tree [3]",
                             "  -- Loading descriptions in to search tree [2]",
                             "  -- Setting file dates",
                             "  -- Storage size estimated at 84 bytes",
                             "  -- Efficiency Rating 100%",
                             "  -- Creating report file",
                             "  -- Clearing search tree from memory",
                             "Finished sucessfully",
                         }));
  // The middle tag comes first, then the ones on either side. Adding them to a search tree in this
  // order gives a root with two children, which fits the rating of 100%.
  EXPECT_EQ(run.dir().ReadFile("BACKBONE.KEY"), "ECHO_B\r\nECHO_A\r\nECHO_C\r\n");
  std::string records = run.dir().ReadFile("BACKBONE.RDM");
  // Two records for three echos, because ECHO_B has no description.
  ASSERT_EQ(records.size(), 2 * kDescriptionRecordSize);
  EXPECT_EQ(records.substr(0, 7), LengthPrefixed("ECHO_A"));
  // The description starts 76 bytes into its record. Its 13 bytes are the length byte, the ten
  // characters of "First echo" and the two trailing spaces; the three spaces between tag and text
  // are gone.
  EXPECT_EQ(records.substr(76, 13), LengthPrefixed("First echo  "));
  EXPECT_EQ(records.substr(197, 7), LengthPrefixed("ECHO_C"));
  EXPECT_EQ(records.substr(197 + 76, 11), LengthPrefixed("Third echo"));
  EXPECT_EQ(run.dir().ReadFile("BACKBONE.RPT"),
            "Compiled LISTS\\ECHOES.TXT on Sat Aug 05, 1995 at 09:05:07\r\n"
            "Raw file was dated August 5, 1995 at 09:01:44\r\n"
            "Found 3 echos and 2 descriptions\r\n"
            "2 lines were ignored\r\n"
            "Storage size estimated at 84 bytes\r\n"
            "Search Efficiency rated at 100%\r\n");
  EXPECT_EQ(run.StampOf("BACKBONE.KEY"), raw_stamp);
  EXPECT_EQ(run.StampOf("BACKBONE.RDM"), raw_stamp);
  // The raw list's stamp is from 1995, so a report that had been given that date would fail here.
  EXPECT_GE(run.StampOf("BACKBONE.RPT"), before);
  EXPECT_EQ(run.dir().Entries(),
            (Lines{"BACKBONE.KEY", "BACKBONE.RDM", "BACKBONE.RPT", "BEFORE.TMP", "lists"}));
}

// Existing files are found whatever their letter case and keep the name they have. The description
// file has no older version and gets the upper case name.
TEST(CompileRunTest, OlderOutputsAreReplacedUnderTheirOwnSpelling) {
  PloverRun run;
  run.dir().WriteFile("echoes.txt", "ONE\r\n");
  run.dir().WriteFile("backbone.key", "OLD\r\n");
  run.dir().WriteFile("BackBone.Rpt", "old\r\n");
  EXPECT_EQ(run.Run(kCompile), platform::kExitSuccess) << run.transcript();
  EXPECT_EQ(run.dir().ReadFile("backbone.key"), "ONE\r\n");
  EXPECT_EQ(run.dir().Entries(),
            (Lines{"BACKBONE.RDM", "BackBone.Rpt", "backbone.key", "echoes.txt"}));
}

TEST(CompileRunTest, AnEmptyListRates101AndStillWritesTheReport) {
  PloverRun run;
  run.dir().WriteFile("ECHOES.TXT", "");
  EXPECT_EQ(run.Run(kCompile), platform::kExitSuccess);
  Lines lines = run.Lines();
  // A successful run prints 15 lines, as in the full transcript above. The fixed indices below
  // rely on this, so a wrong count ends the test.
  ASSERT_EQ(lines.size(), 15u) << run.transcript();
  EXPECT_EQ(lines[1], "  -- Reading ECHOES.TXT...[0] Lines ");
  EXPECT_EQ(lines[7], "  -- Loading tags in to search tree [0]");
  EXPECT_EQ(lines[8], "  -- Loading descriptions in to search tree [0]");
  EXPECT_EQ(lines[10], "  -- Storage size estimated at 0 bytes");
  // An empty tree is rated 101, above the 100 of a perfectly balanced one.
  EXPECT_EQ(lines[11], "  -- Efficiency Rating 101%");
  EXPECT_EQ(run.dir().ReadFile("BACKBONE.KEY"), "");
  EXPECT_EQ(run.dir().ReadFile("BACKBONE.RDM"), "");
  Lines report = SplitLines(run.dir().ReadFile("BACKBONE.RPT"));
  ASSERT_EQ(report.size(), 6u);
  // Lines are split at LF, so the CR of each report line is still at its end.
  EXPECT_EQ(report[2], "Found 0 echos and 0 descriptions\r");
  EXPECT_EQ(report[3], "0 lines were ignored\r");
  EXPECT_EQ(report[4], "Storage size estimated at 0 bytes\r");
  EXPECT_EQ(report[5], "Search Efficiency rated at 101%\r");
}

// Two of the three equal tags are described, so there are two records. The storage estimate
// matches that of three distinct six-letter tags, 18 + 66 = 84, while the rating drops to 33%.
TEST(CompileRunTest, DuplicateTagsAreAllKept) {
  PloverRun run;
  run.dir().WriteFile("ECHOES.TXT", "ECHO_A one\r\necho_a two\r\nECHO_A\r\n");
  EXPECT_EQ(run.Run(kCompile), platform::kExitSuccess);
  EXPECT_EQ(run.dir().ReadFile("BACKBONE.KEY"), "ECHO_A\r\nECHO_A\r\nECHO_A\r\n");
  EXPECT_EQ(run.dir().ReadFile("BACKBONE.RDM").size(), 2 * kDescriptionRecordSize);
  Lines lines = run.Lines();
  ASSERT_EQ(lines.size(), 15u) << run.transcript();
  EXPECT_EQ(lines[7], "  -- Loading tags in to search tree [3]");
  EXPECT_EQ(lines[8], "  -- Loading descriptions in to search tree [2]");
  EXPECT_EQ(lines[10], "  -- Storage size estimated at 84 bytes");
  EXPECT_EQ(lines[11], "  -- Efficiency Rating 33%");
}

TEST(CompileRunTest, TooManyEchosFailTheSortAndKeepTheOlderOutputs) {
  PloverRun run;
  // One more than the sort accepts. The reading stage still counts all 32768 lines, and the limit
  // shows up when sorting starts.
  run.dir().WriteFile("ECHOES.TXT", DistinctTags(32768));
  WriteOlderOutputs(run);
  EXPECT_EQ(run.Run(kCompile), platform::kExitFailure);
  EXPECT_EQ(run.Lines(),
            (Lines{
                "Compiling ECHOES.TXT to BACKBONE",
                "  -- Reading ECHOES.TXT...[32768] Lines ",
                "  -- 32768 echos found w/0 descriptions",
                "  -- 0 lines ignored",
                "  -- Sorting has started...The following error occurred during the sorting "
                "process: #9",
                "The probable cause of error is Over 32767 items to be sorted",
                "Program processing has terminated",
            }));
  ExpectOlderOutputsKept(run);
}

TEST(CompileRunTest, TheLargestListSpillsThroughTheSortWorkFileAndLeavesNoWorkFile) {
  PloverRun run;
  run.dir().WriteFile("ECHOES.TXT", DistinctTags(32767));
  platform::FaultyFileSystem fs(run.fs());
  EXPECT_EQ(run.Run(kCompile, &fs), platform::kExitSuccess) << run.transcript();
  // Without this check the test could pass with a sort done entirely in memory, and the work file
  // would go untested.
  bool spilled =
      std::any_of(fs.log().begin(), fs.log().end(), [](const platform::FileOpRecord& op) {
        return op.op == platform::FileOp::kCreate && op.name == toolkit::kSortWorkFileName;
      });
  EXPECT_TRUE(spilled);
  Lines lines = run.Lines();
  ASSERT_EQ(lines.size(), 15u) << run.transcript();
  EXPECT_EQ(lines[7], "  -- Loading tags in to search tree [32767]");
  EXPECT_EQ(lines[11], "  -- Efficiency Rating 100%");
  Lines key = SplitLines(run.dir().ReadFile("BACKBONE.KEY"));
  ASSERT_EQ(key.size(), 32767u);
  // The 32767 tags have indices 0 to 32766. The middle one is 16383, which is tag 100000 + 16383,
  // and balancing puts it first.
  EXPECT_EQ(key.front(), "TAG.116383\r");
  EXPECT_EQ(run.dir().Entries(),
            (Lines{"BACKBONE.KEY", "BACKBONE.RDM", "BACKBONE.RPT", "ECHOES.TXT"}));
}

TEST(CompileRunTest, ARawNameThatIsADirectoryFailsWithOneErrorLine) {
  PloverRun run;
  run.dir().MakeDirectory("ECHOES.TXT");
  EXPECT_EQ(run.Run(kCompile), platform::kExitFailure);
  Lines lines = run.Lines();
  // The heading and the error: the run ends before the reading line is printed.
  ASSERT_EQ(lines.size(), 2u) << run.transcript();
  EXPECT_EQ(lines[1].rfind("ERROR - ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("ECHOES.TXT"), std::string::npos) << lines[1];
  EXPECT_EQ(run.dir().Entries(), Lines{"ECHOES.TXT"});
}

TEST(CompileRunTest, ABusyDirectoryStopsTheRunAtOnce) {
  PloverRun run;
  run.dir().WriteFile("ECHOES.TXT", kFiveLines);
  WriteOlderOutputs(run);
  // A second file system on the same directory plays the part of another program that holds the
  // lock.
  std::unique_ptr<platform::FileSystem> other = platform::NewHostFileSystem(run.dir().path());
  std::unique_ptr<platform::DirectoryLock> lock;
  ASSERT_TRUE(other->LockCurrentDirectory(&lock).ok());
  EXPECT_EQ(run.Run(kCompile), platform::kExitFailure);
  Lines lines = run.Lines();
  ASSERT_EQ(lines.size(), 2u) << run.transcript();
  EXPECT_EQ(lines[1].rfind("ERROR - ", 0), 0u) << lines[1];
  lock.reset();  // what stands for the lock on the host goes with it
  ExpectOlderOutputsKept(run);
}

// The log of a clean run, older outputs present, through a FaultyFileSystem.
std::vector<platform::FileOpRecord> CleanRunLog(const std::string& raw) {
  PloverRun run;
  run.dir().WriteFile("ECHOES.TXT", raw);
  // The older outputs belong to the setup of the failing runs, too. Leaving them out here could
  // change the operations at the end of a run and so shift the numbers.
  WriteOlderOutputs(run);
  platform::FaultyFileSystem fs(run.fs());
  EXPECT_EQ(run.Run(kCompile, &fs), platform::kExitSuccess) << run.transcript();
  return fs.log();
}

// The number of the first operation of kind `op` on the n-th file created (from 1) in a log. Names
// of temporary files differ from run to run, operation numbers do not.
std::size_t FirstOpOnNthCreated(const std::vector<platform::FileOpRecord>& log, platform::FileOp op,
                                int n) {
  std::string name;
  for (const platform::FileOpRecord& record : log) {
    // `n` counts down on creates until it reaches 0, and that record's name is kept. With n = 3
    // the third create sets the name. The same record can also be the answer when `op` is kCreate,
    // since the next line tests it too. `n` has to be at least 1.
    if (name.empty() && record.op == platform::FileOp::kCreate && --n == 0) name = record.name;
    if (!name.empty() && record.op == op && record.name == name) return record.number;
  }
  // Reached when the log has fewer than `n` creates or no such operation on that file. The test is
  // marked as failed, and 0 is just a value to return.
  ADD_FAILURE() << "no such operation";
  return 0;
}

// Runs the five-line list with older outputs present after `arrange` has set up the faults.
template <typename Arrange>
Lines FailingRun(Arrange arrange, PloverRun& run, const std::string& raw = kFiveLines) {
  // The setup writes straight to the directory, so the faults affect the compile alone. The caller
  // owns `run` and can inspect the directory afterwards.
  run.dir().WriteFile("ECHOES.TXT", raw);
  WriteOlderOutputs(run);
  platform::FaultyFileSystem fs(run.fs());
  arrange(fs);
  EXPECT_EQ(run.Run(kCompile, &fs), platform::kExitFailure) << run.transcript();
  return run.Lines();
}

struct NamedFault {
  const char* name;
  platform::FileOp op;
  int created;              // the fault hits the n-th file created, 0 for any file
  std::string line_before;  // the console line before the error line
};

// One fault for each of four points in the run, from the first file created to the report. The
// last complete stage line shows where the run stopped.
TEST(CompileRunTest, NamedFailuresStopTheRunAfterTheirStage) {
  const std::vector<platform::FileOpRecord> log = CleanRunLog(kFiveLines);
  // The numbers follow the order in which a clean run creates its files: the description file is
  // first, the key file third and the report fourth. A stage that creates another file in between
  // shifts them. The first fault strikes while the reading line is still open, so that line ends
  // at the bracket, without a count.
  const NamedFault faults[] = {
      {"create of the description file", platform::FileOp::kCreate, 1,
       "  -- Reading ECHOES.TXT...["},
      {"write of the key file", platform::FileOp::kWrite, 3, "  -- Balancing sorted data"},
      {"set date", platform::FileOp::kSetStamp, 0, "  -- Setting file dates"},
      {"write of the report", platform::FileOp::kWrite, 4, "  -- Creating report file"},
  };
  for (const NamedFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    PloverRun run;
    auto arrange = [&](platform::FaultyFileSystem& fs) {
      if (fault.created == 0) return fs.FailEvery(fault.op);
      fs.FailOperation(FirstOpOnNthCreated(log, fault.op, fault.created));
    };
    Lines lines = FailingRun(arrange, run);
    // Guards the index below: with fewer than two lines, the unsigned subtraction would wrap
    // around.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], fault.line_before);
    EXPECT_EQ(lines.back().rfind("ERROR - ", 0), 0u) << lines.back();
    ExpectOlderOutputsKept(run);
  }
}

TEST(CompileRunTest, AWorkFileThatCannotBeCreatedFailsTheSortAfterReading) {
  PloverRun run;
  Lines lines = FailingRun(
      [](platform::FaultyFileSystem& fs) {
        // Just the sort's own work file is refused. With 10000 tags the sort needs it, while the
        // other creates go through.
        fs.FailEvery(platform::FileOp::kCreate, toolkit::kSortWorkFileName);
      },
      run, DistinctTags(10000));
  // Four lines from the heading to the ignored count, then three for the error. The first of those
  // continues the sorting line, because " Completed" was not printed.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[4],
            "  -- Sorting has started...The following error occurred during the sorting process: "
            "#12");
  EXPECT_EQ(lines[5], "The probable cause of error is Disk/Directory full or disk write-protected");
  EXPECT_EQ(lines[6], "Program processing has terminated");
  ExpectOlderOutputsKept(run);
}

TEST(CompileRunTest, AReadFailureWhileDeliveringKeepsTheBalancingWorkFile) {
  const std::string raw = DistinctTags(10000);
  std::size_t last_read = 0;
  // The last read of the work file in a clean run falls in the delivery of the sorted tags, after
  // the sorting proper. Each match overwrites the one before, so the last number remains.
  for (const platform::FileOpRecord& op : CleanRunLog(raw)) {
    if (op.op == platform::FileOp::kRead && op.name == toolkit::kSortWorkFileName)
      last_read = op.number;
  }
  // Zero would mean that the list was sorted without the work file, leaving no read to fail.
  ASSERT_GT(last_read, 0u);
  PloverRun run;
  Lines lines =
      FailingRun([&](platform::FaultyFileSystem& fs) { fs.FailOperation(last_read); }, run, raw);
  ASSERT_EQ(lines.size(), 9u) << run.transcript();
  EXPECT_EQ(lines[4], "  -- Sorting has started... Completed");
  EXPECT_EQ(lines[5], "  -- Outputing sorted data to work file");
  // Sorting had already completed and the output line was ended, so here the error starts a line
  // of its own.
  EXPECT_EQ(lines[6], "The following error occurred during the sorting process: #11");
  EXPECT_EQ(lines[7], "The probable cause of error is Read error, bad sector on disk");
  EXPECT_EQ(lines[8], "Program processing has terminated");
  // The balancing work file is the one extra entry expected after this failure.
  ExpectOlderOutputsKept(run, {"BALANCE.WRK"});
}

TEST(CompileRunTest, NoMemoryForTheSortReadsNothing) {
  PloverRun run;
  run.dir().WriteFile("ECHOES.TXT", kFiveLines);
  WriteOlderOutputs(run);
  int status = run.Run(kCompile, nullptr, /*sort_memory=*/0);  // leaves the sort no page
  EXPECT_EQ(status, platform::kExitFailure);
  // The error follows the heading directly: the sort gives up before it asks for input, so no
  // reading line appears.
  EXPECT_EQ(run.Lines(), (Lines{
                             "Compiling ECHOES.TXT to BACKBONE",
                             "The following error occurred during the sorting process: #3",
                             "The probable cause of error is Insufficient Memory",
                             "Program processing has terminated",
                         }));
  ExpectOlderOutputsKept(run);
}

}  // namespace

}  // namespace plover
