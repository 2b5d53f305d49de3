// The host file system's behaviour that is the same on every host. Each host's own behaviour
// (letter case, drive letters, links, setting a file's time from outside) is in its own test file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_name.h"
#include "platform/file_system.h"
#include "test_support/platform/host_files.h"
#include "test_support/platform/host_reason.h"
#include "test_support/platform/temp_dir.h"

namespace platform {
namespace {

using testing_support::MissingFileReason;
using testing_support::StampOf;
using testing_support::TempDir;

// The host's calls end a name at a NUL byte, so such a name would reach the file named before it.
TEST(HostNameResolution, NulByteNamesNothing) {
  // The name is built with an explicit length because a plain literal would end at the NUL: 10
  // characters of ECHOES.TXT, the NUL and 4 of .BAK make 15.
  TempDir dir;
  dir.WriteFile("ECHOES.TXT", "x");
  auto fs = NewHostFileSystem(dir.path());
  const std::string name("ECHOES.TXT\0.BAK", 15);
  std::unique_ptr<File> file;
  Status open = fs->OpenRead(name, &file);
  EXPECT_EQ(open.kind(), StatusKind::kNotFound);
  EXPECT_EQ(open.reason(), "a name with a NUL byte names nothing on this host");
  EXPECT_FALSE(fs->Exists(name));
  EXPECT_FALSE(fs->Exists(std::string("\0", 1)));
  EXPECT_FALSE(fs->Create(name, &file).ok());
  EXPECT_FALSE(fs->Erase(name).ok());
  EXPECT_FALSE(fs->Rename("ECHOES.TXT", name).ok());
  EXPECT_EQ(file, nullptr);
  // Had any call cut the name at the NUL, Erase would have removed ECHOES.TXT or Rename met it as
  // its own target, so the listing is checked as well as the statuses.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"ECHOES.TXT"});
}

TEST(HostFiles, RenameRefusesADirectoryAtEitherEnd) {
  TempDir dir;
  dir.MakeDirectory("OUT.KEY");
  // A file inside the directory lets the last check see that the refused renames left the contents
  // alone, not just the name.
  dir.WriteFile("OUT.KEY/kept", "kept");
  dir.WriteFile("NEW.TMP", "new");
  auto fs = NewHostFileSystem(dir.path());
  // The host's own rename() on POSIX would move a directory to a free name without complaint, so
  // this refusal has to come from a check of the kind made before the call.
  EXPECT_EQ(fs->Rename("OUT.KEY", "OUT.KEY.1.TMP").reason(), std::strerror(EISDIR));
  EXPECT_EQ(fs->Rename("NEW.TMP", "OUT.KEY").reason(), std::strerror(EISDIR));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"NEW.TMP", "OUT.KEY"}));
  EXPECT_EQ(dir.ReadFile("OUT.KEY/kept"), "kept");
}

TEST(HostFiles, OpenReadRefusesADirectoryAndAMissingFile) {
  TempDir dir;
  dir.MakeDirectory("echoes.txt");
  auto fs = NewHostFileSystem(dir.path());
  std::unique_ptr<File> file;
  // On POSIX a plain read-only open() of a directory succeeds, so the error must be raised at the
  // open rather than left for the first read.
  Status directory = fs->OpenRead("ECHOES.TXT", &file);
  EXPECT_EQ(directory.reason(), std::strerror(EISDIR));
  EXPECT_EQ(directory.operation(), "open");
  EXPECT_EQ(directory.file(), "echoes.txt");  // as the host knows it
  Status missing = fs->OpenRead("NONE.TXT", &file);
  // A missing file has no spelling on the host, so the message keeps the name as the caller wrote
  // it.
  EXPECT_EQ(missing.Message(), "open failed for NONE.TXT: " + MissingFileReason());
  EXPECT_EQ(missing.kind(), StatusKind::kNotFound);
  // The empty name must not resolve to the current directory, which would give EISDIR instead of
  // kNotFound.
  EXPECT_EQ(fs->OpenRead("", &file).kind(), StatusKind::kNotFound);
  EXPECT_EQ(file, nullptr);
}

TEST(HostFiles, PositionedAndSequentialTransfers) {
  TempDir dir;
  auto fs = NewHostFileSystem(dir.path());
  std::unique_ptr<File> file;
  ASSERT_TRUE(fs->Create("DATA.BIN", &file).ok());
  std::size_t n = 0;
  ASSERT_TRUE(file->Write("abcdef", 6, &n).ok());
  // The sequential write left the position at 6. WriteAt replaces "cd" to give "abXYef" and must
  // not move that position.
  ASSERT_TRUE(file->WriteAt(2, "XY", 2, &n).ok());
  ASSERT_TRUE(file->WriteAt(8, "Z", 1, &n).ok());  // leaves a hole of zeros
  std::uint64_t size = 0;
  ASSERT_TRUE(file->Size(&size).ok());
  // The last byte lies at offset 8, so the size is 9, with offsets 6 and 7 never written.
  EXPECT_EQ(size, 9u);
  char bytes[16] = {};
  // Sixteen bytes are asked for from offset 1 and only 8 exist: a short count at the end is a
  // success, not an error.
  ASSERT_TRUE(file->ReadAt(1, bytes, sizeof bytes, &n).ok());
  EXPECT_EQ(std::string(bytes, n), std::string("bXYef\0\0Z", 8));
  ASSERT_TRUE(file->Read(bytes, sizeof bytes, &n).ok());  // the position stayed behind "abcdef"
  EXPECT_EQ(std::string(bytes, n), std::string("\0\0Z", 3));
  // At the end of the file a read succeeds with a count of 0, which is how loops such as ReadFull
  // know to stop.
  ASSERT_TRUE(file->Read(bytes, sizeof bytes, &n).ok());
  EXPECT_EQ(n, 0u);
  ASSERT_TRUE(file->Close().ok());
  // A second Close is harmless, while a read after it fails and still names the file.
  EXPECT_TRUE(file->Close().ok());
  Status late = file->Read(bytes, 1, &n);
  EXPECT_EQ(late.kind(), StatusKind::kHostError);
  EXPECT_EQ(late.operation(), "read");
  EXPECT_EQ(late.file(), "DATA.BIN");
}

TEST(HostPresence, FindsEntriesOfEveryKindAndWildcardsInTheLastPart) {
  TempDir dir;
  dir.MakeDirectory("lists");
  dir.WriteFile("lists/echoes.txt", "");
  dir.WriteFile(".hidden", "");
  dir.WriteFile("locked.txt", "");
  // Presence must not depend on the right to write, so a read-only file counts as present.
  ASSERT_EQ(chmod(dir.Path("locked.txt").c_str(), 0444), 0);
  auto fs = NewHostFileSystem(dir.path());
  struct Case {
    const char* pattern;
    bool present;
  };
  // Letter case and either slash are accepted. In "ECH?ES.*" the "?" stands for the O, whereas the
  // "?" after "ECHOES.TXT" finds no character left to match, so that pattern finds nothing. A
  // wildcard under a missing directory is plainly absent.
  const Case cases[] = {
      {"LISTS", true},
      {"lists/", true},
      {".HIDDEN", true},
      {"LOCKED.TXT", true},
      {"LISTS\\ECHOES.TXT", true},
      {"lists\\echoes.txt", true},
      {"LISTS\\*.TXT", true},
      {"lists/ECH?ES.*", true},
      {"*", true},
      {"*.DOC", false},
      {"LISTS\\ECHOES.TXT?", false},
      {"MISSING\\ECHOES.TXT", false},
      {"MISSING\\*.*", false},
      {"NONE.TXT", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(fs->Exists(c.pattern), c.present);
  }
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{".hidden", "lists", "locked.txt"}));
}

// One file under every spelling, a hard link and a directory included; on Windows by volume and
// file index, since MinGW's stat() gives every file inode 0.
TEST(HostFiles, SameFileKnowsOneFileUnderEverySpelling) {
  TempDir dir;
  dir.MakeDirectory("sub");
  dir.WriteFile("sub/areas.bbs", "areas");
  // Its contents equal those of areas.bbs, so a comparison by bytes or size would wrongly call the
  // two the same file.
  dir.WriteFile("other.bbs", "areas");
  std::filesystem::create_hard_link(dir.Path("sub/areas.bbs"), dir.Path("linked.bbs"));
  auto fs = NewHostFileSystem(dir.path());
  // A missing name is not the same file even as itself, since there is no file whose identity
  // could be compared.
  const struct {
    const char* name;
    const char* other;
    bool same;
  } cases[] = {
      {"SUB\\AREAS.BBS", "sub/areas.bbs", true},
      {"SUB/AREAS.BBS", "./SUB/../SUB/AREAS.BBS", true},
      {"LINKED.BBS", "SUB\\AREAS.BBS", true},
      {"SUB", "./sub", true},
      {"OTHER.BBS", "SUB\\AREAS.BBS", false},
      {"OTHER.BBS", "SUB", false},
      {"MISSING.BBS", "MISSING.BBS", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " and " + c.other);
    EXPECT_EQ(fs->SameFile(c.name, c.other), c.same);
    // The answer must not depend on which name comes first.
    EXPECT_EQ(fs->SameFile(c.other, c.name), c.same);
  }
  EXPECT_TRUE(fs->SameFile(dir.Path("other.bbs"), "OTHER.BBS"));
}

// Two runs in one process are two holders too.
TEST(HostLock, RefusesASecondHolderUntilReleased) {
  TempDir dir;
  auto first = NewHostFileSystem(dir.path());
  auto second = NewHostFileSystem(dir.path());
  std::unique_ptr<DirectoryLock> held, refused;
  ASSERT_TRUE(first->LockCurrentDirectory(&held).ok());
  Status busy = second->LockCurrentDirectory(&refused);
  EXPECT_FALSE(busy.ok());
  EXPECT_EQ(busy.Message(),
            "lock failed for " + dir.path() + ": another run is using this directory");
  // A refused attempt leaves the caller's pointer null, so there is no lock object whose
  // destruction could release the first holder's lock.
  EXPECT_EQ(refused, nullptr);
  // Destroying the DirectoryLock is what releases the directory; the second file system can then
  // take it without being made anew.
  held.reset();
  EXPECT_TRUE(second->LockCurrentDirectory(&refused).ok());
  refused.reset();
  EXPECT_TRUE(dir.Entries().empty());  // the lock leaves nothing behind
}

TEST(HostLock, FailsForAMissingDirectory) {
  TempDir dir;
  // A file system can be made over a directory that is not there; the lock call is where its
  // absence is reported.
  auto fs = NewHostFileSystem(dir.Path("gone"));
  std::unique_ptr<DirectoryLock> lock;
  EXPECT_EQ(fs->LockCurrentDirectory(&lock).kind(), StatusKind::kNotFound);
}

TEST(HostTemporaryNames, LieBesideTheFinalNameAndNeverRepeat) {
  auto fs = NewHostFileSystem();
  const char* finals[] = {"BACKBONE.KEY", "LISTS\\BACKBONE.KEY", "/etc/ftn/SQUISH.KEY"};
  std::vector<std::string> seen;
  for (const char* final_name : finals) {
    SCOPED_TRACE(final_name);
    // Two names are drawn for the same final name, and `seen` spans all the final names, so a
    // repeat is caught within one target and across targets.
    for (int i = 0; i < 2; ++i) {
      std::string temporary = fs->TemporaryName(final_name);
      // The temporary must share the final name's directory because OutputSet puts it in place by
      // a rename, which cannot cross from one volume to another as a single step.
      EXPECT_EQ(SplitName(temporary).directory, SplitName(final_name).directory);
      // The process id in the name keeps two runs working at the same time from choosing the same
      // temporary.
      EXPECT_NE(temporary.find("." + std::to_string(getpid()) + "-"), std::string::npos);
      for (const std::string& other : seen) EXPECT_NE(temporary, other);
      seen.push_back(temporary);
    }
  }
}

TEST(HostStamps, RoundTripThroughAReadOnlyFile) {
  TempDir dir;
  dir.WriteFile("echoes.txt", "x");
  auto fs = NewHostFileSystem(dir.path());
  // The years are the ends of the DOS range, 1980 + 0 and 1980 + 127 = 2107, with a leap day
  // between. DOS stamps count seconds in steps of two, so the cases use even seconds; an odd one
  // could not come back unchanged.
  const DosDateTime cases[] = {
      {1980, 1, 1, 0, 0, 0}, {1995, 8, 5, 9, 1, 44}, {1999, 12, 31, 23, 59, 58},
      {2024, 2, 29, 12, 30, 0}, {2107, 12, 31, 23, 59, 58},
  };
  for (const DosDateTime& when : cases) {
    SCOPED_TRACE(when.year);
    std::unique_ptr<File> file;
    // The file is opened for reading only, yet its time must still be settable through it.
    ASSERT_TRUE(fs->OpenRead("ECHOES.TXT", &file).ok());
    ASSERT_TRUE(file->SetStamp(PackStamp(when)).ok());
    ASSERT_TRUE(file->Close().ok());
    // Reading the stamp after the close shows that closing did not put another time in its place.
    EXPECT_EQ(StampOf(*fs, "ECHOES.TXT"), PackStamp(when));
  }
}

TEST(HostStamps, ADamagedStampIsRefused) {
  TempDir dir;
  auto fs = NewHostFileSystem(dir.path());
  std::unique_ptr<File> file;
  ASSERT_TRUE(fs->Create("ECHOES.TXT", &file).ok());
  // DOS months and days count from 1, so the all-zero stamp is no date and must be refused rather
  // than turned into some nearby time.
  Status status = file->SetStamp(0);  // month 0, day 0
  EXPECT_EQ(status.kind(), StatusKind::kHostError);
  EXPECT_EQ(status.operation(), "set date");
}

}  // namespace
}  // namespace platform
