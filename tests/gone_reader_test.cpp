// A run whose standard output is a pipe with no reader left (a pipe into "head" that has ended, a
// log collector that died) still does its whole job: it is not killed halfway with its temporary
// and work files left behind.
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

ChildResult RunWithGoneReader(const std::string& binary, const std::vector<std::string>& args,
                              const testing_support::TempDir& dir) {
  Child child;
  EXPECT_TRUE(child.Start(binary, args, dir.path(), 60, Child::Output::kGoneReader));
  return child.Wait();
}

TEST(GoneReaderTest, RunsFinishTheirJobWhenNoOneReadsTheirConsole) {
  const std::vector<std::string> tags = program_testing::NumberedTags(20000);
  const std::string key = testing_support::ExpectedKeyFile(tags);
  testing_support::TempDir dir;
  dir.WriteFile("ECHOES.TXT", program_testing::RawList(tags));
  dir.WriteFile("AREAS.BBS", program_testing::QMailAreas(tags));

  ChildResult compiled =
      RunWithGoneReader(program_testing::PloverBinary(), {"compile", "echoes.txt", "out"}, dir);
  EXPECT_TRUE(compiled.exited) << "signal " << compiled.signal;
  EXPECT_EQ(compiled.exit_status, 0) << compiled.output;
  ChildResult indexed =
      RunWithGoneReader(program_testing::KestrelBinary(), {"index", "qmail", "areas.bbs"}, dir);
  EXPECT_TRUE(indexed.exited) << "signal " << indexed.signal;
  EXPECT_EQ(indexed.exit_status, 0) << indexed.output;

  EXPECT_EQ(dir.ReadFile("OUT.KEY"), key);
  EXPECT_EQ(dir.ReadFile("AREAS.KEY"), key);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"AREAS.BBS", "AREAS.KEY", "ECHOES.TXT",
                                                     "OUT.KEY", "OUT.RDM", "OUT.RPT"}));
}

}  // namespace
