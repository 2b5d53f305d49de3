// The fault sweep of a whole compile: every file operation failed in turn, every write cut short.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "plover/plover.h"
#include "test_support/runs/fault_sweep.h"
#include "toolkit/sort_engine.h"

namespace plover {

namespace {

using testing_support::ProgramRun;
using testing_support::SweepSubject;

// Three tag records in memory: the sort pages the rest through its work file.
constexpr std::int32_t kSpillingMemory = 2536;

// Twelve echos, most described, and two ignored lines.
const char kRawList[] =
    "KILO Kilo echo\r\nALFA Alfa echo\r\n  heading\r\nJULIETT\r\nBRAVO Bravo echo\r\n"
    "INDIA India echo\r\nCHARLIE Charlie echo\r\nHOTEL\r\n\r\nDELTA Delta echo\r\n"
    "GOLF Golf echo\r\nECHO Echo echo\r\nFOXTROT Foxtrot echo\r\nLIMA Lima echo\r\n";

const std::filesystem::file_time_type kRawListDate =
    std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);

// The raw list in the current directory or in a subdirectory (the outputs go to the current
// directory either way), with a sort that spills or one that does not.
TEST(CompileFaultSweepTest, EveryFailedOrShortFileOperationFailsCleanly) {
  const struct {
    const char* raw;  // as the command line names it and as the host spells it
    std::int32_t sort_memory;
  } configurations[] = {
      {"ECHOES.TXT", kSpillingMemory},
      {"ECHOES.TXT", toolkit::kSortMemory},
      {"lists/echoes.txt", kSpillingMemory},
  };
  int cases = 0;
  for (const auto& c : configurations) {
    SCOPED_TRACE(std::string(c.raw) + " with memory " + std::to_string(c.sort_memory));
    SweepSubject subject;
    subject.lay_inputs = [&c](const testing_support::TempDir& dir) {
      dir.MakeDirectory("lists");
      dir.WriteFile(c.raw, kRawList);
      // The report gives the raw list's date: one fixed date keeps every run's report the same.
      std::filesystem::last_write_time(dir.Path(c.raw), kRawListDate);
    };
    subject.older_outputs = {{"BACKBONE.KEY", "OLD_KEY\r\n"},
                             {"BACKBONE.RDM", std::string(197, 'r')},
                             {"BACKBONE.RPT", "old report\r\n"}};
    subject.run = [&c](platform::FileSystem& fs) {
      return testing_support::RunProgramMain(PloverFace(), {"compile", c.raw, "backbone"}, fs,
                                             c.sort_memory);
    };
    subject.not_found_line = "ERROR -  Raw file name not found";
    subject.delivering_line = "  -- Outputing sorted data to work file";
    std::size_t run = testing_support::RunFaultSweep(subject);
    EXPECT_GT(run, 30u);
    cases += static_cast<int>(run);
  }
  RecordProperty("fault_cases", cases);
}

}  // namespace

}  // namespace plover
