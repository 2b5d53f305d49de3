// Names on Windows, end to end: the built programs take a drive-letter path, a name with a blank
// and a name outside ASCII from a command line that reaches them in wide characters, find the
// files and write their outputs under those names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dos_name.h"
#include "platform/file_system.h"
#include "test_support/platform/host_files.h"
#include "test_support/platform/temp_dir.h"
#include "test_support/runs/run_files.h"
#include "tests/child.h"
#include "tests/program_inputs.h"

namespace {

using program_testing::ChildResult;

const std::vector<std::string> kTags = {"ONE", "TWO", "THREE"};

void ExpectFinished(const ChildResult& result) {
  EXPECT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exit_status, 0) << result.output;
  ASSERT_FALSE(result.lines.empty());
  EXPECT_EQ(result.lines.back(), "Finished sucessfully") << result.output;
}

// The temporary directory lies on a drive, so its absolute names are "C:\..." names.
TEST(WindowsNamesTest, AnAreasFileNamedWithItsDriveLetterGetsItsKeyFileBesideIt) {
  testing_support::TempDir dir, elsewhere;
  ASSERT_TRUE(platform::HasDrivePrefix(dir.path())) << dir.path();
  dir.MakeDirectory("fd");
  dir.WriteFile("fd/areas.bbs", program_testing::QMailAreas(kTags));
  std::string areas = dir.path() + "\\FD\\AREAS.BBS";
  ChildResult result = program_testing::RunChild(program_testing::KestrelBinary(),
                                                 {"index", "qmail", areas}, elsewhere.path());
  ExpectFinished(result);
  EXPECT_EQ(dir.ReadFile("fd/AREAS.KEY"), testing_support::ExpectedKeyFile(kTags));
  EXPECT_TRUE(elsewhere.Entries().empty());
}

TEST(WindowsNamesTest, NamesWithBlanksAndOutsideAsciiReachTheirFiles) {
  testing_support::TempDir dir;
  auto fs = platform::NewHostFileSystem(dir.path());
  const std::string cafe = "caf\xc3\xa9 list.txt";  // "café list.txt" in UTF-8
  testing_support::WriteAll(*fs, cafe, program_testing::RawList(kTags));
  testing_support::WriteAll(*fs, "\xc3\x9c" "bersicht.bbs", program_testing::QMailAreas(kTags));

  ChildResult compiled = program_testing::RunChild(program_testing::PloverBinary(),
                                                   {"compile", cafe, "caf\xc3\xa9"}, dir.path());
  ExpectFinished(compiled);
  ASSERT_GE(compiled.lines.size(), 9u);
  EXPECT_EQ(compiled.lines[8], "Compiling CAF\xc3\xa9 LIST.TXT to CAF\xc3\xa9") << compiled.output;
  EXPECT_EQ(testing_support::ReadAll(*fs, "CAF\xc3\xa9.KEY"),
            testing_support::ExpectedKeyFile(kTags));

  ChildResult indexed = program_testing::RunChild(
      program_testing::KestrelBinary(), {"index", "qmail", "\xc3\x9c" "bersicht.bbs"}, dir.path());
  ExpectFinished(indexed);
  // The key file's base name is the areas file's name up to its last ".", upper-cased (a to z).
  EXPECT_EQ(testing_support::ReadAll(*fs, "\xc3\x9c" "BERSICHT.KEY"),
            testing_support::ExpectedKeyFile(kTags));
}

}  // namespace
