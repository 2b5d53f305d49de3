// The fault sweep of a whole index: every file operation failed in turn, every write cut short.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/kestrel.h"
#include "platform/file_system.h"
#include "test_support/runs/fault_sweep.h"
#include "test_support/runs/run_files.h"
#include "toolkit/sort_engine.h"

namespace kestrel {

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
  return testing_support::DosText(lines);
}

// The areas file in the current directory or in a subdirectory (the key file goes beside it, the
// work files stay in the current directory), with a sort that spills or one that does not.
TEST(IndexFaultSweepTest, EveryFailedOrShortFileOperationFailsCleanly) {
  const struct {
    const char* areas;  // as the command line names it; the host name is the same in lower case
    const char* key;
    std::int32_t sort_memory;
  } configurations[] = {
      {"areas.bbs", "AREAS.KEY", kSpillingMemory},
      {"areas.bbs", "AREAS.KEY", toolkit::kSortMemory},
      {"fido/areas.bbs", "fido/AREAS.KEY", kSpillingMemory},
  };
  int cases = 0;
  for (const auto& c : configurations) {
    SCOPED_TRACE(std::string(c.areas) + " with memory " + std::to_string(c.sort_memory));
    SweepSubject subject;
    subject.lay_inputs = [&c](const testing_support::TempDir& dir) {
      dir.MakeDirectory("fido");
      dir.WriteFile(c.areas, QMailAreas());
    };
    subject.older_outputs = {{c.key, "OLDER\r\n"}};
    subject.run = [&c](platform::FileSystem& fs) {
      return testing_support::RunProgramMain(KestrelFace(), {"index", "qmail", c.areas}, fs,
                                             c.sort_memory);
    };
    subject.not_found_line = "ERROR -  Areas file name not found";
    subject.delivering_line = "  -- Outputing sorted data to balancing file";
    std::size_t run = testing_support::RunFaultSweep(subject);
    EXPECT_GT(run, 20u);
    cases += static_cast<int>(run);
  }
  RecordProperty("fault_cases", cases);
}

}  // namespace

}  // namespace kestrel
