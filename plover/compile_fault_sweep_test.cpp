// The fault sweep of a whole compile: every file operation failed in turn, every write cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plover/plover.h"
#include "test_support/runs/fault_sweep.h"

namespace plover {

namespace {

// Twelve echos, most described, and two ignored lines.
const char kRawList[] =
    "KILO Kilo echo\r\nALFA Alfa echo\r\n  heading\r\nJULIETT\r\nBRAVO Bravo echo\r\n"
    "INDIA India echo\r\nCHARLIE Charlie echo\r\nHOTEL\r\n\r\nDELTA Delta echo\r\n"
    "GOLF Golf echo\r\nECHO Echo echo\r\nFOXTROT Foxtrot echo\r\nLIMA Lima echo\r\n";

// The outputs go to the current directory wherever the raw list is.
TEST(CompileFaultSweepTest, EveryFailedOrShortFileOperationFailsCleanly) {
  testing_support::SweptJob job{
      .program = &PloverFace(),
      .input_name = "ECHOES.TXT",
      .input_bytes = kRawList,
      .command = [](const std::string& raw) {
        return std::vector<std::string>{"compile", raw, "backbone"};
      },
      .older_outputs = [](const std::string&) {
        return testing_support::DirectoryFiles{{"BACKBONE.KEY", "OLD_KEY\r\n"},
                                               {"BACKBONE.RDM", std::string(197, 'r')},
                                               {"BACKBONE.RPT", "old report\r\n"}};
      },
      .not_found_line = "ERROR -  Raw file name not found",
      .delivering_line = "  -- Outputing sorted data to work file",
  };
  EXPECT_GT(testing_support::SweepEverySetUp(job), 90u);
}

}  // namespace

}  // namespace plover
