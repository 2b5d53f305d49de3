/*
 * Runs the index job straight against an in-memory directory, with no command line in front of it,
 * and checks how the key file gets its name. Index builds the job, runs it on the given file
 * system and returns whether it finished together with the printed lines. WriteAreas prepares
 * unsorted tags and an older key file. The tests compare both results of a run, the console text
 * and the files that remain, so a refused run has to give its reason and leave the directory as it
 * was.
 */
#include "kestrel/index_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrel/processors.h"
#include "platform/console.h"
#include "platform/file_op.h"
#include "platform/file_system.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/memory_file_system.h"
#include "test_support/runs/run_files.h"

namespace kestrel {

namespace {

using testing_support::ConsoleLines;
using testing_support::DosText;
using testing_support::ExpectedKeyFile;
using testing_support::LeftOvers;

// Three tag records in memory: the sort pages the rest through its work file.
constexpr std::int32_t kSpillingMemory = 2536;
// No tag in this file spells OLDER, so reading this text after a run proves that the key file was
// not replaced.
constexpr const char* kOlderKeyFile = "OLDER\r\n";

// The file part is upper-cased and takes .KEY for its extension, while the directory keeps its
// letters. A dot counts only within the file part and not as its first character: FTN.D/AREAS has
// nothing to cut, and .CFG becomes .CFG.KEY.
TEST(KeyFileNameTest, TakesDirectoryAndTheWholeNameUpToItsLastDot) {
  const struct {
    const char* areas;
    const char* key;
  } cases[] = {
      {"C:\\FD\\AREAS.BBS", "C:\\FD\\AREAS.KEY"},
      {"SQUISH.CFG", "SQUISH.KEY"},
      {"AREAS.OLD.CFG", "AREAS.OLD.KEY"},
      {"LONGNAME12.CFG", "LONGNAME12.KEY"},
      {"gossiped_squish.cfg", "GOSSIPED_SQUISH.KEY"},
      {"husky/msgbase.fido.cfg", "husky/MSGBASE.FIDO.KEY"},
      {"CONFIG", "CONFIG.KEY"},
      {"areas.", "AREAS.KEY"},
      {".fidoconfig", ".FIDOCONFIG.KEY"},
      {"fido/.hpt.cfg", "fido/.HPT.KEY"},
      {"/ETC/FTN/SQUISH.CFG", "/ETC/FTN/SQUISH.KEY"},
      {"FTN.D/AREAS", "FTN.D/AREAS.KEY"},
      {"C:AREAS.BBS", "C:AREAS.KEY"},
      {".CFG", ".CFG.KEY"},
      {"/etc/Ftn/squish.cfg", "/etc/Ftn/SQUISH.KEY"},  // the directory as typed
      {"longname12.cfg", "LONGNAME12.KEY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.areas);
    EXPECT_EQ(KeyFileName(c.areas), c.key);
  }
}

struct IndexResult {
  bool finished = false;
  std::vector<std::string> lines;
};

IndexResult Index(platform::FileSystem& fs, std::string_view areas_file_name,
                  std::int32_t memory = toolkit::kSortMemory) {
  // One spelling serves as both the shown name and the path. The tests pass AREAS.BBS while the
  // directory holds areas.bbs, so they rely on a lookup that ignores case.
  IndexJob job{areas_file_name, areas_file_name, NameProcessor("QMAIL"), memory};
  std::string text;
  IndexResult result;
  {
    // The inner block ends the console's life before the text is split into lines.
    platform::PlainConsole console(&text);
    result.finished = IndexRun(job, console, fs) == platform::kExitSuccess;
  }
  result.lines = ConsoleLines(text);
  return result;
}

const std::vector<std::string> kTags = {"KILO", "ALFA", "JULIETT", "BRAVO", "INDIA", "CHARLIE",
                                        "HOTEL", "DELTA", "GOLF", "ECHO", "FOXTROT", "LIMA"};

// The header has to come first, because the QMAIL parse takes no tag from the first line; without
// it KILO would be lost.
void WriteAreas(testing_support::MemoryFileSystem& dir) {
  std::vector<std::string> lines = {"header"};
  for (const std::string& tag : kTags) lines.push_back("C:\\MAIL " + tag);
  dir.WriteFile("areas.bbs", DosText(lines));
  dir.WriteFile("AREAS.KEY", kOlderKeyFile);
}

TEST(IndexRunTest, FileWithoutAreaLinesGivesAnEmptyKeyFile) {
  // An empty file, a file whose single line is taken as the header, and one with a comment and an
  // unacceptable tag after the header.
  for (const std::string& areas : {std::string(), DosText({"C:\\MAIL ONLY_LINE"}),
                                   DosText({"header", "; comment", "\tC:\\MAIL NO*TAG"})}) {
    SCOPED_TRACE(areas);
    testing_support::MemoryFileSystem dir;
    dir.WriteFile("areas.bbs", areas);
    IndexResult result = Index(dir, "AREAS.BBS");
    EXPECT_TRUE(result.finished);
    ASSERT_EQ(result.lines.size(), 10u);
    EXPECT_EQ(result.lines[1], "  -- Extracting echo tags...[0] completed");
    // The tree stages run for no tags as well. The counter 0 covers one of five blanks, so four
    // remain.
    EXPECT_EQ(result.lines[6], "  -- Loading balanced file in to search tree [0    ");
    EXPECT_EQ(result.lines[7], "  -- Search efficiency rated at 101%");
    EXPECT_EQ(dir.ReadFile("AREAS.KEY"), "");
    EXPECT_TRUE(LeftOvers(dir.Entries()).empty());
  }
}

TEST(IndexRunTest, SpillingSortGivesTheSameKeyFile) {
  testing_support::MemoryFileSystem dir;
  WriteAreas(dir);
  EXPECT_TRUE(Index(dir, "AREAS.BBS", kSpillingMemory).finished);
  EXPECT_EQ(dir.ReadFile("AREAS.KEY"), ExpectedKeyFile(kTags));
  // The full listing also shows that the work files are gone.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"AREAS.KEY", "areas.bbs"}));
}

TEST(IndexRunTest, BusyDirectoryStopsTheRunBeforeAnyFileIsTouched) {
  testing_support::MemoryFileSystem dir;
  WriteAreas(dir);
  std::unique_ptr<platform::DirectoryLock> held;  // as another run holds it
  // The lock is taken on dir itself, not through fs, so the log below holds the run's own
  // operations and nothing else. It must stay held until Index returns.
  ASSERT_TRUE(dir.LockCurrentDirectory(&held).ok());
  platform::FaultyFileSystem fs(dir);
  IndexResult result = Index(fs, "AREAS.BBS");
  EXPECT_FALSE(result.finished);
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.lines[0], "Indexing AREAS.BBS");
  EXPECT_EQ(result.lines[1].rfind("ERROR - lock failed for ", 0), 0u) << result.lines[1];
  ASSERT_EQ(fs.log().size(), 1u);
  EXPECT_EQ(fs.log()[0].op, platform::FileOp::kLock);
  EXPECT_EQ(dir.ReadFile("AREAS.KEY"), kOlderKeyFile);
}

TEST(IndexRunTest, RefusesAnAreasFileThatTheKeyFileWouldReplace) {
  testing_support::MemoryFileSystem dir;
  const std::string areas = DosText({"header", "C:\\MAIL TAG"});
  dir.WriteFile("areas.key", areas);
  // AREAS.KEY yields AREAS.KEY again as the key file name, and that name finds areas.key: input
  // and output are one file despite the different case.
  IndexResult result = Index(dir, "AREAS.KEY");
  EXPECT_FALSE(result.finished);
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.lines[1],
            "ERROR - create failed for AREAS.KEY: the key file would replace the areas file");
  EXPECT_EQ(dir.ReadFile("areas.key"), areas);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"areas.key"}));
}

}  // namespace

}  // namespace kestrel
