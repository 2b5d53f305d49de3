/*
 * Checks the in-memory file system through the same interface the program's code uses, with the
 * host-name helpers to lay files and to look at the result. Each test starts from an empty
 * MemoryFileSystem of its own, so order between tests does not matter. Together they cover name
 * resolution, replacing files, failure reasons, the presence search, locking, and handles that
 * outlast an erase or read in short pieces.
 */
#include "test_support/platform/memory_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {
namespace {

using Names = std::vector<std::string>;

std::string ReadAll(platform::FileSystem& fs, std::string_view name) {
  std::unique_ptr<platform::File> file;
  if (!fs.OpenRead(name, &file).ok()) return "<none>";
  std::string bytes(64, '\0');
  std::size_t got = 0;
  EXPECT_TRUE(file->Read(bytes.data(), bytes.size(), &got).ok());
  return bytes.substr(0, got);
}

platform::Status WriteWhole(platform::FileSystem& fs, std::string_view name,
                            std::string_view bytes) {
  std::unique_ptr<platform::File> file;
  platform::Status status = fs.Create(name, &file);
  std::size_t written = 0;
  if (status.ok()) status = file->Write(bytes.data(), bytes.size(), &written);
  return status.ok() ? file->Close() : status;
}

TEST(MemoryFileSystem, NamesResolvePartByPartToTheEntryOrItsFirstCaseVariant) {
  MemoryFileSystem fs;
  fs.MakeDirectory("lists");
  fs.WriteFile("lists/echoes.txt", "lower");
  fs.WriteFile("lists/Echoes.txt", "mixed");
  fs.WriteFile("lists/ECHOES.TXT", "upper");
  EXPECT_EQ(ReadAll(fs, "LISTS\\ECHOES.TXT"), "upper");
  // "Lists" has neither an exact nor an upper-case entry, so it is found by the scan for variants.
  EXPECT_EQ(ReadAll(fs, "Lists/echoes.txt"), "lower");  // the same spelling first
  EXPECT_EQ(ReadAll(fs, "lists/echoes.Txt"), "upper");  // "ECHOES.TXT" < "Echoes.txt" < "echoes.txt"
  // The directory takes its entry's spelling; the part that does not exist, and the backslash,
  // stay as given.
  EXPECT_EQ(fs.ResolveName("LISTS\\NEW.KEY"), "lists\\NEW.KEY");
  EXPECT_EQ(ReadAll(fs, "./LISTS/./ECHOES.TXT"), "upper");
  EXPECT_EQ(ReadAll(fs, "C:\\LISTS\\ECHOES.TXT"), "<none>");
  // The length is passed so that the NUL is part of the name; without it the string would end at
  // "LISTS".
  EXPECT_EQ(ReadAll(fs, std::string("LISTS\0", 6)), "<none>");
}

TEST(MemoryFileSystem, CreateAndRenameReplaceACaseVariantUnderItsSpelling) {
  MemoryFileSystem fs;
  fs.WriteFile("backbone.key", "old");
  ASSERT_TRUE(WriteWhole(fs, "BACKBONE.KEY.0-1.TMP", "new").ok());
  // The target resolves to the entry "backbone.key", so the new bytes land under the old spelling
  // and no second entry appears.
  ASSERT_TRUE(fs.Rename("BACKBONE.KEY.0-1.TMP", "BACKBONE.KEY").ok());
  EXPECT_EQ(fs.Entries(), Names{"backbone.key"});
  EXPECT_EQ(fs.ReadFile("backbone.key"), "new");
  ASSERT_TRUE(WriteWhole(fs, "BACKBONE.KEY", "again").ok());
  EXPECT_EQ(fs.Entries(), Names{"backbone.key"});
  EXPECT_EQ(fs.ReadFile("backbone.key"), "again");
}

TEST(MemoryFileSystem, RenameOntoTakesTheHostNameAsSpelled) {
  MemoryFileSystem fs;
  fs.WriteFile("areas.key", "variant");
  fs.WriteFile("NEW.TMP", "new");
  ASSERT_TRUE(fs.RenameOnto("NEW.TMP", "AREAS.KEY").ok());
  // Upper-case letters come before lower-case ones in byte order, hence this sequence.
  EXPECT_EQ(fs.Entries(), (Names{"AREAS.KEY", "areas.key"}));
  EXPECT_EQ(fs.ReadFile("AREAS.KEY"), "new");
  EXPECT_EQ(fs.ReadFile("areas.key"), "variant");
}

TEST(MemoryFileSystem, FailuresGiveTheHostsReasons) {
  MemoryFileSystem fs;
  fs.MakeDirectory("DIR");
  std::unique_ptr<platform::File> file;
  // The expected reasons come from Status itself, so the test does not depend on the host's
  // wording. Both objects must outlive the table, which holds references to them.
  const platform::Status missing = platform::Status::NoSuchFile("open", "");
  const platform::Status directory = platform::Status::FromErrno("open", "", EISDIR);
  struct Case {
    const char* what;
    platform::Status status;
    const platform::Status& like;  // the kind and the reason it has
  };
  // The calls run while the table is built, in order and on one file system; as each of them
  // fails, none disturbs the next.
  const Case cases[] = {
      {"open missing", fs.OpenRead("NONE.TXT", &file), missing},
      {"open directory", fs.OpenRead("dir", &file), directory},
      {"create in missing directory", fs.Create("NONE\\A.TXT", &file), missing},
      {"erase missing", fs.Erase("NONE.TXT"), missing},
      {"rename missing", fs.Rename("NONE.TXT", "B.TXT"), missing},
      {"rename a directory", fs.Rename("DIR", "B"), directory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.status.kind(), c.like.kind());
    EXPECT_EQ(c.status.reason(), c.like.reason());
  }
}

TEST(MemoryFileSystem, PresenceSearchFindsEntriesAndWildcardsInTheLastPart) {
  MemoryFileSystem fs;
  fs.MakeDirectory("lists");
  fs.WriteFile("lists/echoes.txt", "");
  struct Case {
    const char* pattern;
    bool present;
  };
  // The current directory holds only "lists", so "*.DOC" matches nothing, and "MISSING\*.*" fails
  // because its directory is not there. The empty name is absent although it resolves.
  const Case cases[] = {
      {"LISTS", true},          {"lists\\ECHOES.TXT", true}, {"LISTS\\*.TXT", true},
      {"lists/ECH?ES.*", true}, {"*.DOC", false},            {"MISSING\\*.*", false},
      {"", false},              {"C:\\LISTS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(fs.Exists(c.pattern), c.present);
  }
}

TEST(MemoryFileSystem, OneLockAtATimeAndSameFileUnderEverySpelling) {
  MemoryFileSystem fs;
  fs.WriteFile("AREAS.BBS", "");
  // Declared after fs, so they are destroyed before it; a lock clears a flag inside fs when it
  // goes.
  std::unique_ptr<platform::DirectoryLock> first, second;
  ASSERT_TRUE(fs.LockCurrentDirectory(&first).ok());
  EXPECT_EQ(fs.LockCurrentDirectory(&second).kind(), platform::StatusKind::kBusy);
  // Destroying the first lock is what frees the directory; the refused attempt left `second`
  // empty.
  first.reset();
  EXPECT_TRUE(fs.LockCurrentDirectory(&second).ok());
  EXPECT_TRUE(fs.SameFile("areas.bbs", "AREAS.BBS"));
  EXPECT_FALSE(fs.SameFile("AREAS.BBS", "AREAS.KEY"));
  // A file that does not exist is not even the same as itself.
  EXPECT_FALSE(fs.SameFile("AREAS.KEY", "AREAS.KEY"));
}

TEST(MemoryFileSystem, AnOpenFileKeepsItsBytesAfterAnEraseAndStampsStay) {
  MemoryFileSystem fs;
  fs.SetNow(1234);
  fs.WriteFile("A.TXT", "bytes");
  std::unique_ptr<platform::File> file;
  ASSERT_TRUE(fs.OpenRead("A.TXT", &file).ok());
  ASSERT_TRUE(fs.Erase("A.TXT").ok());
  EXPECT_FALSE(fs.Has("A.TXT"));
  char buffer[8];
  std::size_t got = 0;
  // Asks for 8 bytes from offset 1 of the 5-byte file and gets the 4 that are left.
  ASSERT_TRUE(file->ReadAt(1, buffer, sizeof buffer, &got).ok());
  EXPECT_EQ(std::string(buffer, got), "ytes");
  platform::DosStamp stamp = 0;
  ASSERT_TRUE(file->SetStamp(99).ok());
  ASSERT_TRUE(file->GetStamp(&stamp).ok());
  EXPECT_EQ(stamp, 99u);
}

// Reads hand over at most the chunk, however much they ask for, in order and at an offset.
TEST(MemoryFileSystem, ReadsAreAsShortAsTheChunkSet) {
  MemoryFileSystem fs;
  fs.WriteFile("A.TXT", "abcdefg");
  fs.SetReadChunk(3);
  std::unique_ptr<platform::File> file;
  ASSERT_TRUE(fs.OpenRead("A.TXT", &file).ok());
  char buffer[8];
  std::vector<std::string> reads;
  // `got` starts at 1 only to enter the loop. The read that gives 0 bytes is recorded before the
  // loop ends, hence the empty last string: 3 + 3 + 1 + 0 bytes.
  for (std::size_t got = 1; got > 0;) {
    ASSERT_TRUE(file->Read(buffer, sizeof buffer, &got).ok());
    reads.emplace_back(buffer, got);
  }
  EXPECT_EQ(reads, (Names{"abc", "def", "g", ""}));
  std::size_t got = 0;
  // ReadAt uses its own offset, although the reads above have left the position at the end.
  ASSERT_TRUE(file->ReadAt(1, buffer, sizeof buffer, &got).ok());
  EXPECT_EQ(std::string(buffer, got), "bcd");
  fs.SetReadChunk(0);  // at least one byte
  ASSERT_TRUE(file->ReadAt(1, buffer, sizeof buffer, &got).ok());
  EXPECT_EQ(std::string(buffer, got), "b");
}

}  // namespace
}  // namespace testing_support
