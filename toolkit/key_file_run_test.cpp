/*
 * Drives whole runs over an in-memory file system and checks what a user would see: the console
 * lines and the files left in the directory. RunStages builds a run, takes it through Stages and
 * ends it with EndRun, while the fixture keeps the console text, the loaded lines and the files
 * for the checks afterwards. Only the last test calls a single stage by itself.
 */
#include "toolkit/key_file_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/exit_status.h"
#include "test_support/platform/memory_file_system.h"
#include "toolkit/failure_report.h"

namespace toolkit {

namespace {

using Lines = std::vector<std::string>;

// Cuts at each line feed and drops it; text after the last one is not returned, so "a\nb" gives
// only "a".
Lines SplitLines(const std::string& text) {
  Lines lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// A program of the key-file run's stages that sorts `tags`, with "IN.TXT" as its input and
// "OWN.WRK" as its input's work file; true when it ends with success.
class KeyFileRunTest : public ::testing::Test {
 protected:
  // The run is local, so it is destroyed on return: its lock is released and its uncommitted
  // outputs are erased before a test looks at the files.
  bool RunStages(const Lines& tags, platform::Status input_result = platform::Status::Ok()) {
    platform::PlainConsole console(&text_);
    KeyFileRun run(console, fs_, kSortMemory);
    platform::Status status = Stages(run, console, tags, input_result);
    return EndRun(console, status, "ERROR -  Input not found") == platform::kExitSuccess;
  }
  platform::Status Stages(KeyFileRun& run, platform::Console& console, const Lines& tags,
                          const platform::Status& input_result) {
    // The same order as a program's: nothing is searched for or guarded until the lock is held,
    // and no output is added until the guard has passed.
    platform::Status status = run.Lock();
    if (status.ok()) status = run.FindInput("IN.TXT");
    if (status.ok()) status = run.GuardInput("IN.TXT", "input", {{"OWN.WRK", "own work file"}});
    if (!status.ok()) return status;
    run.AddKeyFile("OUT.KEY");
    SortStage stage;
    stage.input = [&](SortEngine& engine) {
      for (const std::string& tag : tags) {
        TagRecord record(tag);
        engine.SortPut(&record);
      }
      // Returned after the tags were put, so a failing input is one that breaks off with items
      // already in the engine.
      return input_result;
    };
    stage.announce_output = [&console] { console.WriteLine("  -- Handing back"); };
    stage.input_work_file = "OWN.WRK";
    status = run.Sort(stage);
    if (status.ok()) status = run.Balance();
    if (!status.ok()) return status;
    // The tree needs no data of its own here, hence areas of 0 bytes and an unused pointer.
    run.LoadTree(0, [this](std::string_view line, void*) { loaded_.emplace_back(line); });
    run.PrintRating("  -- Rated at ");
    return run.Finish();
  }
  Lines lines() const { return SplitLines(text_); }

  testing_support::MemoryFileSystem fs_;
  std::string text_;
  Lines loaded_;
};

TEST_F(KeyFileRunTest, SortsBalancesRatesAndCommitsTheKeyFile) {
  fs_.WriteFile("IN.TXT", "");
  fs_.WriteFile("OUT.KEY", "OLDER\r\n");
  // Sorted, the tags are A, B, C at 0 to 2. The middle is 0 + (2 - 0 + 1) / 2 = 1, so B is written
  // first, then A, then C. Inserted in that order they fill two levels, which rates 100%.
  ASSERT_TRUE(RunStages({"C", "A", "B"}));
  EXPECT_EQ(lines(), (Lines{"  -- Handing back", "  -- Balancing sorted data", "  -- Rated at 100%",
                            "  -- Clearing search tree from memory", "Finished sucessfully"}));
  EXPECT_EQ(fs_.ReadFile("OUT.KEY"), "B\r\nA\r\nC\r\n");
  EXPECT_EQ(loaded_, (Lines{"B", "A", "C"}));
  // Neither work file is left, and the older key file has been replaced.
  EXPECT_EQ(fs_.Entries(), (Lines{"IN.TXT", "OUT.KEY"}));
}

TEST_F(KeyFileRunTest, ASortFailureIsTheThreeLineReportAndKeepsTheOlderKeyFile) {
  fs_.WriteFile("IN.TXT", "");
  fs_.WriteFile("OUT.KEY", "OLDER\r\n");
  // One tag more than a sort holds; that all are equal does not matter, since duplicates count
  // too. The "Handing back" line is missing from the expected text because the sort ends before
  // its output procedure starts.
  EXPECT_FALSE(RunStages(Lines(kSortMaxItems + 1, "TAG")));
  EXPECT_EQ(lines(), (Lines{"The following error occurred during the sorting process: #9",
                            "The probable cause of error is Over 32767 items to be sorted",
                            "Program processing has terminated"}));
  EXPECT_EQ(fs_.Entries(), (Lines{"IN.TXT", "OUT.KEY"}));
  EXPECT_EQ(fs_.ReadFile("OUT.KEY"), "OLDER\r\n");
}

TEST_F(KeyFileRunTest, AFailedInputIsOneErrorLineAndErasesItsWorkFile) {
  fs_.WriteFile("IN.TXT", "");
  fs_.WriteFile("OWN.WRK", "left by the input");
  // The failure carries its own operation, name and detail, and these come out unchanged in the
  // single error line.
  EXPECT_FALSE(RunStages({"A"}, platform::Status::Failure(platform::StatusKind::kHostError, "read",
                                                          "IN.TXT", "broken")));
  EXPECT_EQ(lines(), Lines{"ERROR - read failed for IN.TXT: broken"});
  EXPECT_EQ(fs_.Entries(), Lines{"IN.TXT"});
}

TEST_F(KeyFileRunTest, ABusyDirectoryStopsTheRunBeforeAnyFileIsTouched) {
  fs_.WriteFile("IN.TXT", "");
  // Stays in scope to the end of the test, so the directory is still locked when the run asks for
  // it.
  std::unique_ptr<platform::DirectoryLock> held;  // as another run holds it
  ASSERT_TRUE(fs_.LockCurrentDirectory(&held).ok());
  EXPECT_FALSE(RunStages({"A"}));
  EXPECT_EQ(lines(), Lines{"ERROR - lock failed for .: another run is using this directory"});
  EXPECT_EQ(fs_.Entries(), Lines{"IN.TXT"});
}

TEST_F(KeyFileRunTest, AMissingInputGivesTheProgramsLine) {
  EXPECT_FALSE(RunStages({"A"}));
  // The text is the one RunStages gives to EndRun, printed in place of the usual line for a failed
  // operation.
  EXPECT_EQ(lines(), Lines{"ERROR -  Input not found"});
  EXPECT_TRUE(fs_.Entries().empty());
}

TEST_F(KeyFileRunTest, RefusesAnInputThatIsAWorkFileOfEitherKind) {
  // OWN.WRK is caught by the program's list, the other two by the shared list.
  for (const char* input : {"OWN.WRK", "BALANCE.WRK", "SOWRK.$$$"}) {
    SCOPED_TRACE(input);
    // Files of earlier rounds stay in the file system, so the message also has to name this
    // round's input and not one of those.
    text_.clear();
    fs_.WriteFile(input, "");
    platform::PlainConsole console(&text_);
    KeyFileRun run(console, fs_, kSortMemory);
    platform::Status status = run.GuardInput(input, "input", {{"OWN.WRK", "own work file"}});
    EXPECT_EQ(status.kind(), platform::StatusKind::kRefused);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(status.Message().rfind(std::string("create failed for ") + input, 0), 0u);
  }
}

}  // namespace

}  // namespace toolkit
