// A run stopped by a signal while it writes its outputs: the temporaries it made are gone, the
// older outputs are as they were, its console lines so far are in its log, and it ends by that
// signal.
//
// The raw list is a FIFO that the test feeds a few lines and then holds open, so the compile waits
// in its read with the description file's temporary made.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/platform/temp_dir.h"
#include "tests/fifo_input.h"
#include "tests/child.h"
#include "tests/program_inputs.h"

namespace {

using program_testing::Child;
using program_testing::ChildResult;
using program_testing::FifoInput;

bool HasTemporary(const testing_support::TempDir& dir) {
  for (const std::string& name : dir.Entries()) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".TMP") == 0) return true;
  }
  return false;
}

TEST(InterruptTest, AnInterruptedCompileLeavesNoTemporaryAndTheOlderOutputs) {
  const std::vector<std::string> outputs = {"BACKBONE.KEY", "BACKBONE.RDM", "BACKBONE.RPT"};
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    testing_support::TempDir dir;
    for (const std::string& name : outputs) dir.WriteFile(name, "older " + name);
    FifoInput fifo(dir.Path("HELD.TXT"));
    Child run;
    ASSERT_TRUE(run.Start(program_testing::PloverBinary(), {"compile", "held.txt", "backbone"},
                          dir.path()));
    ASSERT_TRUE(fifo.WaitForReader(run));
    ASSERT_TRUE(fifo.Write(program_testing::RawList(program_testing::NumberedTags(20))));
    while (run.running() && !run.PastTimeLimit() && !HasTemporary(dir)) program_testing::Pause();
    ASSERT_TRUE(HasTemporary(dir)) << "the compile made no temporary output";
    kill(run.pid(), signal_number);
    ChildResult result = run.Wait();

    EXPECT_FALSE(result.exited) << result.output;
    EXPECT_EQ(result.signal, signal_number);
    // The console's lines up to the interruption reach the log, though it holds rows back.
    ASSERT_GE(result.lines.size(), 3u) << result.output;
    EXPECT_EQ(result.lines[1].rfind("Plover ", 0), 0u) << result.output;
    EXPECT_FALSE(HasTemporary(dir));
    for (const std::string& name : outputs) EXPECT_EQ(dir.ReadFile(name), "older " + name);
  }
}

}  // namespace
