#include "platform/commit_journal.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/interrupt.h"
#include "platform/output_set.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;
using Files = std::map<std::string, std::string>;

JournalRecord Committing() {
  JournalRecord record;
  record.files = {"A.KEY.7-1.TMP", "A.RDM.7-2.TMP", "SOWRK.$$$"};
  record.steps = {{"A.KEY", "A.KEY.7-1.TMP", "A.KEY.7-3.TMP", true},
                  {"a.rdm", "A.RDM.7-2.TMP", "A.RDM.7-4.TMP", false}};
  record.committing = true;
  return record;
}

// A journal cut anywhere, as a crash while it is written leaves it, never claims a commit that
// was not recorded whole, and keeps the files it lists up to the cut.
TEST(CommitJournal, ACutJournalClaimsNoCommitAndKeepsWhatItListsBeforeTheCut) {
  const JournalRecord whole = Committing();
  const std::string text = JournalText(whole);
  JournalRecord parsed = ParseJournal(text);
  ASSERT_TRUE(parsed.committing);
  EXPECT_EQ(parsed.files, whole.files);
  ASSERT_EQ(parsed.steps.size(), 2u);
  EXPECT_EQ(parsed.steps[1].final_name, "a.rdm");
  EXPECT_FALSE(parsed.steps[1].had_older);
  for (std::size_t length = 0; length < text.size(); ++length) {
    SCOPED_TRACE(length);
    JournalRecord cut = ParseJournal(text.substr(0, length));
    EXPECT_FALSE(cut.committing);
    EXPECT_TRUE(cut.steps.empty());
    EXPECT_LE(cut.files.size(), whole.files.size());
    for (std::size_t i = 0; i < cut.files.size(); ++i) EXPECT_EQ(cut.files[i], whole.files[i]);
  }
}

// The journal is trusted as far as its directory is: renames only within it, and elsewhere the
// erasing of temporary outputs alone.
TEST(CommitJournal, NamesOutsideTheDirectoryAreNotActedOn) {
  JournalRecord record = Committing();
  record.files = {"/etc/passwd", "fido/AREAS.KEY.7-1.TMP", "../X.7-x.TMP", "KESTREL.WRK"};
  JournalRecord parsed = ParseJournal(JournalText(record));
  EXPECT_EQ(parsed.files, (std::vector<std::string>{"fido/AREAS.KEY.7-1.TMP", "KESTREL.WRK"}));
  EXPECT_TRUE(parsed.committing);
  record.steps[0].backup = "/etc/A.KEY.7-3.TMP";
  EXPECT_FALSE(ParseJournal(JournalText(record)).committing);
  EXPECT_EQ(ParseJournal("not a journal\n").files.size(), 0u);
}

const Files kOlder = {{"BACKBONE.KEY", "old key"}, {"BACKBONE.RDM", "old rdm"}};
const Files kNewer = {
    {"BACKBONE.KEY", "new key"}, {"BACKBONE.RDM", "new rdm"}, {"BACKBONE.RPT", "new rpt"}};

// Writes a whole file as far as the file system lets it: a process that has died writes nothing.
void Write(FileSystem& fs, const std::string& name, const std::string& bytes) {
  std::unique_ptr<File> file;
  if (!fs.Create(name, &file).ok()) return;
  std::size_t n = 0;
  (void)file->Write(bytes.data(), bytes.size(), &n);
  (void)file->Close();
}

// A run's outputs written through `fs` and committed, with a journal and a work file.
void CommitCompile(FileSystem& fs) {
  OutputSet outputs(fs);
  std::vector<std::string> temporaries;
  for (const auto& [name, bytes] : kNewer) {
    temporaries.emplace_back();
    if (!outputs.Add(name, &temporaries.back()).ok()) return;
  }
  if (!outputs.KeepJournal(kCommitJournalName, {"SOWRK.$$$"}).ok()) return;
  fs.MarkWorkFile("SOWRK.$$$");
  Write(fs, "SOWRK.$$$", "pages");
  auto temporary = temporaries.begin();
  for (const auto& [name, bytes] : kNewer) Write(fs, *temporary++, bytes);
  (void)fs.Erase("SOWRK.$$$");
  (void)outputs.Commit();
}

// A run that dies at any operation of its outputs' life, and a repair that dies at any of its own,
// still leave to the next repair every older output or every new one, and nothing else.
TEST(CommitJournal, DeathsInACommitAndInItsRepairLeaveTheOlderSetOrTheNewOne) {
  std::size_t run_operations = 0;
  {
    TempDir probe;
    for (const auto& [name, bytes] : kOlder) probe.WriteFile(name, bytes);
    auto host = NewHostFileSystem(probe.path());
    FaultyFileSystem counting(*host);
    counting.SkipSyncs();
    CommitCompile(counting);
    ASSERT_EQ(probe.Files(), kNewer);
    run_operations = counting.log().size();
  }
  std::size_t cases = 0;
  for (std::size_t death = 1; death <= run_operations; ++death) {
    for (std::size_t repair_death = 1;; ++repair_death) {
      SCOPED_TRACE("run dies at " + std::to_string(death) + ", repair at " +
                   std::to_string(repair_death));
      DropInterruptCleanup();
      TempDir dir;
      for (const auto& [name, bytes] : kOlder) dir.WriteFile(name, bytes);
      auto host = NewHostFileSystem(dir.path());
      FaultyFileSystem run(*host);
      run.SkipSyncs();
      run.DieAt(death);
      CommitCompile(run);
      FaultyFileSystem repair(*host);
      repair.SkipSyncs();
      repair.DieAt(repair_death);
      Status repaired = RepairOutputs(repair);
      bool repair_ran_whole = !repair.ended();
      EXPECT_TRUE(RepairOutputs(*host).ok());
      Files after = dir.Files();
      EXPECT_TRUE(after == kOlder || after == kNewer) << after.size() << " files";
      ++cases;
      if (repair_ran_whole) {
        EXPECT_TRUE(repaired.ok()) << repaired.Message();
        break;
      }
    }
  }
  EXPECT_GT(cases, run_operations);
}

// The journal and what it lists go with an interrupted run; the older outputs stay. The process
// ends with the handler, so its files close (on Windows an erased file that is open goes then).
TEST(CommitJournal, AnInterruptionBeforeTheCommitErasesTheJournalAndWhatItLists) {
  TempDir dir;
  for (const auto& [name, bytes] : kOlder) dir.WriteFile(name, bytes);
  auto host = NewHostFileSystem(dir.path());
  FaultyFileSystem fs(*host);
  DropInterruptCleanup();
  {
    OutputSet outputs(fs);
    std::string temporary;
    ASSERT_TRUE(outputs.Add("BACKBONE.KEY", &temporary).ok());
    ASSERT_TRUE(outputs.KeepJournal(kCommitJournalName, {"BALANCE.WRK"}).ok());
    fs.MarkWorkFile("BALANCE.WRK");
    Write(fs, "BALANCE.WRK", "records");
    Write(fs, temporary, "new key");
    fs.InterruptAt(fs.log().size() + 1);
    EXPECT_FALSE(fs.Erase("BALANCE.WRK").ok());  // the process ends here
    EXPECT_TRUE(fs.ended());
  }
  EXPECT_EQ(dir.Files(), kOlder);
}

// A commit whose rename fails and whose undoing fails too keeps its journal and its temporaries
// for the next run, also when an interruption that came during the commit ends the run once the
// commit is over: the next run then puts every older output back.
TEST(CommitJournal, ACommitThatCannotBeUndoneKeepsItsJournalThroughAnInterruption) {
  // The rename of BACKBONE.RDM aside, which is to fail, and the first rename after it, the undoing's.
  std::size_t failed = 0;
  std::size_t undoing = 0;
  {
    TempDir probe;
    for (const auto& [name, bytes] : kOlder) probe.WriteFile(name, bytes);
    auto host = NewHostFileSystem(probe.path());
    FaultyFileSystem counting(*host);
    counting.SkipSyncs();
    counting.FailEvery(FileOp::kRename, "BACKBONE.RDM");
    CommitCompile(counting);
    for (const FileOpRecord& record : counting.log()) {
      if (record.op != FileOp::kRename) continue;
      if (failed == 0 && record.name == "BACKBONE.RDM") {
        failed = record.number;
      } else if (failed != 0 && undoing == 0) {
        undoing = record.number;
      }
    }
  }
  ASSERT_NE(undoing, 0u);
  TempDir dir;
  for (const auto& [name, bytes] : kOlder) dir.WriteFile(name, bytes);
  auto host = NewHostFileSystem(dir.path());
  {
    FaultyFileSystem run(*host);
    run.SkipSyncs();
    DropInterruptCleanup();
    run.FailOperation(failed);
    run.FailOperation(undoing);
    run.InterruptAt(failed);
    CommitCompile(run);
    run.FinishInterrupt();
    EXPECT_TRUE(run.ended());
  }
  EXPECT_EQ(dir.Files().count(kCommitJournalName), 1u);
  ASSERT_TRUE(RepairOutputs(*host).ok());
  EXPECT_EQ(dir.Files(), kOlder);
}

}  // namespace
}  // namespace platform
