#include "platform/output_set.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/host_only.h"
#include "test_support/platform/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

using testing_support::TempDir;
using Files = std::map<std::string, std::string>;

const Files kOlder = {{"backbone.key", "old key"}, {"BACKBONE.RDM", "old rdm"}};
const Files kNewer = {{"backbone.key", "new key"}, {"BACKBONE.RDM", "new rdm"},
                      {"BACKBONE.RPT", "new rpt"}};

void Lay(const TempDir& dir, const Files& files) {
  for (const auto& [name, bytes] : files) dir.WriteFile(name, bytes);
}

void WriteOutput(FileSystem& fs, const std::string& name, const std::string& bytes) {
  std::unique_ptr<File> file;
  ASSERT_TRUE(fs.Create(name, &file).ok());
  std::size_t n = 0;
  ASSERT_TRUE(file->Write(bytes.data(), bytes.size(), &n).ok());
  ASSERT_TRUE(file->Close().ok());
}

// Registers the output and returns its temporary name.
std::string Added(OutputSet& outputs, const std::string& final_name) {
  std::string temporary;
  EXPECT_TRUE(outputs.Add(final_name, &temporary).ok()) << final_name;
  return temporary;
}

// Writes the three outputs of a compile under their temporary names.
void WriteOutputs(FileSystem& fs, OutputSet& outputs) {
  WriteOutput(fs, Added(outputs, "BACKBONE.KEY"), "new key");
  WriteOutput(fs, Added(outputs, "BACKBONE.RDM"), "new rdm");
  WriteOutput(fs, Added(outputs, "BACKBONE.RPT"), "new rpt");
}

TEST(OutputSet, CommitReplacesOlderFilesUnderTheirOwnSpelling) {
  TempDir dir;
  Lay(dir, kOlder);
  auto fs = NewHostFileSystem(dir.path());
  OutputSet outputs(*fs);
  WriteOutputs(*fs, outputs);
  EXPECT_EQ(dir.Files().size(), 5u);
  ASSERT_TRUE(outputs.Commit().ok());
  EXPECT_EQ(dir.Files(), kNewer);
  EXPECT_TRUE(outputs.Commit().ok());
}

TEST(OutputSet, FailingAnyOperationOfACommitLeavesNoMixture) {
  TempDir probe;
  Lay(probe, kOlder);
  auto probe_fs = NewHostFileSystem(probe.path());
  FaultyFileSystem counting(*probe_fs);
  std::size_t first_commit_op = 0;
  {
    OutputSet outputs(counting);
    WriteOutputs(counting, outputs);
    first_commit_op = counting.log().size() + 1;
    ASSERT_TRUE(outputs.Commit().ok());
  }
  const std::vector<FileOpRecord> log = counting.log();
  ASSERT_GT(log.size(), first_commit_op);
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
    const bool directory_sync = log[k - 1].op == FileOp::kSync && log[k - 1].name == ".";
    if (log[k - 1].op == FileOp::kRename || (log[k - 1].op == FileOp::kSync && !directory_sync)) {
      EXPECT_EQ(dir.Files(), kOlder);
    } else if (directory_sync) {
      // Every rename was made: the new outputs stay, the backups go.
      EXPECT_EQ(dir.Files(), kNewer);
      EXPECT_NE(status.reason().find("the new outputs are in place"), std::string::npos);
    } else {
      // The new outputs are in place; only the backup that could not be erased is left.
      Files expected = kNewer;
      std::string backup = fs.log()[k - 1].name;
      expected[backup] = dir.ReadFile(backup);
      EXPECT_EQ(dir.Files(), expected);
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
  WriteOutput(*fs, Added(outputs, "BACKBONE.KEY"), "new key");
  WriteOutput(*fs, Added(outputs, "BACKBONE.RPT"), "new rpt");
  Added(outputs, "BACKBONE.RDM");  // never written
  Status status = outputs.Commit();
  EXPECT_EQ(status.operation(), "rename");
  EXPECT_EQ(status.kind(), StatusKind::kNotFound);
  EXPECT_EQ(dir.Files(), kOlder);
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
  EXPECT_EQ(dir.Files(), kOlder);
  OutputSet outputs(*fs);
  WriteOutput(*fs, Added(outputs, "BACKBONE.KEY"), "new key");
  Added(outputs, "BACKBONE.RDM");  // never written: nothing to erase, no failure
  EXPECT_TRUE(outputs.Discard().ok());
  EXPECT_EQ(dir.Files(), kOlder);
  EXPECT_FALSE(outputs.Commit().ok());
  EXPECT_EQ(dir.Files(), kOlder);
}

TEST(OutputSet, DiscardReportsATemporaryThatCannotBeErased) {
  TempDir dir;
  auto host = NewHostFileSystem(dir.path());
  FaultyFileSystem fs(*host);
  OutputSet outputs(fs);
  WriteOutput(fs, Added(outputs, "BACKBONE.KEY"), "new key");
  fs.FailEvery(FileOp::kErase);
  EXPECT_EQ(outputs.Discard().operation(), "erase");
}

TEST(OutputSet, AnOutputOntoAnEntryThatIsNoRegularFileIsRefusedAndTheEntryKept) {
  TempDir dir;
  dir.MakeDirectory("LIST.DIR");
  auto fs = NewHostFileSystem(dir.path());
  struct Case {
    const char* name;
    const char* reason;
  };
  std::vector<Case> cases = {{"LIST.DIR", "directory"}};
#ifndef _WIN32
  dir.WriteFile("TARGET.TXT", "the link's target\r\n");
  ASSERT_EQ(symlink("TARGET.TXT", dir.Path("LIST.LNK").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.Path("LIST.FIFO").c_str(), 0644), 0);
  cases.push_back({"LIST.LNK", "a symbolic link, not a regular file"});
  cases.push_back({"LIST.FIFO", "a FIFO, not a regular file"});
  // A device node of the null device, where the host lets a test make one.
  if (mknod(dir.Path("LIST.DEV").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0) {
    cases.push_back({"LIST.DEV", "a device, not a regular file"});
  }
#endif
  const std::vector<std::string> entries = dir.Entries();
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    OutputSet outputs(*fs);
    std::string temporary;
    Status refused = outputs.Add(each.name, &temporary);
    EXPECT_EQ(refused.Message().rfind(std::string("create failed for ") + each.name, 0),
              0u)
        << refused.Message();
    EXPECT_NE(refused.reason().find(each.reason), std::string::npos) << refused.reason();
    EXPECT_TRUE(outputs.Commit().ok());  // nothing registered, nothing to do
    EXPECT_EQ(dir.Entries(), entries);
  }
#ifndef _WIN32
  EXPECT_EQ(dir.ReadFile("TARGET.TXT"), "the link's target\r\n");
#endif
}

// An entry that appears at the final name once the output was added is refused at the commit:
// nothing is renamed onto it and the temporary goes.
TEST(OutputSet, ACommitOntoAFifoMadeMeanwhileIsRefused) {
  FTN_POSIX_ONLY("FIFOs in the file system");
#ifndef _WIN32
  TempDir dir;
  auto fs = NewHostFileSystem(dir.path());
  OutputSet outputs(*fs);
  WriteOutput(*fs, Added(outputs, "LISTED.TXT"), "the list");
  ASSERT_EQ(mkfifo(dir.Path("LISTED.TXT").c_str(), 0644), 0);
  Status status = outputs.Commit();
  EXPECT_EQ(status.Message(), "rename failed for LISTED.TXT: a FIFO, not a regular file");
  EXPECT_EQ(status.kind(), StatusKind::kRefused);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"LISTED.TXT"});
  EXPECT_EQ(fs->KindOf("LISTED.TXT"), EntryKind::kFifo);
#endif
}

TEST(OutputSet, AFailureOnATemporaryNamesTheOutput) {
  TempDir dir;
  auto fs = NewHostFileSystem(dir.path());
  OutputSet outputs(*fs);
  const std::string temporary = Added(outputs, "fido/AREAS.KEY");
  const std::string backup = fs->TemporaryName("fido/AREAS.KEY");
  Status on_temporary = Status::FromErrno("write", temporary, ENOSPC);
  EXPECT_EQ(outputs.Named(on_temporary).Message(),
            Status::FromErrno("write", "fido/AREAS.KEY", ENOSPC).Message());
  Status on_backup = Status::FromErrno("erase", backup, EIO);
  EXPECT_EQ(outputs.Named(on_backup).Message(), on_backup.Message());
}

// The syncs a commit makes, in order: the temporaries' data before any rename, the journal with them
// and its directory when it records a set, the directory after the renames when a journal or a
// backup waits on them; one output needs its temporary's sync alone.
TEST(OutputSet, ACommitSyncsWhatItsRenamesAndErasesRelyOn) {
  const struct {
    const char* what;
    Files older;
    std::vector<std::string> outputs;
    bool journal;
    std::vector<std::string> syncs;
  } cases[] = {
      {"one output", {{"LISTED.TXT", "old"}}, {"LISTED.TXT"}, true, {"LISTED.TXT"}},
      {"a set with older files and a journal", kOlder, {"BACKBONE.KEY", "BACKBONE.RDM"}, true,
       {"BACKBONE.KEY", "BACKBONE.RDM", kCommitJournalName, ".", "."}},
      {"a set with older files, no journal", kOlder, {"BACKBONE.KEY", "BACKBONE.RDM"}, false,
       {"BACKBONE.KEY", "BACKBONE.RDM", "."}},
      {"a new set, no journal", {}, {"BACKBONE.KEY", "BACKBONE.RDM"}, false,
       {"BACKBONE.KEY", "BACKBONE.RDM"}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    TempDir dir;
    Lay(dir, each.older);
    auto host = NewHostFileSystem(dir.path());
    FaultyFileSystem fs(*host);
    OutputSet outputs(fs);
    for (const std::string& name : each.outputs) WriteOutput(fs, Added(outputs, name), "new");
    if (each.journal) {
      ASSERT_TRUE(outputs.KeepJournal(kCommitJournalName, {}).ok());
    }
    ASSERT_TRUE(outputs.Commit().ok());
    std::vector<std::string> synced;
    for (const FileOpRecord& op : fs.log()) {
      if (op.op != FileOp::kSync) continue;
      synced.push_back(outputs.Named(Status::NoSuchFile("sync", op.name)).file());
    }
    EXPECT_EQ(synced, each.syncs);
  }
}

// One output replaces the older file when its write succeeds; a failed write names the output and
// leaves the older file and nothing else.
TEST(OutputSet, OneOutputIsWrittenAndPutInPlaceOrLeftAsItWas) {
  TempDir dir;
  dir.WriteFile("LISTED.TXT", "older");
  auto fs = NewHostFileSystem(dir.path());
  Status failed = WriteOneOutput(*fs, "LISTED.TXT", [&](const std::string& temporary) {
    WriteOutput(*fs, temporary, "half");
    return Status::FromErrno("write", temporary, ENOSPC);
  });
  EXPECT_EQ(failed.Message(), Status::FromErrno("write", "LISTED.TXT", ENOSPC).Message());
  EXPECT_EQ(dir.Files(), (Files{{"LISTED.TXT", "older"}}));
  Status written = WriteOneOutput(*fs, "LISTED.TXT", [&](const std::string& temporary) {
    WriteOutput(*fs, temporary, "newer");
    return Status::Ok();
  });
  EXPECT_TRUE(written.ok()) << written.Message();
  EXPECT_EQ(dir.Files(), (Files{{"LISTED.TXT", "newer"}}));
}

}  // namespace
}  // namespace platform
