// Real full disks: the built programs run on a small tmpfs that their inputs fit but their work
// files and outputs do not, at sizes that fill it at different stages. A run that finds the disk
// full must say so, exit with status 1, keep the older outputs byte for byte and leave no work or
// temporary file behind but the balancing work file after a sort failure while delivering. Skipped
// where mounting is refused (it needs root).
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "test_support/platform/temp_dir.h"
#include "test_support/runs/fault_sweep.h"
#include "test_support/runs/run_files.h"
#include "tests/child.h"
#include "tests/program_inputs.h"

namespace {

using program_testing::ChildResult;
using testing_support::DirectoryFiles;

constexpr long kKiB = 1024;

// A tmpfs of a given size on a fresh directory, unmounted (and so emptied) when it goes away.
class SmallDisk {
 public:
  explicit SmallDisk(long bytes) {
    std::string options = "size=" + std::to_string(bytes);
    mounted_ = mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) refusal_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& refusal() const { return refusal_; }
  const testing_support::TempDir& dir() const { return dir_; }

 private:
  testing_support::TempDir dir_;
  bool mounted_ = false;
  std::string refusal_;
};

struct Job {
  const char* name = "";
  std::string binary;
  std::vector<std::string> args;
  DirectoryFiles inputs;         // fit on every disk of the table
  DirectoryFiles older_outputs;  // a failed run keeps them as they are
  DirectoryFiles new_outputs;    // what a run that finished leaves, by name (contents: key files)
  std::string delivering_line;
};

// What a run on a full disk may leave: the older outputs and the inputs as they were, and
// BALANCE.WRK after a sort failure that came while the sort delivered.
void ExpectFailedCleanly(const Job& job, const ChildResult& result, const DirectoryFiles& before,
                         DirectoryFiles after) {
  EXPECT_EQ(result.exit_status, 1) << result.output;
  ASSERT_FALSE(result.lines.empty());
  const std::string& last = result.lines.back();
  bool sort_failure = last == "Program processing has terminated";
  if (sort_failure) {
    ASSERT_GE(result.lines.size(), 3u);
    const std::string& first = result.lines[result.lines.size() - 3];
    bool code_10_or_12 = first.find("sorting process: #10") != std::string::npos ||
                         first.find("sorting process: #12") != std::string::npos;
    EXPECT_TRUE(code_10_or_12) << first;
  } else {
    EXPECT_EQ(last.rfind("ERROR - ", 0), 0u) << last;
    EXPECT_NE(last.find("No space left on device"), std::string::npos) << last;
  }
  bool delivering = std::find(result.lines.begin(), result.lines.end(), job.delivering_line) !=
                    result.lines.end();
  if (sort_failure && delivering) after.erase("BALANCE.WRK");
  testing_support::ExpectSameFiles(after, before);
}

void ExpectFinished(const Job& job, const ChildResult& result, const DirectoryFiles& after) {
  ASSERT_FALSE(result.lines.empty());
  EXPECT_EQ(result.lines.back(), "Finished sucessfully");
  std::vector<std::string> names;
  for (const auto& [name, bytes] : after) names.push_back(name);
  std::vector<std::string> expected;
  for (const auto& [name, bytes] : job.inputs) expected.push_back(name);
  for (const auto& [name, bytes] : job.new_outputs) expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  for (const auto& [name, bytes] : job.new_outputs) {
    if (!bytes.empty()) {
      EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name;
    }
  }
}

// Runs the job on disks of each size; returns how many runs failed and finished.
void RunOnDisks(const Job& job, const std::vector<long>& sizes) {
  int failed = 0;
  int finished = 0;
  for (long size : sizes) {
    SCOPED_TRACE(std::string(job.name) + " on a disk of " + std::to_string(size / kKiB) + " KiB");
    SmallDisk disk(size);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.refusal();
    for (const auto& [name, bytes] : job.inputs) disk.dir().WriteFile(name, bytes);
    for (const auto& [name, bytes] : job.older_outputs) disk.dir().WriteFile(name, bytes);
    DirectoryFiles before = testing_support::FilesOf(disk.dir());
    ChildResult result = program_testing::RunChild(job.binary, job.args, disk.dir().path(), 120);
    ASSERT_TRUE(result.exited) << "signal " << result.signal << "\n" << result.output;
    DirectoryFiles after = testing_support::FilesOf(disk.dir());
    if (result.exit_status == 0) {
      ExpectFinished(job, result, after);
      ++finished;
    } else {
      ExpectFailedCleanly(job, result, before, after);
      ++failed;
    }
  }
  EXPECT_GE(failed, 3) << "the disks were not full enough";
  EXPECT_GE(finished, 1) << "no disk was large enough";
}

// The largest list the sort takes, a few echos described: the description file and the
// sort's work files together fill a disk many times the list's size.
TEST(DiskFullTest, ACompileOnAFullDiskFailsCleanlyAtEveryStage) {
  const std::vector<std::string> tags = program_testing::NumberedTags(32767);
  Job job;
  job.name = "compile";
  job.binary = program_testing::PloverBinary();
  job.args = {"compile", "echoes.txt", "backbone"};
  job.inputs = {{"ECHOES.TXT", program_testing::RawList(tags, 1000)}};
  job.older_outputs = {{"BACKBONE.KEY", "OLD_KEY\r\n"},
                       {"BACKBONE.RDM", std::string(197, 'r')},
                       {"BACKBONE.RPT", "old report\r\n"}};
  job.new_outputs = {{"BACKBONE.KEY", testing_support::ExpectedKeyFile(tags)},
                     {"BACKBONE.RDM", ""},
                     {"BACKBONE.RPT", ""}};
  job.delivering_line = "  -- Outputing sorted data to work file";
  // The list is about 0.4 MiB, the description file 6 KiB, the sort work file and the
  // balancing work file 2.4 MiB each.
  RunOnDisks(job, {700 * kKiB, 2 * 1024 * kKiB, 3 * 1024 * kKiB, 5 * 1024 * kKiB,
                   8 * 1024 * kKiB});
}

TEST(DiskFullTest, AnIndexOnAFullDiskFailsCleanlyAtEveryStage) {
  const std::vector<std::string> tags = program_testing::NumberedTags(32767);
  Job job;
  job.name = "index";
  job.binary = program_testing::KestrelBinary();
  job.args = {"index", "qmail", "areas.bbs"};
  job.inputs = {{"AREAS.BBS", program_testing::QMailAreas(tags)}};
  job.older_outputs = {{"AREAS.KEY", "OLDER\r\n"}};
  job.new_outputs = {{"AREAS.KEY", testing_support::ExpectedKeyFile(tags)}};
  job.delivering_line = "  -- Outputing sorted data to balancing file";
  // The areas file is about 0.9 MiB, the tag work file 0.4 MiB, the sort work file and the
  // balancing work file 2.4 MiB each.
  RunOnDisks(job, {1100 * kKiB, 2 * 1024 * kKiB, 3 * 1024 * kKiB, 5 * 1024 * kKiB,
                   10 * 1024 * kKiB});
}

}  // namespace
