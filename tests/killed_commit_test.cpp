// A compile killed (kill -9, a power cut) at any step of putting its outputs in place, and the next
// run in the directory: the built kestrel or plover, started there, settles what the dead run left
// before it does its own job, so that the directory holds every older output or every new one.
//
// The compile runs in the test through the fault-injecting file system, which ends the process
// at the chosen operation with no clean-up at all, as a kill does: the files are left on the
// disk exactly as such a kill leaves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/commit_journal.h"
#include "platform/file_op.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"
#include "plover/plover.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/temp_dir.h"
#include "test_support/runs/program_run.h"
#include "tests/child.h"
#include "tests/program_inputs.h"

namespace {

using Files = std::map<std::string, std::string>;

const Files kOlder = {{"BACKBONE.KEY", "OLDER\r\n"},
                      {"BACKBONE.RDM", std::string(197, 'r')},
                      {"BACKBONE.RPT", "older report\r\n"}};

const std::filesystem::file_time_type kListDate =
    std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);

// The outputs among the directory's files.
Files Outputs(const testing_support::TempDir& dir) {
  Files outputs;
  for (const auto& [name, bytes] : dir.Files()) {
    if (name.rfind("BACKBONE.", 0) == 0) outputs[name] = bytes;
  }
  return outputs;
}

struct Prepared {
  testing_support::TempDir dir;
  std::unique_ptr<platform::FileSystem> host = platform::NewHostFileSystem(dir.path());
  platform::FaultyFileSystem fs{*host};
};

// Lays the list and the older outputs and compiles, dying at operation `death` (0: none).
void Compile(Prepared& run, std::size_t death) {
  const std::vector<std::string> tags = program_testing::NumberedTags(30);
  run.dir.WriteFile("ECHOES.TXT", program_testing::RawList(tags));
  // One date for the list in every run, so that every report of the new set is the same.
  std::filesystem::last_write_time(run.dir.Path("ECHOES.TXT"), kListDate);
  run.dir.WriteFile("AREAS.BBS", program_testing::QMailAreas({"ONE", "TWO"}));
  run.dir.WriteFile("TINY.TXT", "TINY A tiny list\r\n");
  for (const auto& [name, bytes] : kOlder) run.dir.WriteFile(name, bytes);
  platform::DropInterruptCleanup();
  run.fs.SkipSyncs();
  if (death > 0) run.fs.DieAt(death);
  testing_support::RunProgramMain(plover::PloverFace(), {"compile", "echoes.txt", "backbone"},
                                  run.fs, 100000);
}

TEST(KilledCommitTest, TheNextRunOfEitherProgramSettlesACompileKilledWhileItCommits) {
  Prepared clean;
  Compile(clean, 0);
  const Files newer = Outputs(clean.dir);
  ASSERT_EQ(newer.size(), 3u);
  ASSERT_NE(newer, kOlder);
  // The commit begins with the journal's last write, its commit section.
  std::size_t first = 0;
  for (const platform::FileOpRecord& op : clean.fs.log()) {
    if (op.op == platform::FileOp::kWrite && op.name == platform::kCommitJournalName) {
      first = op.number;
    }
  }
  ASSERT_GT(first, 0u);
  const struct {
    const char* what;
    std::string binary;
    std::vector<std::string> args;
    std::vector<std::string> own_outputs;
  } next_runs[] = {
      {"kestrel", program_testing::KestrelBinary(), {"index", "qmail", "areas.bbs"}, {"AREAS.KEY"}},
      {"plover", program_testing::PloverBinary(), {"compile", "tiny.txt", "tiny"},
       {"TINY.KEY", "TINY.RDM", "TINY.RPT"}},
  };
  bool mixed_before_repair = false;
  for (std::size_t death = first; death <= clean.fs.log().size(); ++death) {
    for (const auto& next : next_runs) {
      SCOPED_TRACE("killed at operation " + std::to_string(death) + " (" +
                   platform::FileOpName(clean.fs.log()[death - 1].op) + " " +
                   clean.fs.log()[death - 1].name + "), then " + next.what);
      Prepared run;
      Compile(run, death);
      Files left = Outputs(run.dir);
      mixed_before_repair = mixed_before_repair || (left != kOlder && left != newer);
      program_testing::ChildResult result =
          program_testing::RunChild(next.binary, next.args, run.dir.path(), 30);
      ASSERT_TRUE(result.exited) << result.output;
      EXPECT_EQ(result.exit_status, 0) << result.output;
      Files after = Outputs(run.dir);
      EXPECT_TRUE(after == kOlder || after == newer) << after.size() << " outputs";
      std::vector<std::string> expected = {"AREAS.BBS", "BACKBONE.KEY", "BACKBONE.RDM",
                                           "BACKBONE.RPT", "ECHOES.TXT", "TINY.TXT"};
      expected.insert(expected.end(), next.own_outputs.begin(), next.own_outputs.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(run.dir.Entries(), expected);
    }
  }
  EXPECT_TRUE(mixed_before_repair) << "no kill left a set for the next run to settle";
}

}  // namespace
