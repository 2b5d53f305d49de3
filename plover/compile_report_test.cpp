#include "plover/compile_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/host_only.h"
#include "test_support/platform/temp_dir.h"
#include "toolkit/date_text.h"

namespace plover {

namespace {

CompileReport Report() {
  CompileReport report;
  report.raw_file_name = "LISTS\\GONE.TXT";
  report.raw_file_path = "lists\\gone.txt";
  report.counters = {7, 5, 4, 2, 123};
  report.efficiency_rating = 60;
  return report;
}

TEST(WriteCompileReportTest, ARemovedRawListIsNamedInTheDateLine) {
  testing_support::TempDir dir;
  std::unique_ptr<platform::FileSystem> fs = platform::NewHostFileSystem(dir.path());
  platform::FixedClock clock({2004, 1, 9, 5}, {23, 59, 59, 99});
  ASSERT_TRUE(WriteCompileReport(*fs, clock, "OUT.RPT", Report()).ok());
  EXPECT_EQ(dir.ReadFile("OUT.RPT"),
            "Compiled LISTS\\GONE.TXT on Fri Jan 09, 2004 at 23:59:59\r\n"
            "Raw file was dated LISTS\\GONE.TXT does not exist.\r\n"
            "Found 5 echos and 4 descriptions\r\n"
            "2 lines were ignored\r\n"
            "Storage size estimated at 123 bytes\r\n"
            "Search Efficiency rated at 60%\r\n");
}

// The date line gives the stamp of the raw list as typed, not of a case variant of its name.
TEST(WriteCompileReportTest, TheDateIsTheTypedRawListsBesideACaseVariant) {
  FTN_POSIX_ONLY("several spellings of one name in a directory");
  testing_support::TempDir dir;
  dir.WriteFile("raw.txt", "A\r\n");
  dir.WriteFile("RAW.TXT", "B\r\n");
  std::unique_ptr<platform::FileSystem> fs = platform::NewHostFileSystem(dir.path());
  for (const auto& [name, stamp] : {std::pair{"raw.txt", 0x1F054000u}, {"RAW.TXT", 0x2A2A0000u}}) {
    std::unique_ptr<platform::File> file;
    ASSERT_TRUE(fs->OpenRead(name, &file).ok());
    ASSERT_TRUE(file->SetStamp(stamp).ok());
    ASSERT_TRUE(file->Close().ok());
  }
  platform::FixedClock clock({1995, 8, 5, 6}, {9, 5, 7, 0});
  CompileReport report = Report();
  report.raw_file_name = "RAW.TXT";
  report.raw_file_path = "raw.txt";
  ASSERT_TRUE(WriteCompileReport(*fs, clock, "OUT.RPT", report).ok());
  std::string expected_date =
      "Raw file was dated " + toolkit::StampText(0x1F054000u).str() + "\r\n";
  EXPECT_NE(dir.ReadFile("OUT.RPT").find(expected_date), std::string::npos) << expected_date;
}

TEST(WriteCompileReportTest, FailuresAreReturned) {
  const platform::FileOp ops[] = {platform::FileOp::kCreate, platform::FileOp::kWrite,
                                  platform::FileOp::kClose, platform::FileOp::kGetStamp};
  for (platform::FileOp op : ops) {
    SCOPED_TRACE(platform::FileOpName(op));
    testing_support::TempDir dir;
    dir.WriteFile("RAW.TXT", "A\r\n");
    std::unique_ptr<platform::FileSystem> host = platform::NewHostFileSystem(dir.path());
    platform::FaultyFileSystem fs(*host);
    fs.FailEvery(op);
    platform::FixedClock clock({1995, 8, 5, 6}, {9, 5, 7, 0});
    CompileReport report = Report();
    report.raw_file_name = "RAW.TXT";
    report.raw_file_path = "raw.txt";
    EXPECT_FALSE(WriteCompileReport(fs, clock, "OUT.RPT", report).ok());
  }
}

}  // namespace

}  // namespace plover
