/*
 * Runs the guard over an in-memory file system and compares the error line made from its status,
 * so both the match and the wording are pinned.
 */
#include "toolkit/input_guard.h"

#include <gtest/gtest.h>

#include "test_support/platform/memory_file_system.h"
#include "toolkit/failure_report.h"

namespace toolkit {

namespace {

TEST(InputGuardTest, RefusesAnInputThatARunFileWouldReplace) {
  testing_support::MemoryFileSystem fs;
  fs.WriteFile("list.txt", "ECHO\r\n");
  fs.WriteFile("BACKBONE.KEY", "OLD\r\n");
  // The output stands second, so the guard has to pass over a file that does not match before it
  // refuses.
  const RunFile files[] = {{"SOWRK.$$$", "sort work file"}, {"LIST.TXT", "output"}};
  const struct {
    const char* input;
    const char* line;  // "" when the input is safe
  } cases[] = {
      {"LIST.TXT", "ERROR - create failed for LIST.TXT: the output would replace the raw file"},
      {"./list.txt", "ERROR - create failed for LIST.TXT: the output would replace the raw file"},
      {"BACKBONE.KEY", ""},
      {"MISSING.TXT", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    platform::Status status = GuardInput(fs, c.input, "raw file", {files[0], files[1]});
    EXPECT_EQ(toolkit::ErrorLine(status), c.line);
  }
}

}  // namespace

}  // namespace toolkit
