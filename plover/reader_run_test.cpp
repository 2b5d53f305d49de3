/*
 * Tests the lookup and list commands through the program's command line. Before each test the
 * fixture compiles a small raw list into BACKBONE.KEY and BACKBONE.RDM; PloverRun then runs
 * commands in that directory and keeps the console text of the latest one. The tests compare this
 * text, the exit status and often the directory's entries, which show stray files. Failures come
 * from damaged or odd files on disk, or from a FaultyFileSystem passed to the run.
 */
#include "plover/reader_run.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/exit_status.h"
#include "plover/plover_testing.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/host_reason.h"

namespace plover {
namespace {

using plover_testing::PloverRun;
using plover_testing::SplitLines;
using Lines = std::vector<std::string>;

// Two C_ECHO lines, one with two descriptions; BBS_ADS without one.
const char kRawList[] =
    "C_ECHO The C language\r\nfidonews  FidoNet news  \r\nBBS_ADS\r\n"
    "c_echo C, second listing\r\n";

class ReaderRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.dir().WriteFile("ECHOES.TXT", kRawList);
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on a missing
    // compile.
    ASSERT_EQ(run_.Run({"compile", "echoes.txt", "backbone"}), platform::kExitSuccess);
  }
  // The whole console text of a reader's command, cut into lines: it prints no banner.
  Lines Output() const { return SplitLines(run_.transcript()); }

  PloverRun run_;
};

TEST_F(ReaderRunTest, LookupPrintsEachTagWithEveryDescriptionOrNotFound) {
  // Tags are answered in the order asked, not in key order; the two C_ECHO descriptions keep their
  // raw list order.
  EXPECT_EQ(run_.Run({"lookup", "backbone", "c_echo", "BBS_ADS", "fidonews"}),
            platform::kExitSuccess);
  EXPECT_EQ(Output(), (Lines{"C_ECHO The C language", "C_ECHO C, second listing", "BBS_ADS",
                             "FIDONEWS FidoNet news  "}));
  // A missing tag does not stop the lookup: FIDONEWS is still printed, but the status is failure.
  EXPECT_EQ(run_.Run({"LOOKUP", "BackBone", "nordic", "fidonews"}), platform::kExitFailure);
  EXPECT_EQ(Output(), (Lines{"NORDIC not found", "FIDONEWS FidoNet news  "}));
}

TEST_F(ReaderRunTest, LookupAndListReadWhileAnotherRunHoldsTheDirectory) {
  std::unique_ptr<platform::DirectoryLock> lock;
  ASSERT_TRUE(run_.fs().LockCurrentDirectory(&lock).ok());
  EXPECT_EQ(run_.Run({"lookup", "backbone", "bbs_ads"}), platform::kExitSuccess);
  EXPECT_EQ(Output(), Lines{"BBS_ADS"});
  EXPECT_EQ(run_.Run({"list", "backbone", "-o", "listed.txt"}), platform::kExitSuccess);
  EXPECT_TRUE(run_.dir().Has("listed.txt"));
}

TEST_F(ReaderRunTest, LookupInAKeyFileWithoutDescriptionFilePrintsTheTagsAlone) {
  // The key lines are not in tag order here, as GARDENING comes before FIDONEWS, and HERBS must
  // still be found.
  run_.dir().WriteFile("SQUISH.KEY", "GARDENING\r\nFIDONEWS\r\nHERBS\r\n");
  EXPECT_EQ(run_.Run({"lookup", "squish", "herbs", "roses"}), platform::kExitFailure);
  EXPECT_EQ(Output(), (Lines{"HERBS", "ROSES not found"}));
}

TEST_F(ReaderRunTest, AMissingOrDamagedFileGivesOneErrorLineAndStatusOne) {
  const std::vector<std::string> commands[] = {{"lookup", "backbone", "c_echo"},
                                               {"list", "backbone"},
                                               {"list", "backbone", "-o", "out.txt"}};
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command.size());
    // A description record takes 197 bytes, so 100 bytes end inside record 0. The key file is
    // still whole, yet none of its tags may be printed.
    run_.dir().WriteFile("BACKBONE.RDM", std::string(100, 'x'));
    EXPECT_EQ(run_.Run(command), platform::kExitFailure);
    EXPECT_EQ(Output(),
              Lines{"ERROR - read failed for BACKBONE.RDM: the file ends inside record 0"});
    std::vector<std::string> missing = command;
    // Element 1 is the short name in each of the three commands.
    missing[1] = "nothere";
    EXPECT_EQ(run_.Run(missing), platform::kExitFailure);
    EXPECT_EQ(Output(), Lines{"ERROR - open failed for NOTHERE.KEY: " +
                              testing_support::MissingFileReason()});
    EXPECT_FALSE(run_.dir().Has("out.txt"));
  }
}

#ifndef _WIN32  // Windows has no FIFO
// A FIFO in place of a compiled file has no writer to wait for: it is refused at once.
TEST_F(ReaderRunTest, AFifoInPlaceOfAFileIsRefusedWithoutWaiting) {
  for (const char* name : {"BACKBONE.KEY", "BACKBONE.RDM"}) {
    SCOPED_TRACE(name);
    const std::string path = run_.dir().Path(name);
    // mkfifo fails on a name that exists, so the compiled file is removed first.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"lookup", "backbone", "c_echo"},
          std::vector<std::string>{"list", "backbone"}}) {
      EXPECT_EQ(run_.Run(command), platform::kExitFailure);
      EXPECT_EQ(Output(), Lines{"ERROR - open failed for " + std::string(name) +
                                ": it is a FIFO, not a regular file"});
    }
    // The next round needs two regular files again, so that only the one it names is a FIFO.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_EQ(run_.Run({"compile", "echoes.txt", "backbone"}), platform::kExitSuccess);
  }
}
#endif

TEST_F(ReaderRunTest, ListWritesEveryKeyLineInTagOrderWithCrLf) {
  const std::string listed =
      "BBS_ADS\r\nC_ECHO The C language\r\nC_ECHO C, second listing\r\n"
      "FIDONEWS FidoNet news  \r\n";
  EXPECT_EQ(run_.Run({"list", "backbone"}), platform::kExitSuccess);
  EXPECT_EQ(run_.transcript(), listed);
  const Lines entries = run_.dir().Entries();
  // The output file is named as typed; an older file it names, in any spelling, is replaced.
  EXPECT_EQ(run_.Run({"list", "-o", "listed.txt", "backbone"}), platform::kExitSuccess);
  EXPECT_EQ(run_.transcript(), "");
  EXPECT_EQ(run_.dir().ReadFile("listed.txt"), listed);
  run_.dir().WriteFile("listed.txt", "older\r\n");
  EXPECT_EQ(run_.Run({"list", "backbone", "--output=Listed.Txt"}), platform::kExitSuccess);
  EXPECT_EQ(run_.dir().ReadFile("listed.txt"), listed);
  // The vectors are compared by position, so listed.txt must come last in Entries. The run with
  // Listed.Txt must not have added a second spelling.
  Lines with_list = entries;
  with_list.push_back("listed.txt");
  EXPECT_EQ(run_.dir().Entries(), with_list);
}

TEST_F(ReaderRunTest, AFailedWriteOfTheListLeavesTheOlderFileAndNoTemporary) {
  run_.dir().WriteFile("LISTED.TXT", "older\r\n");
  const Lines entries = run_.dir().Entries();
  // Each of these strikes before the new list is in place, so the older text must survive.
  const platform::FileOp failing[] = {platform::FileOp::kCreate, platform::FileOp::kWrite,
                                      platform::FileOp::kClose, platform::FileOp::kRename};
  for (platform::FileOp op : failing) {
    SCOPED_TRACE(platform::FileOpName(op));
    platform::FaultyFileSystem fs(run_.fs());
    fs.FailEvery(op, "", ENOSPC);
    EXPECT_EQ(run_.Run({"list", "backbone", "-olisted.txt"}, &fs), platform::kExitFailure);
    // ASSERT, because with no output the index 0 below would read past the end.
    ASSERT_EQ(Output().size(), 1u);
    EXPECT_EQ(Output()[0].rfind("ERROR - ", 0), 0u) << Output()[0];
    EXPECT_EQ(run_.dir().ReadFile("LISTED.TXT"), "older\r\n");
    EXPECT_EQ(run_.dir().Entries(), entries);
  }
}

// Every file operation of a list to a file, failed in turn and cut short: status 1, one error
// line, and the older list as it was; only a backup that cannot be erased once the new list is in
// place is left, under the name the error line gives.
TEST_F(ReaderRunTest, EveryFailedOrShortOperationOfAListToAFileFailsCleanly) {
  const std::vector<std::string> command = {"list", "backbone", "-o", "listed.txt"};
  // The older file must exist before the recording run, so that the log includes the erasing of
  // its backup.
  run_.dir().WriteFile("LISTED.TXT", "older\r\n");
  const Lines entries = run_.dir().Entries();
  platform::FaultyFileSystem fs(run_.fs());
  ASSERT_EQ(run_.Run(command, &fs), platform::kExitSuccess);
  const std::vector<platform::FileOpRecord> log = fs.log();
  const std::string listed = run_.dir().ReadFile("LISTED.TXT");
  for (const platform::FileOpRecord& op : log) {
    for (bool short_write : {false, true}) {
      // A write gets two rounds, one failed and one cut short; each other operation gets one.
      if (short_write && op.op != platform::FileOp::kWrite) continue;
      SCOPED_TRACE(std::to_string(op.number) + " " + platform::FileOpName(op.op) + " " + op.name);
      // op.number is a place in the recorded run, so each round must start from the same files and
      // a reset fs for the number to hit the same operation.
      run_.dir().WriteFile("LISTED.TXT", "older\r\n");
      fs.Reset();
      if (short_write) fs.ShortWrite(op.number);
      if (!short_write) fs.FailOperation(op.number);
      EXPECT_EQ(run_.Run(command, &fs), platform::kExitFailure);
      ASSERT_EQ(Output().size(), 1u);
      EXPECT_EQ(Output()[0].rfind(std::string("ERROR - ") + platform::FileOpName(op.op), 0), 0u)
          << Output()[0];
      if (op.op == platform::FileOp::kErase) {  // the older list's backup, after the commit
        EXPECT_NE(Output()[0].find("is in place"), std::string::npos) << Output()[0];
        EXPECT_EQ(run_.dir().ReadFile("LISTED.TXT"), listed);
        EXPECT_EQ(run_.dir().Entries().size(), entries.size() + 1);
        // Removes the backup, the one name not in the first listing, so that later rounds can
        // compare with the same entries. It goes straight to the disk, past the fault set in fs.
        for (const std::string& name : run_.dir().Entries()) {
          if (std::find(entries.begin(), entries.end(), name) == entries.end()) {
            std::filesystem::remove(run_.dir().Path(name));
          }
        }
        continue;
      }
      EXPECT_EQ(run_.dir().ReadFile("LISTED.TXT"), "older\r\n");
      EXPECT_EQ(run_.dir().Entries(), entries);
    }
  }
}

TEST_F(ReaderRunTest, ListRefusesToWriteOverTheFilesItReads) {
  const Lines entries = run_.dir().Entries();
  // The name is typed in lower case, but the refusal gives it as BACKBONE.KEY: the guard works on
  // the resolved name.
  EXPECT_EQ(run_.Run({"list", "backbone", "-o", "backbone.key"}), platform::kExitFailure);
  EXPECT_EQ(Output(), Lines{"ERROR - create failed for BACKBONE.KEY: the listed echo list would "
                            "replace the key file"});
  EXPECT_EQ(run_.Run({"list", "backbone", "-o", "Backbone.Rdm"}), platform::kExitFailure);
  EXPECT_EQ(Output(), Lines{"ERROR - create failed for BACKBONE.RDM: the listed echo list would "
                            "replace the description file"});
  EXPECT_EQ(run_.dir().Entries(), entries);
}

TEST_F(ReaderRunTest, AWrongCommandLinePrintsTheCommandsSyntaxLineAndTouchesNoFile) {
  const std::string lookup = "Syntax: PLOVER LOOKUP {short name} {tag}...";
  const std::string list = "Syntax: PLOVER LIST {short name} [-o {file name}]";
  const std::string path =
      "The short name holds a \"/\", \"\\\" or \":\": it is a file name, not a path";
  // A wrong set of words gives the syntax line alone; a bad short name adds a second line with the
  // reason.
  struct UsageCase {
    std::vector<std::string> args;
    Lines output;
  };
  const UsageCase cases[] = {
      {{"lookup"}, {lookup}},
      {{"lookup", "backbone"}, {lookup}},
      {{"lookup", "", "c_echo"}, {lookup, "The short name is empty: it names the output files"}},
      {{"lookup", "lists/backbone", "c_echo"}, {lookup, path}},
      {{"list"}, {list}},
      {{"list", "backbone", "other"}, {list}},
      {{"list", "-o", "out.txt"}, {list}},
      {{"list", "c:backbone"}, {list, path}},
  };
  const Lines entries = run_.dir().Entries();
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.args.back());
    // No fault is set: the wrapper only logs, and its empty log shows that the command line is
    // judged before any file operation.
    platform::FaultyFileSystem fs(run_.fs());
    EXPECT_EQ(run_.Run(c.args, &fs), platform::kExitUsage);
    EXPECT_EQ(Output(), c.output);
    EXPECT_TRUE(fs.log().empty());
    EXPECT_EQ(run_.dir().Entries(), entries);
  }
}

}  // namespace
}  // namespace plover
