/*
 * Checks the fault-injecting wrapper over a host file system in a temporary directory. Each test
 * builds all three afresh, sets any faults it needs, runs operations, and compares statuses, the
 * log or the files left in the directory. Operations are numbered by call order, so adding or
 * removing one in a test shifts the target of every fault set by number after it.
 */
#include "test_support/platform/faulty_file_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "test_support/platform/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

// A log entry without its number; the defaulted comparison lets whole vectors be compared with
// EXPECT_EQ.
struct Logged {
  FileOp op;
  std::string name;
  bool operator==(const Logged&) const = default;
};

// Checks that the numbers run 1, 2, 3 without a gap before dropping them, so the expected lists
// need only kinds and names.
std::vector<Logged> Ops(const FaultyFileSystem& fs) {
  std::vector<Logged> ops;
  for (std::size_t i = 0; i < fs.log().size(); ++i) {
    EXPECT_EQ(fs.log()[i].number, i + 1);
    ops.push_back({fs.log()[i].op, fs.log()[i].name});
  }
  return ops;
}

TEST(FaultyFileSystem, LogsEveryOperationInOrderUnderTheProgramsSpelling) {
  TempDir dir;
  auto host = NewHostFileSystem(dir.path());
  FaultyFileSystem fs(*host);
  std::unique_ptr<File> file;
  std::size_t n = 0;
  char byte = 'x';
  std::uint64_t size = 0;
  DosStamp stamp = 0;
  std::unique_ptr<DirectoryLock> lock;
  ASSERT_TRUE(fs.LockCurrentDirectory(&lock).ok());
  ASSERT_TRUE(fs.Create("Out.Txt", &file).ok());
  ASSERT_TRUE(file->Write(&byte, 1, &n).ok());
  ASSERT_TRUE(file->WriteAt(0, &byte, 1, &n).ok());
  ASSERT_TRUE(file->Size(&size).ok());
  ASSERT_TRUE(file->GetStamp(&stamp).ok());
  ASSERT_TRUE(file->SetStamp(stamp).ok());
  ASSERT_TRUE(file->Read(&byte, 1, &n).ok());
  ASSERT_TRUE(file->ReadAt(0, &byte, 1, &n).ok());
  ASSERT_TRUE(file->Close().ok());
  ASSERT_TRUE(file->Close().ok());  // closed already: not an operation
  // Opened in another letter case: the host finds the same file, and the log shows the name as
  // given here.
  ASSERT_TRUE(fs.OpenRead("OUT.TXT", &file).ok());
  ASSERT_TRUE(fs.Exists("*.TXT"));
  ASSERT_TRUE(fs.Rename("OUT.TXT", "NEW.TXT").ok());
  ASSERT_TRUE(fs.Erase("NEW.TXT").ok());
  const std::vector<Logged> expected = {
      {FileOp::kLock, ""},         {FileOp::kCreate, "Out.Txt"},  {FileOp::kWrite, "Out.Txt"},
      {FileOp::kWrite, "Out.Txt"}, {FileOp::kSize, "Out.Txt"},    {FileOp::kGetStamp, "Out.Txt"},
      {FileOp::kSetStamp, "Out.Txt"}, {FileOp::kRead, "Out.Txt"}, {FileOp::kRead, "Out.Txt"},
      {FileOp::kClose, "Out.Txt"}, {FileOp::kOpen, "OUT.TXT"},    {FileOp::kSearch, "*.TXT"},
      {FileOp::kRename, "OUT.TXT"}, {FileOp::kErase, "NEW.TXT"},
  };
  EXPECT_EQ(Ops(fs), expected);
  fs.Reset();
  EXPECT_TRUE(fs.log().empty());
  EXPECT_EQ(std::string(FileOpName(FileOp::kGetStamp)), "read date");
}

TEST(FaultyFileSystem, AFailedOperationNeverReachesTheBase) {
  TempDir dir;
  dir.WriteFile("keep.txt", "kept");
  auto host = NewHostFileSystem(dir.path());
  FaultyFileSystem fs(*host);
  // The create is operation 1 and the rename operation 3, with the search between them as 2.
  fs.FailOperation(1, EACCES);
  fs.FailOperation(3, EROFS);
  std::unique_ptr<File> file;
  Status create = fs.Create("NEW.TXT", &file);
  EXPECT_EQ(create.Message(), "create failed for NEW.TXT: Permission denied");
  EXPECT_EQ(create.reason(), std::strerror(EACCES));
  EXPECT_EQ(file, nullptr);
  EXPECT_FALSE(dir.Has("NEW.TXT"));
  EXPECT_TRUE(fs.Exists("KEEP.TXT"));  // operation 2 goes ahead
  Status rename = fs.Rename("KEEP.TXT", "MOVED.TXT");
  EXPECT_EQ(rename.Message(), "rename failed for KEEP.TXT to MOVED.TXT: Read-only file system");
  EXPECT_FALSE(fs.Exists("KEEP.TXT?"));  // a search finds nothing, and is not refused
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"keep.txt"});
  // Refused calls and searches have used up numbers 1 to 4, so the next search is 5.
  fs.FailOperation(5);
  EXPECT_FALSE(fs.Exists("KEEP.TXT"));  // a failed search is no match
}

TEST(FaultyFileSystem, FailEveryChoosesTheKindAndOptionallyTheFile) {
  TempDir dir;
  auto host = NewHostFileSystem(dir.path());
  FaultyFileSystem fs(*host);
  fs.FailEvery(FileOp::kWrite, "backbone.key", ENOSPC);
  fs.FailEvery(FileOp::kRename, "FINAL.KEY");
  std::unique_ptr<File> key, rdm;
  ASSERT_TRUE(fs.Create("BACKBONE.KEY", &key).ok());
  ASSERT_TRUE(fs.Create("BACKBONE.RDM", &rdm).ok());
  // Starts at 7 so that the 0 seen after the refused write shows that the count was reset.
  std::size_t n = 7;
  Status refused = key->Write("abc", 3, &n);
  EXPECT_EQ(refused.Message(), "write failed for BACKBONE.KEY: No space left on device");
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(rdm->Write("abc", 3, &n).ok());
  EXPECT_TRUE(key->Close().ok());
  EXPECT_TRUE(rdm->Close().ok());
  // The rule names the target alone: the same source is renamed to OTHER.KEY below without a
  // fault.
  EXPECT_FALSE(fs.Rename("BACKBONE.RDM", "final.key").ok());  // the target matches too
  EXPECT_FALSE(fs.RenameOnto("BACKBONE.RDM", "FINAL.KEY").ok());  // a rename onto a host name too
  EXPECT_TRUE(fs.Rename("BACKBONE.RDM", "OTHER.KEY").ok());
  EXPECT_TRUE(fs.RenameOnto("OTHER.KEY", "MOVED.KEY").ok());
  EXPECT_EQ(fs.log().back().op, FileOp::kRename);
  // The create went through but the refused write did not, so the file exists and is empty. The
  // three bytes written to BACKBONE.RDM arrive in MOVED.KEY by way of OTHER.KEY.
  EXPECT_EQ(dir.ReadFile("BACKBONE.KEY"), "");
  EXPECT_EQ(dir.ReadFile("MOVED.KEY"), "abc");
}

TEST(FaultyFileSystem, AShortWriteLetsHalfTheBytesThroughThenReportsAFullDisk) {
  TempDir dir;
  auto host = NewHostFileSystem(dir.path());
  FaultyFileSystem fs(*host);
  // The create is operation 1, so the two writes are 2 and 3.
  fs.ShortWrite(2);
  fs.ShortWrite(3);
  std::unique_ptr<File> file;
  ASSERT_TRUE(fs.Create("OUT.BIN", &file).ok());
  std::size_t n = 0;
  Status first = file->Write("abcdefgh", 8, &n);
  EXPECT_EQ(first.reason(), std::strerror(ENOSPC));
  EXPECT_EQ(first.operation(), "write");
  EXPECT_EQ(n, 4u);
  // Half of 5 rounds down to 2, so only the bytes 12 are written, at offset 10.
  Status second = file->WriteAt(10, "12345", 5, &n);
  EXPECT_EQ(second.reason(), std::strerror(ENOSPC));
  EXPECT_EQ(n, 2u);
  ASSERT_TRUE(file->Close().ok());
  // Four bytes come from the first write, six zeros fill the gap from offset 4 to 10, and two come
  // from the second write, 12 in all. The literal is split because \0 followed directly by 12
  // would be read as one octal escape, and the explicit length keeps the embedded zeros.
  EXPECT_EQ(dir.ReadFile("OUT.BIN"), std::string("abcd\0\0\0\0\0\0" "12", 12));
}

}  // namespace
}  // namespace platform
