// The fault sweep of a whole index: every file operation failed in turn, every write cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/kestrel.h"
#include "test_support/runs/fault_sweep.h"
#include "test_support/runs/run_files.h"

namespace kestrel {

namespace {

std::string QMailAreas() {
  std::vector<std::string> lines = {"Garden Gate BBS ! Sysop"};
  for (const char* tag : {"KILO", "ALFA", "JULIETT", "BRAVO", "INDIA", "CHARLIE", "HOTEL",
                          "DELTA", "GOLF", "ECHO", "FOXTROT", "LIMA"}) {
    lines.push_back(std::string("C:\\MAIL\\") + tag + " " + tag + " 1:234/5");
  }
  lines.push_back("; a comment");
  return testing_support::DosText(lines);
}

// The key file goes beside the areas file; the work files stay in the current directory.
TEST(IndexFaultSweepTest, EveryFailedOrShortFileOperationFailsCleanly) {
  testing_support::SweptJob job{
      .program = &KestrelFace(),
      .input_name = "areas.bbs",
      .input_bytes = QMailAreas(),
      .command = [](const std::string& areas) {
        return std::vector<std::string>{"index", "qmail", areas};
      },
      .older_outputs = [](const std::string& directory) {
        return testing_support::DirectoryFiles{{directory + "AREAS.KEY", "OLDER\r\n"}};
      },
      .not_found_line = "ERROR -  Areas file name not found",
      .delivering_line = "  -- Outputing sorted data to balancing file",
  };
  EXPECT_GT(testing_support::SweepEverySetUp(job), 60u);
}

}  // namespace

}  // namespace kestrel
