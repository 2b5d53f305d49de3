// Two runs of the built programs in one directory: the lock on the directory lets one run at a
// time, and a run that finds the directory busy stops at once with the lock's error line.
//
// The certain overlap: the first run's input is a FIFO. The test opens it for writing only once
// the run has it open for reading, which the runs do only after they hold the lock; the run then
// waits in its read until the test feeds the FIFO. The second run is started meanwhile. Windows
// has no FIFO, so that test is POSIX only; the simultaneous starts run on both hosts.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "test_support/platform/temp_dir.h"
#include "test_support/runs/run_files.h"
#include "tests/child.h"
#ifndef _WIN32
#include "tests/fifo_input.h"
#endif
#include "tests/program_inputs.h"

namespace {

using program_testing::Child;
using program_testing::ChildResult;
using program_testing::NumberedTags;
using program_testing::QMailAreas;
using program_testing::RawList;
using testing_support::ExpectedKeyFile;

constexpr char kLockReason[] = ": another run is using this directory";
struct Program {
  const char* name;
  std::string binary;
  // The command line whose input is `input`.
  std::vector<std::string> (*args)(const std::string& input);
};

std::vector<std::string> CompileArgs(const std::string& input) {
  return {"compile", input, "backbone"};
}
std::vector<std::string> IndexArgs(const std::string& input) { return {"index", "qmail", input}; }

const Program kCompile{"compile", program_testing::PloverBinary(), CompileArgs};
const Program kIndex{"index", program_testing::KestrelBinary(), IndexArgs};

// The lock's error line, last, with status 1, and nothing else after the run's first line.
void ExpectStoppedByTheLock(const ChildResult& result) {
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exit_status, 1) << result.output;
  ASSERT_FALSE(result.lines.empty());
  const std::string& last = result.lines.back();
  EXPECT_EQ(last.rfind("ERROR - lock failed for ", 0), 0u) << last;
  EXPECT_NE(last.find(kLockReason), std::string::npos) << last;
  EXPECT_EQ(result.lines.size(), 10u) << result.output;  // banner, run line, error line
}

void ExpectFinished(const ChildResult& result) {
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exit_status, 0) << result.output;
  ASSERT_FALSE(result.lines.empty());
  EXPECT_EQ(result.lines.back(), "Finished sucessfully");
}

#ifndef _WIN32  // a FIFO as the first run's input
TEST(ConcurrentRunsTest, ARunInsideItsLockedSectionStopsASecondRunAtOnce) {
  using program_testing::FifoInput;
  const std::vector<std::string> tags = NumberedTags(12);
  const Program pairs[][2] = {{kCompile, kCompile}, {kCompile, kIndex}, {kIndex, kCompile}};
  for (const auto& pair : pairs) {
    const Program& first = pair[0];
    const Program& second = pair[1];
    SCOPED_TRACE(std::string(first.name) + " held, then " + second.name);
    testing_support::TempDir dir;
    dir.WriteFile("ECHOES.TXT", RawList(tags));
    dir.WriteFile("AREAS.BBS", QMailAreas(tags));
    const std::string fifo_bytes = first.args == CompileArgs ? RawList(tags) : QMailAreas(tags);
    FifoInput fifo(dir.Path("HELD.TXT"));
    Child held;
    ASSERT_TRUE(held.Start(first.binary, first.args("held.txt"), dir.path()));
    ASSERT_TRUE(fifo.WaitForReader(held)) << "the first run ended before it read its input";

    ChildResult stopped = program_testing::RunChild(
        second.binary, second.args(second.args == CompileArgs ? "echoes.txt" : "areas.bbs"),
        dir.path(), 10);
    ExpectStoppedByTheLock(stopped);
    EXPECT_LT(stopped.seconds, 5.0);
    EXPECT_TRUE(held.running());

    ASSERT_TRUE(fifo.Feed(fifo_bytes));
    ChildResult finished = held.Wait([&fifo] { fifo.ReleaseLaterOpens(); });
    ExpectFinished(finished);
    const char* key = first.args == CompileArgs ? "BACKBONE.KEY" : "HELD.KEY";
    EXPECT_EQ(dir.ReadFile(key), ExpectedKeyFile(tags));
    std::vector<std::string> expected =
        first.args == CompileArgs
            ? std::vector<std::string>{"AREAS.BBS", "BACKBONE.KEY", "BACKBONE.RDM",
                                       "BACKBONE.RPT", "ECHOES.TXT", "HELD.TXT"}
            : std::vector<std::string>{"AREAS.BBS", "ECHOES.TXT", "HELD.KEY", "HELD.TXT"};
    EXPECT_EQ(dir.Entries(), expected);
  }
}
#endif

TEST(ConcurrentRunsTest, SimultaneousStartsLeaveOnlyWholeKeyFiles) {
  const std::vector<std::string> tags = NumberedTags(20000);  // more than the sort keeps in memory
  const std::string key = ExpectedKeyFile(tags);
  const Program* starts[] = {&kCompile, &kIndex, &kCompile, &kIndex};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing_support::TempDir dir;
    dir.WriteFile("ECHOES.TXT", RawList(tags));
    dir.WriteFile("AREAS.BBS", QMailAreas(tags));
    std::vector<std::unique_ptr<Child>> children;
    for (const Program* program : starts) {
      children.push_back(std::make_unique<Child>());
      const char* input = program == &kCompile ? "echoes.txt" : "areas.bbs";
      ASSERT_TRUE(children.back()->Start(program->binary, program->args(input), dir.path()));
    }
    int finished = 0;
    for (std::unique_ptr<Child>& child : children) {
      ChildResult result = child->Wait();
      ASSERT_TRUE(result.exited) << result.output;
      if (result.exit_status == 0) {
        ExpectFinished(result);
        ++finished;
      } else {
        ExpectStoppedByTheLock(result);
      }
    }
    EXPECT_GE(finished, 1);
    for (const char* name : {"BACKBONE.KEY", "AREAS.KEY"}) {
      if (dir.Has(name)) {
        EXPECT_EQ(dir.ReadFile(name), key) << name;
      }
    }
    for (const std::string& entry : dir.Entries()) {
      EXPECT_TRUE(entry.rfind("BACKBONE.", 0) == 0 || entry.rfind("AREAS.", 0) == 0 ||
                  entry == "ECHOES.TXT")
          << entry << " is left behind";
      EXPECT_EQ(entry.find(".TMP"), std::string::npos) << entry << " is left behind";
    }
  }
}

// Runs in different directories do not share a lock: indexes of one areas file started together
// from several directories all put their key file beside it, and the one left is whole.
TEST(ConcurrentRunsTest, IndexesOfOneAreasFileFromSeveralDirectoriesLeaveAWholeKeyFile) {
  const std::vector<std::string> tags = NumberedTags(20000);
  testing_support::TempDir shared;
  shared.WriteFile("AREAS.BBS", QMailAreas(tags));
  shared.WriteFile("AREAS.KEY", "OLDER\r\n");
  testing_support::TempDir places[4];
  Child children[4];
  for (int i = 0; i < 4; ++i) {
    // Relative, so that the name stays within the 50 characters the indexer keeps.
    std::string areas =
        std::filesystem::relative(shared.Path("areas.bbs"), places[i].path()).string();
    ASSERT_TRUE(children[i].Start(kIndex.binary, kIndex.args(areas), places[i].path()));
  }
  for (Child& child : children) ExpectFinished(child.Wait());
  EXPECT_EQ(shared.ReadFile("AREAS.KEY"), ExpectedKeyFile(tags));
  EXPECT_EQ(shared.Entries(), (std::vector<std::string>{"AREAS.BBS", "AREAS.KEY"}));
  for (const testing_support::TempDir& place : places) EXPECT_TRUE(place.Entries().empty());
}

}  // namespace
