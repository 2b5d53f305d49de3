// The POSIX host file system's own behaviour: case variants on a case-sensitive tree, drive
// letters that name nothing, hard links, times set from outside. What every host shares is in
// host_file_system_test.cpp.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_name.h"
#include "platform/file_system.h"
#include "test_support/platform/host_files.h"
#include "test_support/platform/temp_dir.h"

namespace platform {
namespace {

using testing_support::ReadAll;
using testing_support::StampOf;
using testing_support::TempDir;
using testing_support::WriteAll;

// Each case names one of the two files by another mix of letter case and separators, and the
// content read back shows which one was reached. The doubled backslash counts as one separator,
// and `lists/../ECHOES.TXT` passes ".." through unmatched before it finds the top file.
TEST(HostNameResolution, FindsEachPartUnderItsHostSpelling) {
  TempDir dir;
  dir.WriteFile("echoes.txt", "top");
  dir.MakeDirectory("lists");
  dir.WriteFile("lists/echoes.txt", "nested");
  auto fs = NewHostFileSystem(dir.path());
  struct Case {
    const char* name;
    const char* content;
  };
  const Case cases[] = {
      {"ECHOES.TXT", "top"},
      {"./Echoes.Txt", "top"},
      {".\\ECHOES.TXT", "top"},
      {"LISTS/ECHOES.TXT", "nested"},
      {"LISTS\\ECHOES.TXT", "nested"},
      {"Lists\\\\echoes.TXT", "nested"},
      {"lists/../ECHOES.TXT", "top"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(*fs, c.name), c.content);
  }
}

// A leading separator starts the walk at the root, so the directory given to the file system plays
// no part. The second file system gets no directory at all and must reach the same file.
TEST(HostNameResolution, AbsoluteNamesIgnoreTheCurrentDirectory) {
  TempDir dir, elsewhere;
  dir.MakeDirectory("ftn");
  dir.WriteFile("ftn/squish.cfg", "areas");
  auto fs = NewHostFileSystem(elsewhere.path());
  EXPECT_EQ(ReadAll(*fs, dir.path() + "/FTN/SQUISH.CFG"), "areas");
  auto process_fs = NewHostFileSystem();
  EXPECT_EQ(ReadAll(*process_fs, dir.path() + "\\FTN\\Squish.Cfg"), "areas");
}

// The three files share one upper-case form, so the test needs a tree that keeps them apart.
// "ECHO.TXT" exists in no such spelling and is already upper case, which leaves the choice to the
// directory listing.
TEST(HostNameResolution, SameSpellingWinsElseFirstCaseVariantInByteOrder) {
  TempDir dir;
  dir.WriteFile("echo.TXT", "lower");
  dir.WriteFile("Echo.txt", "mixed");
  dir.WriteFile("ECHO.txt", "upper");
  auto fs = NewHostFileSystem(dir.path());
  EXPECT_EQ(ReadAll(*fs, "ECHO.TXT"), "upper");  // "ECHO.txt" < "Echo.txt" < "echo.TXT"
  EXPECT_EQ(ReadAll(*fs, "Echo.txt"), "mixed");
  EXPECT_EQ(ReadAll(*fs, "echo.TXT"), "lower");
  EXPECT_EQ(fs->ResolveName("ECHO.TXT"), "ECHO.txt");
}

// Each part: the spelling as typed, then the upper-case one, then the first case variant.
TEST(HostNameResolution, TypedSpellingThenUpperCaseThenFirstVariantForEachPart) {
  // Three directories and their files differ only in case, and each file holds its own path, so a
  // wrong choice at either level shows in the content.
  TempDir dir;
  dir.MakeDirectory("fido");
  dir.MakeDirectory("FIDO");
  dir.MakeDirectory("Fido");
  dir.WriteFile("fido/areas.bbs", "fido/areas");
  dir.WriteFile("FIDO/Areas.bbs", "FIDO/Areas");
  dir.WriteFile("FIDO/AREAS.BBS", "FIDO/AREAS");
  dir.WriteFile("Fido/areas.bbs", "Fido/areas");
  dir.WriteFile("Fido/Areas.bbs", "Fido/Areas");
  dir.WriteFile("Fido/aREAS.bbs", "Fido/aREAS");
  auto fs = NewHostFileSystem(dir.path());
  struct Case {
    const char* typed;
    const char* content;
  };
  const Case cases[] = {
      {"Fido/areas.bbs", "Fido/areas"},   // as typed, though Areas.bbs sorts first
      {"Fido/Areas.bbs", "Fido/Areas"},
      {"fIDO/Areas.bbs", "FIDO/Areas"},   // the directory in upper case, the file as typed
      {"fIDO/areas.BBS", "FIDO/AREAS"},   // both in upper case
      {"Fido/AREAS.bbs", "Fido/Areas"},   // no upper-case spelling: "Areas.bbs" < "aREAS.bbs"
      {"fido\\AREAS.BBS", "fido/areas"},  // the only variant
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(ReadAll(*fs, c.typed), c.content);
  }
  // The parts are settled from left to right without going back: fIDO becomes FIDO, and there
  // aREAS.bbs becomes AREAS.BBS, although Fido holds an entry spelled exactly aREAS.bbs.
  EXPECT_EQ(fs->ResolveName("fIDO/aREAS.bbs"), "FIDO/AREAS.BBS");
  // A part with no variant keeps the typed spelling, which is the name a new file would get.
  EXPECT_EQ(fs->ResolveName("fido/NEW.KEY"), "fido/NEW.KEY");
}

TEST(HostNameResolution, ResolveNameKeepsSeparatorsAndUnknownParts) {
  TempDir dir;
  dir.MakeDirectory("lists");
  dir.WriteFile("lists/echoes.txt", "");
  auto fs = NewHostFileSystem(dir.path());
  struct Case {
    const char* name;
    const char* resolved;
  };
  // Only the letters of existing parts change. Once MISSING matches nothing, the part after it has
  // no directory to be looked up in and stays as typed. A drive name does not resolve and comes
  // back whole, and an empty name stays empty.
  const Case cases[] = {
      {"LISTS\\ECHOES.TXT", "lists\\echoes.txt"},
      {"./LISTS/ECHOES.TXT", "./lists/echoes.txt"},
      {"LISTS/NEW.KEY", "lists/NEW.KEY"},
      {"MISSING/ECHOES.TXT", "MISSING/ECHOES.TXT"},
      {"C:\\LISTS\\ECHOES.TXT", "C:\\LISTS\\ECHOES.TXT"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs->ResolveName(c.name), c.resolved);
  }
}

TEST(HostNameResolution, DrivePrefixNamesNothing) {
  TempDir dir;
  dir.WriteFile("echoes.txt", "x");
  // A directory really called "C:" holds the file, so the refusals below come from the drive
  // prefix itself and not from a path that happens to be absent.
  dir.MakeDirectory("C:");
  dir.WriteFile("C:/echoes.txt", "x");
  auto fs = NewHostFileSystem(dir.path());
  std::unique_ptr<File> file;
  Status open = fs->OpenRead("C:ECHOES.TXT", &file);
  EXPECT_FALSE(open.ok());
  EXPECT_EQ(open.kind(), StatusKind::kNotFound);
  EXPECT_EQ(open.Message(),
            "open failed for C:ECHOES.TXT: drive letters name nothing on this host");
  EXPECT_FALSE(fs->Create("c:\\ECHOES.TXT", &file).ok());
  EXPECT_FALSE(fs->Exists("C:\\ECHOES.TXT"));
  EXPECT_FALSE(fs->Exists("C:*.*"));
  EXPECT_FALSE(fs->Erase("C:\\ECHOES.TXT").ok());
  // Both names would reach the same entry if the prefix were taken literally, yet names that do
  // not resolve are never the same file.
  EXPECT_FALSE(fs->SameFile("C:ECHOES.TXT", "C:/echoes.txt"));
  // The failed open and create must leave the caller's pointer untouched.
  EXPECT_EQ(file, nullptr);
}

// BACKBONE.KEY resolves to the existing backbone.key, which is truncated and rewritten under its
// own name. BACKBONE.RDM has no variant and is created as typed.
TEST(HostFiles, CreateReplacesACaseVariantElseUsesTheSpelling) {
  TempDir dir;
  dir.WriteFile("backbone.key", "old");
  auto fs = NewHostFileSystem(dir.path());
  WriteAll(*fs, "BACKBONE.KEY", "new");
  WriteAll(*fs, "BACKBONE.RDM", "rdm");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BACKBONE.RDM", "backbone.key"}));
  EXPECT_EQ(dir.ReadFile("backbone.key"), "new");
}

TEST(HostFiles, RenameReplacesTheTargetUnderItsHostSpelling) {
  TempDir dir;
  dir.WriteFile("backbone.key", "old");
  auto fs = NewHostFileSystem(dir.path());
  WriteAll(*fs, "BACKBONE.TMP", "new");
  // The target resolves to backbone.key before the rename, so the old file is replaced instead of
  // a second spelling appearing beside it.
  ASSERT_TRUE(fs->Rename("BACKBONE.TMP", "BACKBONE.KEY").ok());
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"backbone.key"});
  EXPECT_EQ(dir.ReadFile("backbone.key"), "new");
  // A missing source still resolves, to its typed spelling, so the failure comes from the host's
  // rename and carries its "not found" error.
  Status missing = fs->Rename("GONE.TMP", "BACKBONE.KEY");
  EXPECT_EQ(missing.kind(), StatusKind::kNotFound);
  EXPECT_EQ(missing.operation(), "rename");
}

TEST(HostFiles, EraseRemovesTheCaseVariantAndReportsAMissingFile) {
  TempDir dir;
  dir.WriteFile("balance.wrk", "x");
  auto fs = NewHostFileSystem(dir.path());
  ASSERT_TRUE(fs->Erase("BALANCE.WRK").ok());
  EXPECT_TRUE(dir.Entries().empty());
  // With the entry gone, the name falls back to the typed spelling. A stale listing would make the
  // message say balance.wrk instead.
  Status again = fs->Erase("BALANCE.WRK");
  EXPECT_EQ(again.kind(), StatusKind::kNotFound);
  EXPECT_EQ(again.Message(), "erase failed for BALANCE.WRK: No such file or directory");
}

// An error line names the file as the host knows it: each part that exists in its own spelling.
TEST(HostFiles, ErrorLinesNameTheHostSpelling) {
  TempDir dir;
  dir.MakeDirectory("ro");
  dir.WriteFile("ro/Areas.bbs", "x");
  auto fs = NewHostFileSystem(dir.path());
  std::unique_ptr<File> file;
  // RO is found as ro, while GONE and what follows match nothing and are shown as typed. Create
  // makes no parent directories, so the open fails.
  EXPECT_EQ(fs->Create("RO/GONE/SQUISH.KEY", &file).Message(),
            "create failed for ro/GONE/SQUISH.KEY: No such file or directory");
  // Source and target are resolved separately, and the one error line shows both results.
  EXPECT_EQ(fs->Rename("RO/AREAS.BBS", "ro/none/x").Message(),
            "rename failed for ro/Areas.bbs to ro/none/x: No such file or directory");
  ASSERT_TRUE(fs->OpenRead("RO/AREAS.BBS", &file).ok());
  EXPECT_EQ(file->name(), "ro/Areas.bbs");
}

// RenameOnto takes the host name as spelled: it never lands on another spelling of it.
TEST(HostFiles, RenameOntoReplacesExactlyTheNamedSpelling) {
  TempDir dir;
  dir.WriteFile("new", "new");
  dir.WriteFile("a.key", "variant");
  auto fs = NewHostFileSystem(dir.path());
  // Rename would resolve A.KEY to a.key and replace that file. Here both spellings must exist
  // afterwards, the variant with its old content.
  ASSERT_TRUE(fs->RenameOnto("new", "A.KEY").ok());
  EXPECT_EQ(dir.ReadFile("A.KEY"), "new");
  EXPECT_EQ(dir.ReadFile("a.key"), "variant");
  // A drive prefix is refused for a verbatim target too, before the host is asked to rename
  // anything.
  EXPECT_EQ(fs->RenameOnto("A.KEY", "C:X").kind(), StatusKind::kNotFound);
}

// Sets the file's modification time to a local date and time.
void SetLocalMtime(const std::string& path, int year, int month, int day, int hour, int minute,
                   int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies on that date, so the
  // hour is not shifted in summer.
  local.tm_isdst = -1;
  // The first entry is the access time, which is left alone; only the second, the modification
  // time, is set.
  struct timespec times[2] = {{0, UTIME_OMIT}, {std::mktime(&local), 0}};
  // The assertion returns from this helper alone, so the calling test goes on after a failure
  // here.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A DOS stamp counts seconds in steps of two and covers the years 1980 to 2107, in local time,
// which is why the times are set as local ones.
TEST(HostStamps, OddSecondsRoundDownAndOutOfRangeYearsClamp) {
  TempDir dir;
  dir.WriteFile("echoes.txt", "x");
  auto fs = NewHostFileSystem(dir.path());
  std::string path = dir.Path("echoes.txt");
  // Second 7 cannot be stored and becomes 6.
  SetLocalMtime(path, 1995, 8, 5, 9, 5, 7);
  EXPECT_EQ(StampOf(*fs, "ECHOES.TXT"), PackStamp({1995, 8, 5, 9, 5, 6}));
  // A time outside the range moves to the nearest end as a whole, not just in its year: June 1975
  // becomes the first moment of 1980, and June 2200 the last even second of 2107.
  SetLocalMtime(path, 1975, 6, 1, 12, 0, 0);
  EXPECT_EQ(StampOf(*fs, "ECHOES.TXT"), PackStamp({1980, 1, 1, 0, 0, 0}));
  SetLocalMtime(path, 2200, 6, 1, 12, 0, 0);
  EXPECT_EQ(StampOf(*fs, "ECHOES.TXT"), PackStamp({2107, 12, 31, 23, 59, 58}));
}

}  // namespace
}  // namespace platform
