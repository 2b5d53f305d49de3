/*
 * Checks the report's exact text and its error returns against a temporary directory. A
 * fault-injecting file system sits between the writer and the host: its log shows which files were
 * touched, and its faults stand for a failing disk. Both tests share one set of report values.
 */
#include "plover/compile_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/temp_dir.h"
#include "toolkit/date_text.h"

namespace plover {

namespace {

CompileReport Report() {
  CompileReport report;
  report.raw_file_name = "LISTS\\GONE.TXT";
  report.raw_stamp = 0x1F054000u;
  // Five different values, so two swapped counters would change the text. The report shows 5, 4, 2
  // and 123; the leading 7 appears in none of its lines.
  report.counters = {7, 5, 4, 2, 123};
  report.efficiency_rating = 60;
  return report;
}

// The raw list's date is the stamp the run read as it opened the list: the report opens nothing
// but itself, so a list removed since does not change it.
TEST(WriteCompileReportTest, TheDateLineGivesTheStampTheRunRead) {
  testing_support::TempDir dir;
  std::unique_ptr<platform::FileSystem> host = platform::NewHostFileSystem(dir.path());
  platform::FaultyFileSystem fs(*host);
  platform::FixedClock clock({2004, 1, 9, 5}, {23, 59, 59, 99});
  ASSERT_TRUE(WriteCompileReport(fs, clock, "OUT.RPT", Report()).ok());
  EXPECT_EQ(dir.ReadFile("OUT.RPT"),
            "Compiled LISTS\\GONE.TXT on Fri Jan 09, 2004 at 23:59:59\r\n"
            "Raw file was dated " + toolkit::StampText(0x1F054000u).str() + "\r\n"
            "Found 5 echos and 4 descriptions\r\n"
            "2 lines were ignored\r\n"
            "Storage size estimated at 123 bytes\r\n"
            "Search Efficiency rated at 60%\r\n");
  // Looking at the raw list, even just for its date, would leave a record with another name here.
  for (const platform::FileOpRecord& op : fs.log()) EXPECT_EQ(op.name, "OUT.RPT");
}

TEST(WriteCompileReportTest, FailuresAreReturned) {
  const platform::FileOp ops[] = {platform::FileOp::kCreate, platform::FileOp::kWrite,
                                  platform::FileOp::kClose};
  // A new directory and file system for each kind keep one fault from affecting the next.
  for (platform::FileOp op : ops) {
    SCOPED_TRACE(platform::FileOpName(op));
    testing_support::TempDir dir;
    std::unique_ptr<platform::FileSystem> host = platform::NewHostFileSystem(dir.path());
    platform::FaultyFileSystem fs(*host);
    fs.FailEvery(op);
    platform::FixedClock clock({1995, 8, 5, 6}, {9, 5, 7, 0});
    EXPECT_FALSE(WriteCompileReport(fs, clock, "OUT.RPT", Report()).ok());
  }
}

}  // namespace

}  // namespace plover
