// The Windows host file system's own behaviour: letter case is native, drive letters are real,
// device names name no file, long paths work, a file open elsewhere cannot be erased, read-only
// older outputs stop a commit whole. What every host shares is in host_file_system_test.cpp.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_name.h"
#include "platform/file_system.h"
#include "platform/output_set.h"
#include "platform/win_host.h"
#include "test_support/platform/host_files.h"
#include "test_support/platform/temp_dir.h"

namespace platform {
namespace {

using testing_support::ReadAll;
using testing_support::StampOf;
using testing_support::TempDir;
using testing_support::WriteAll;

using Entries = std::vector<std::string>;

TEST(HostNameResolution, CaseIsNativeAndEitherSeparatorWorks) {
  TempDir dir;
  dir.WriteFile("echoes.txt", "top");
  dir.MakeDirectory("lists");
  dir.WriteFile("lists/echoes.txt", "nested");
  auto fs = NewHostFileSystem(dir.path());
  const struct {
    const char* name;
    const char* content;
    const char* resolved;
  } cases[] = {
      {"ECHOES.TXT", "top", "echoes.txt"},
      {".\\Echoes.Txt", "top", ".\\echoes.txt"},
      {"LISTS/ECHOES.TXT", "nested", "lists/echoes.txt"},
      {"Lists\\\\echoes.TXT", "nested", "lists\\\\echoes.txt"},
      {"lists\\..\\ECHOES.TXT", "top", "lists\\..\\echoes.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(*fs, c.name), c.content);
    EXPECT_EQ(fs->ResolveName(c.name), c.resolved);
  }
  EXPECT_EQ(fs->ResolveName("LISTS/NEW.KEY"), "lists/NEW.KEY");
  EXPECT_EQ(fs->ResolveName("MISSING\\ECHOES.TXT"), "MISSING\\ECHOES.TXT");
  EXPECT_EQ(fs->ResolveName(""), "");
}

// An error line and a file's name give each part that exists in the host's own spelling.
TEST(HostFiles, ErrorLinesAndFileNamesGiveTheHostSpelling) {
  TempDir dir;
  dir.MakeDirectory("ro");
  dir.WriteFile("ro/Areas.bbs", "x");
  auto fs = NewHostFileSystem(dir.path());
  std::unique_ptr<File> file;
  Status create = fs->Create("RO/GONE/SQUISH.KEY", &file);
  EXPECT_EQ(create.kind(), StatusKind::kNotFound);
  EXPECT_EQ(create.file(), "ro/GONE/SQUISH.KEY");
  EXPECT_EQ(fs->Rename("RO/AREAS.BBS", "ro/none/x").file(), "ro/Areas.bbs to ro/none/x");
  ASSERT_TRUE(fs->OpenRead("RO/AREAS.BBS", &file).ok());
  EXPECT_EQ(file->name(), "ro/Areas.bbs");
}

// Under wine too a drive letter is a real drive: the temporary directory lies on one.
TEST(HostNameResolution, DriveLettersAreReal) {
  TempDir dir, elsewhere;
  ASSERT_TRUE(HasDrivePrefix(dir.path())) << dir.path();
  dir.MakeDirectory("fd");
  dir.WriteFile("fd/areas.bbs", "areas");
  std::string absolute = dir.path() + "\\FD\\AREAS.BBS";
  auto fs = NewHostFileSystem(elsewhere.path());
  EXPECT_EQ(ReadAll(*fs, absolute), "areas");
  EXPECT_TRUE(fs->Exists(absolute));
  EXPECT_TRUE(fs->Exists(dir.path().substr(0, 2) + "\\"));
  EXPECT_TRUE(fs->SameFile(absolute, dir.Path("fd/areas.bbs")));
  EXPECT_EQ(fs->ResolveName(absolute), dir.path() + "\\fd\\areas.bbs");
  WriteAll(*fs, dir.path() + "\\FD\\AREAS.KEY", "key");
  EXPECT_EQ(dir.ReadFile("fd/AREAS.KEY"), "key");
  EXPECT_FALSE(fs->Exists("Q:\\NO\\SUCH\\DRIVE.TXT"));
}

// A device name is present, as the DOS presence search finds devices, so that the open which
// follows says what it is; it is never opened or created, and an output under it is refused when
// its temporary file would be made, naming the output as given.
TEST(HostNameResolution, DeviceNamesNameNoFile) {
  TempDir dir;
  dir.MakeDirectory("lists");
  auto fs = NewHostFileSystem(dir.path());
  const std::string kDevice = "a device name (CON, NUL, AUX, PRN, COM1-9, LPT1-9) names no file";
  for (const char* name : {"CON", "nul.txt", "LISTS\\COM1.KEY", "Aux", "lpt9.rdm", "PRN .KEY",
                           "CONOUT$", "NUL\\ECHOES.TXT", "AUX:", "COM1:x", "NUL:", "C:NUL"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<File> file;
    Status open = fs->OpenRead(name, &file);
    EXPECT_EQ(open.kind(), StatusKind::kNotFound);
    EXPECT_EQ(open.Message(), "open failed for " + std::string(name) + ": " + kDevice);
    EXPECT_EQ(fs->Create(name, &file).kind(), StatusKind::kNotFound);
    EXPECT_TRUE(fs->Exists(name));
    EXPECT_EQ(file, nullptr);
    OutputSet outputs(*fs);
    Status create = fs->Create(outputs.Add(name), &file);
    EXPECT_EQ(create.Message(), "create failed for " + std::string(name) + ": " + kDevice);
    EXPECT_EQ(file, nullptr);
  }
  EXPECT_EQ(dir.Entries(), Entries{"lists"});
  for (const char* name : {"CONSOLE.TXT", "COM10.KEY", "LPT0", "NULL.RDM", "LISTS\\AUXILIAR.KEY"}) {
    SCOPED_TRACE(name);
    WriteAll(*fs, name, "file");
    EXPECT_EQ(ReadAll(*fs, name), "file");
  }
}

// A path longer than the host's plain limit of 260 characters.
TEST(HostNameResolution, LongPathsWork) {
  TempDir dir;
  std::string relative;
  std::wstring host = L"\\\\?\\" + Widen(dir.path());
  for (int depth = 0; depth < 6; ++depth) {
    std::string part(60, static_cast<char>('A' + depth));
    relative += part + "\\";
    host += L"\\" + Widen(part);
    ASSERT_TRUE(CreateDirectoryW(host.c_str(), nullptr)) << GetLastError();
  }
  ASSERT_GT(dir.path().size() + relative.size(), 300u);
  auto fs = NewHostFileSystem(dir.path());
  WriteAll(*fs, relative + "ECHOES.TMP", "deep");
  ASSERT_TRUE(fs->Rename(relative + "ECHOES.TMP", relative + "ECHOES.TXT").ok());
  EXPECT_TRUE(fs->Exists(relative + "echoes.txt"));
  EXPECT_TRUE(fs->Exists(relative + "*.TXT"));
  auto process_fs = NewHostFileSystem();
  EXPECT_EQ(ReadAll(*process_fs, dir.path() + "\\" + relative + "ECHOES.TXT"), "deep");
  EXPECT_TRUE(fs->Erase(relative + "ECHOES.TXT").ok());
  EXPECT_FALSE(fs->Exists(relative + "ECHOES.TXT"));
}

TEST(HostFiles, CreateReplacesTheFileWhateverItsCaseAndKeepsItsSpelling) {
  TempDir dir;
  dir.WriteFile("backbone.key", "old");
  auto fs = NewHostFileSystem(dir.path());
  WriteAll(*fs, "BACKBONE.KEY", "new");
  WriteAll(*fs, "BACKBONE.RDM", "rdm");
  EXPECT_EQ(dir.Entries(), (Entries{"BACKBONE.RDM", "backbone.key"}));
  EXPECT_EQ(dir.ReadFile("backbone.key"), "new");
  ASSERT_TRUE(fs->Erase("Backbone.Key").ok());
  EXPECT_EQ(dir.Entries(), Entries{"BACKBONE.RDM"});
}

TEST(HostFiles, OutputsRenamedIntoPlaceKeepTheOlderSpelling) {
  TempDir dir;
  dir.WriteFile("backbone.key", "old");
  auto fs = NewHostFileSystem(dir.path());
  OutputSet outputs(*fs);
  WriteAll(*fs, outputs.Add("BACKBONE.KEY"), "new");
  WriteAll(*fs, outputs.Add("BACKBONE.RPT"), "report");
  ASSERT_TRUE(outputs.Commit().ok());
  EXPECT_EQ(dir.Entries(), (Entries{"BACKBONE.RPT", "backbone.key"}));
  EXPECT_EQ(dir.ReadFile("backbone.key"), "new");
}

// Another program holds the file open without delete sharing, as an editor or viewer may.
TEST(HostFiles, AFileOpenElsewhereCannotBeErasedOrReplaced) {
  TempDir dir;
  dir.WriteFile("BACKBONE.KEY", "old");
  dir.WriteFile("NEW.TMP", "new");
  UniqueHandle other(CreateFileW(Widen(dir.Path("BACKBONE.KEY")).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(other.valid());
  auto fs = NewHostFileSystem(dir.path());
  Status erase = fs->Erase("BACKBONE.KEY");
  EXPECT_EQ(erase.kind(), StatusKind::kHostError);
  EXPECT_EQ(erase.Message().rfind("erase failed for BACKBONE.KEY: ", 0), 0u);
  std::unique_ptr<File> file;
  EXPECT_EQ(fs->Create("BACKBONE.KEY", &file).kind(), StatusKind::kHostError);
  EXPECT_EQ(fs->Rename("NEW.TMP", "BACKBONE.KEY").kind(), StatusKind::kHostError);
  other = UniqueHandle();
  EXPECT_EQ(dir.ReadFile("BACKBONE.KEY"), "old");
  EXPECT_TRUE(fs->Erase("BACKBONE.KEY").ok());
}

void SetReadOnly(const TempDir& dir, const char* name, bool read_only) {
  ASSERT_TRUE(SetFileAttributesW(Widen(dir.Path(name)).c_str(),
                                 read_only ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL));
}

// A read-only older output is said of its own name, at the create of its temporary file (before
// any output is written or renamed), or, when it turns read-only after that, at the commit; either
// way every older output stays as it was and no temporary is left.
TEST(HostFiles, AReadOnlyOlderOutputStopsTheRunWithEveryOlderOutputKept) {
  const std::string kLine = "replace failed for backbone.rdm: the file is read-only";
  for (bool before_the_write : {true, false}) {
    SCOPED_TRACE(before_the_write ? "read-only before the write" : "read-only before the commit");
    TempDir dir;
    dir.WriteFile("BACKBONE.KEY", "old key");
    dir.WriteFile("backbone.rdm", "old rdm");
    if (before_the_write) SetReadOnly(dir, "backbone.rdm", true);
    auto fs = NewHostFileSystem(dir.path());
    {
      OutputSet outputs(*fs);
      WriteAll(*fs, outputs.Add("BACKBONE.KEY"), "new key");
      std::string rdm = outputs.Add("BACKBONE.RDM");
      std::unique_ptr<File> file;
      Status create = fs->Create(rdm, &file);
      if (before_the_write) {
        EXPECT_EQ(create.Message(), kLine);
        EXPECT_EQ(create.kind(), StatusKind::kHostError);
      } else {
        ASSERT_TRUE(create.ok()) << create.Message();
        file.reset();
        SetReadOnly(dir, "backbone.rdm", true);
        Status commit = outputs.Commit();
        EXPECT_EQ(commit.Message(), kLine);
        EXPECT_EQ(commit.kind(), StatusKind::kHostError);
      }
    }
    EXPECT_EQ(dir.Entries(), (Entries{"BACKBONE.KEY", "backbone.rdm"}));
    EXPECT_EQ(dir.ReadFile("BACKBONE.KEY"), "old key");
    EXPECT_EQ(dir.ReadFile("backbone.rdm"), "old rdm");
    std::unique_ptr<File> file;
    EXPECT_EQ(fs->Create("BACKBONE.RDM", &file).kind(), StatusKind::kHostError);
    SetReadOnly(dir, "backbone.rdm", false);
  }
}

// Sets the file's last-write time to a local date and time, through the host's own conversion.
void SetLocalWriteTime(const std::string& path, WORD year, WORD month, WORD day, WORD hour,
                       WORD minute, WORD second) {
  SYSTEMTIME local{year, month, 0, day, hour, minute, second, 0}, universal;
  FILETIME written;
  ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal));
  ASSERT_TRUE(SystemTimeToFileTime(&universal, &written));
  UniqueHandle file(CreateFileW(Widen(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file.valid());
  ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &written));
}

TEST(HostStamps, OddSecondsRoundDownAndOutOfRangeYearsClamp) {
  TempDir dir;
  dir.WriteFile("echoes.txt", "x");
  auto fs = NewHostFileSystem(dir.path());
  std::string path = dir.Path("echoes.txt");
  SetLocalWriteTime(path, 1995, 8, 5, 9, 5, 7);
  EXPECT_EQ(StampOf(*fs, "ECHOES.TXT"), PackStamp({1995, 8, 5, 9, 5, 6}));
  SetLocalWriteTime(path, 1975, 6, 1, 12, 0, 0);
  EXPECT_EQ(StampOf(*fs, "ECHOES.TXT"), PackStamp({1980, 1, 1, 0, 0, 0}));
  SetLocalWriteTime(path, 2200, 6, 1, 12, 0, 0);
  EXPECT_EQ(StampOf(*fs, "ECHOES.TXT"), PackStamp({2107, 12, 31, 23, 59, 58}));
}

}  // namespace
}  // namespace platform
