/*
 * Checks against real temporary directories that a set of outputs either replaces the older files
 * or leaves them as they were. A test lays down kOlder, writes new outputs under their temporary
 * names, then commits, discards or drops the set, and compares the directory's names and bytes
 * with a Files map. FaultyFileSystem stands between the set and the host where a test needs a
 * chosen operation to fail or wants the log of what was done.
 */
#include "platform/output_set.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;
using Files = std::map<std::string, std::string>;

// Every entry of the directory with its bytes.
Files Contents(const TempDir& dir) {
  // Keyed by name, so one comparison of two maps catches a leftover temporary, a changed spelling
  // and a changed byte alike.
  Files files;
  for (const std::string& name : dir.Entries()) files[name] = dir.ReadFile(name);
  return files;
}

// The key file is spelled in lower case while the tests add it as BACKBONE.KEY; a commit has to
// keep the spelling found on the disk.
const Files kOlder = {{"backbone.key", "old key"}, {"BACKBONE.RDM", "old rdm"}};
// BACKBONE.RPT has no counterpart in kOlder, so a commit also covers an output that replaces
// nothing.
const Files kNewer = {{"backbone.key", "new key"}, {"BACKBONE.RDM", "new rdm"},
                      {"BACKBONE.RPT", "new rpt"}};

void Lay(const TempDir& dir, const Files& files) {
  for (const auto& [name, bytes] : files) dir.WriteFile(name, bytes);
}

// Returns void because the ASSERT macros need it; a failed one leaves this helper but not the test
// that called it.
void WriteOutput(FileSystem& fs, const std::string& name, const std::string& bytes) {
  std::unique_ptr<File> file;
  ASSERT_TRUE(fs.Create(name, &file).ok());
  std::size_t n = 0;
  ASSERT_TRUE(file->Write(bytes.data(), bytes.size(), &n).ok());
  ASSERT_TRUE(file->Close().ok());
}

// Writes the three outputs of a compile under their temporary names.
void WriteOutputs(FileSystem& fs, OutputSet& outputs) {
  WriteOutput(fs, outputs.Add("BACKBONE.KEY"), "new key");
  WriteOutput(fs, outputs.Add("BACKBONE.RDM"), "new rdm");
  WriteOutput(fs, outputs.Add("BACKBONE.RPT"), "new rpt");
}

TEST(OutputSet, CommitReplacesOlderFilesUnderTheirOwnSpelling) {
  TempDir dir;
  Lay(dir, kOlder);
  auto fs = NewHostFileSystem(dir.path());
  OutputSet outputs(*fs);
  WriteOutputs(*fs, outputs);
  // Two older files and three temporaries: writing the outputs has not touched the older ones yet.
  EXPECT_EQ(Contents(dir).size(), 5u);
  ASSERT_TRUE(outputs.Commit().ok());
  EXPECT_EQ(Contents(dir), kNewer);
  // A second commit repeats the first result instead of looking for temporaries that have been
  // renamed away.
  EXPECT_TRUE(outputs.Commit().ok());
}

TEST(OutputSet, FailingAnyRenameOrEraseOfACommitLeavesNoMixture) {
  TempDir probe;
  Lay(probe, kOlder);
  auto probe_fs = NewHostFileSystem(probe.path());
  FaultyFileSystem counting(*probe_fs);
  std::size_t first_commit_op = 0;
  {
    OutputSet outputs(counting);
    WriteOutputs(counting, outputs);
    // Operations count from 1, so the commit's first one is the number logged so far plus 1: after
    // 9 logged operations it is number 10, found at log[9].
    first_commit_op = counting.log().size() + 1;
    ASSERT_TRUE(outputs.Commit().ok());
  }
  const std::vector<FileOpRecord> log = counting.log();
  ASSERT_GT(log.size(), first_commit_op);
  // Each round starts from a fresh directory and fails one operation later than the round before,
  // which relies on both runs doing the same operations in the same order.
  for (std::size_t k = first_commit_op; k <= log.size(); ++k) {
    SCOPED_TRACE("operation " + std::to_string(k) + ": " + FileOpName(log[k - 1].op) + " " +
                 log[k - 1].name);
    TempDir dir;
    Lay(dir, kOlder);
    auto host = NewHostFileSystem(dir.path());
    FaultyFileSystem fs(*host);
    fs.FailOperation(k);
    Status status;
    {
      OutputSet outputs(fs);
      WriteOutputs(fs, outputs);
      status = outputs.Commit();
    }
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.operation(), FileOpName(log[k - 1].op));
    if (log[k - 1].op == FileOp::kRename) {
      EXPECT_EQ(Contents(dir), kOlder);
    } else {
      // The new outputs are in place; only the backup that could not be erased is left.
      Files expected = kNewer;
      // The name comes from this round's own log, since the counting run worked in another
      // directory.
      std::string backup = fs.log()[k - 1].name;
      expected[backup] = dir.ReadFile(backup);
      EXPECT_EQ(Contents(dir), expected);
      EXPECT_TRUE(expected[backup] == "old key" || expected[backup] == "old rdm");
      EXPECT_NE(status.reason().find(" is in place and this file holds the older one"),
                std::string::npos)
          << status.reason();
    }
  }
}

TEST(OutputSet, AMissingTemporaryFailsTheCommitAndRestoresTheOlderFiles) {
  TempDir dir;
  Lay(dir, kOlder);
  auto fs = NewHostFileSystem(dir.path());
  OutputSet outputs(*fs);
  WriteOutput(*fs, outputs.Add("BACKBONE.KEY"), "new key");
  WriteOutput(*fs, outputs.Add("BACKBONE.RPT"), "new rpt");
  outputs.Add("BACKBONE.RDM");  // never written
  Status status = outputs.Commit();
  EXPECT_EQ(status.operation(), "rename");
  EXPECT_EQ(status.kind(), StatusKind::kNotFound);
  EXPECT_EQ(Contents(dir), kOlder);
  EXPECT_EQ(outputs.Commit().kind(), StatusKind::kNotFound);  // the result stands
}

TEST(OutputSet, UncommittedTemporariesAreErased) {
  TempDir dir;
  Lay(dir, kOlder);
  auto fs = NewHostFileSystem(dir.path());
  {
    OutputSet outputs(*fs);
    WriteOutputs(*fs, outputs);
  }
  EXPECT_EQ(Contents(dir), kOlder);
  OutputSet outputs(*fs);
  WriteOutput(*fs, outputs.Add("BACKBONE.KEY"), "new key");
  // The set still knows this name, so Discard has to accept a temporary that does not exist.
  outputs.Add("BACKBONE.RDM");  // never written: nothing to erase, no failure
  EXPECT_TRUE(outputs.Discard().ok());
  EXPECT_EQ(Contents(dir), kOlder);
  // Discard has finished the set, so a later commit must not report success or place anything.
  EXPECT_FALSE(outputs.Commit().ok());
  EXPECT_EQ(Contents(dir), kOlder);
}

TEST(OutputSet, DiscardReportsATemporaryThatCannotBeErased) {
  TempDir dir;
  auto host = NewHostFileSystem(dir.path());
  FaultyFileSystem fs(*host);
  OutputSet outputs(fs);
  WriteOutput(fs, outputs.Add("BACKBONE.KEY"), "new key");
  // Set after the output is written, so that the temporary exists and its erase is what fails.
  fs.FailEvery(FileOp::kErase);
  EXPECT_EQ(outputs.Discard().operation(), "erase");
}

}  // namespace
}  // namespace platform
