// A standard output that cannot be written (/dev/full, as a full disk that holds a cron job's log):
// the run still does its whole job and keeps its files, but ends with status 1 and one line on
// standard error, so that the job knows its log is incomplete. A run that printed nothing, a quiet
// one, is not touched by it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/platform/temp_dir.h"
#include "test_support/runs/run_files.h"
#include "tests/child.h"
#include "tests/program_inputs.h"

namespace {

using program_testing::Child;
using program_testing::ChildResult;
using Args = std::vector<std::string>;

constexpr char kFullLine[] = "ERROR - write failed for standard output: No space left on device\n";

TEST(UnwritableConsoleTest, ARunKeepsItsFilesAndEndsWithStatusOneAndOneLine) {
  const std::vector<std::string> tags = program_testing::NumberedTags(300);
  const std::string key = testing_support::ExpectedKeyFile(tags);
  const struct {
    std::string binary;
    Args args;
    int status;
    std::string error;
    std::vector<std::string> entries;  // the directory afterwards
  } cases[] = {
      {program_testing::PloverBinary(), {"compile", "echoes.txt", "out"}, 1, kFullLine,
       {"AREAS.BBS", "ECHOES.TXT", "OUT.KEY", "OUT.RDM", "OUT.RPT"}},
      {program_testing::KestrelBinary(), {"index", "qmail", "areas.bbs"}, 1, kFullLine,
       {"AREAS.BBS", "AREAS.KEY", "ECHOES.TXT"}},
      {program_testing::PloverBinary(), {"--help"}, 1, kFullLine, {"AREAS.BBS", "ECHOES.TXT"}},
      {program_testing::KestrelBinary(), {"-V"}, 1, kFullLine, {"AREAS.BBS", "ECHOES.TXT"}},
      {program_testing::PloverBinary(), {"compile", "missing.txt", "out"}, 1, kFullLine,
       {"AREAS.BBS", "ECHOES.TXT"}},
      {program_testing::KestrelBinary(), {"index", "qmail"}, 2, kFullLine,
       {"AREAS.BBS", "ECHOES.TXT"}},
      {program_testing::KestrelBinary(), {"-q", "index", "qmail", "areas.bbs"}, 0, "",
       {"AREAS.BBS", "AREAS.KEY", "ECHOES.TXT"}},
  };
  for (const auto& c : cases) {
    std::string trace = c.binary;
    for (const std::string& arg : c.args) trace += " " + arg;
    SCOPED_TRACE(trace);
    testing_support::TempDir dir;
    dir.WriteFile("ECHOES.TXT", program_testing::RawList(tags));
    dir.WriteFile("AREAS.BBS", program_testing::QMailAreas(tags));
    ChildResult result =
        program_testing::RunChild(c.binary, c.args, dir.path(), 60, Child::Output::kFullDevice);
    EXPECT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(dir.Entries(), c.entries);
    for (const char* output : {"OUT.KEY", "AREAS.KEY"}) {
      if (dir.Has(output)) {
        EXPECT_EQ(dir.ReadFile(output), key) << output;
      }
    }
  }
}

}  // namespace
