// The fault sweep of a whole index: every file operation failed in turn, every write cut short.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/kestrel.h"
#include "kestrel/kestrel_testing.h"
#include "platform/file_system.h"
#include "testing/fault_sweep.h"

namespace {

using testing_support::ProgramRun;
using testing_support::SweepSubject;

// Three tag records in memory: the sort pages the rest through its work file.
constexpr std::int32_t kSpillingMemory = 2536;

std::string QMailAreas() {
  std::vector<std::string> lines = {"Garden Gate BBS ! Sysop"};
  for (const char* tag : {"KILO", "ALFA", "JULIETT", "BRAVO", "INDIA", "CHARLIE", "HOTEL",
                          "DELTA", "GOLF", "ECHO", "FOXTROT", "LIMA"}) {
    lines.push_back(std::string("C:\\MAIL\\") + tag + " " + tag + " 1:234/5");
  }
  lines.push_back("; a comment");
  return kestrel_testing::DosText(lines);
}

ProgramRun Index(platform::FileSystem& fs) {
  return testing_support::RunProgramMain(KestrelMain, {"index", "qmail", "areas.bbs"}, fs,
                                         kSpillingMemory);
}

TEST(IndexFaultSweepTest, EveryFailedOrShortFileOperationFailsCleanly) {
  SweepSubject subject;
  subject.lay_inputs = [](const testing_support::TempDir& dir) {
    dir.WriteFile("areas.bbs", QMailAreas());
  };
  subject.older_outputs = {{"AREAS.KEY", "OLDER\r\n"}};
  subject.run = Index;
  subject.not_found_line = "ERROR -  Areas file name not found";
  subject.delivering_line = "  -- Outputing sorted data to balancing file";
  std::size_t cases = testing_support::RunFaultSweep(subject);
  EXPECT_GT(cases, 100u);
  RecordProperty("fault_cases", static_cast<int>(cases));
}

}  // namespace
