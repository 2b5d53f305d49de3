#include "test_support/runs/fault_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/dos_name.h"
#include "platform/file_op.h"
#include "test_support/platform/faulty_file_system.h"
#include "toolkit/key_file.h"
#include "toolkit/sort_engine.h"

namespace testing_support {
namespace {

using platform::FileOp;
using platform::FileOpRecord;

constexpr char kFinished[] = "Finished sucessfully";
// Three tag records in memory: the sort pages the rest through its work file.
constexpr std::int32_t kPagingMemory = 2536;
constexpr char kSubdirectory[] = "fido";
constexpr char kSortReportFirst[] = "The following error occurred during the sorting process: #";
constexpr char kSortReportCause[] = "The probable cause of error is ";
constexpr char kSortReportLast[] = "Program processing has terminated";

struct CleanRun {
  std::vector<FileOpRecord> log;
  DirectoryFiles after;  // the directory once the run has finished
  std::size_t last_rename = 0;
};

struct Fault {
  std::size_t number;
  bool short_write;  // else the operation fails outright
};

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The name with the letter case of its last part turned round: "lists/Echoes.txt" gives
// "lists/eCHOES.TXT". A name whose last part holds no letter gives itself.
std::string CaseVariantTwin(const std::string& name) {
  std::string twin = name;
  for (std::size_t i = name.find_last_of('/') + 1; i < twin.size(); ++i) {
    char c = twin[i];
    if (c >= 'a' && c <= 'z') twin[i] = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') twin[i] = static_cast<char>(c - 'A' + 'a');
  }
  return twin;
}

// Beside every file, a twin whose name differs only in letter case: a run reads and replaces the
// spelling it names and must leave the twin as it is, whatever fails.
void LayCaseVariantTwins(const TempDir& dir) {
  for (const auto& file : FilesOf(dir)) {
    std::string twin = CaseVariantTwin(file.first);
    if (twin != file.first && !std::filesystem::exists(dir.Path(twin))) {
      dir.WriteFile(twin, "twin of " + file.first + "\r\n");
    }
  }
}

// A fresh directory with the inputs, the older outputs and their case-variant twins, and the
// program run in it.
class CaseRun {
 public:
  explicit CaseRun(const SweepSubject& subject) {
    subject.lay_inputs(dir_);
    for (const auto& [name, bytes] : subject.older_outputs) dir_.WriteFile(name, bytes);
    LayCaseVariantTwins(dir_);
    before_ = FilesOf(dir_);
  }

  ProgramRun Run(const SweepSubject& subject, const Fault* fault) {
    if (fault != nullptr && fault->short_write) fs_.ShortWrite(fault->number);
    if (fault != nullptr && !fault->short_write) fs_.FailOperation(fault->number);
    return subject.run(fs_);
  }

  const DirectoryFiles& before() const { return before_; }
  DirectoryFiles after() const { return FilesOf(dir_); }
  const std::vector<FileOpRecord>& log() const { return fs_.log(); }

 private:
  TempDir dir_;
  std::unique_ptr<platform::FileSystem> host_ = platform::NewHostFileSystem(dir_.path());
  platform::FaultyFileSystem fs_{*host_};
  DirectoryFiles before_;
};

CleanRun RecordCleanRun(const SweepSubject& subject) {
  CaseRun run(subject);
  ProgramRun clean = run.Run(subject, nullptr);
  EXPECT_EQ(clean.exit_status, 0);
  EXPECT_FALSE(clean.lines.empty());
  if (!clean.lines.empty()) {
    EXPECT_EQ(clean.lines.back(), kFinished);
  }
  CleanRun result{run.log(), run.after(), 0};
  for (const auto& [name, bytes] : run.before()) {
    if (bytes.rfind("twin of ", 0) != 0) continue;
    auto kept = result.after.find(name);
    EXPECT_TRUE(kept != result.after.end() && kept->second == bytes) << "the twin " << name;
  }
  for (const FileOpRecord& op : result.log) {
    if (op.op == FileOp::kRename) result.last_rename = op.number;
  }
  return result;
}

std::size_t CountStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& line) { return StartsWith(line, prefix); });
}

// The code the sort reports for a failed transfer of its work file; 0 for other operations.
int SortCodeFor(const FileOpRecord& op) {
  if (op.name != toolkit::kSortWorkFileName) return 0;
  switch (op.op) {
    case FileOp::kCreate: return toolkit::kSortCreateFailed;
    case FileOp::kWrite: return toolkit::kSortWriteFailed;
    case FileOp::kRead: return toolkit::kSortReadFailed;
    default: return 0;
  }
}

// The last three lines are the sort's report of `code`; the first of them may continue the line
// that was open when the sort failed.
void ExpectSortReport(const std::vector<std::string>& lines, int code) {
  ASSERT_GE(lines.size(), 3u);
  const std::string& first = lines[lines.size() - 3];
  std::string expected = kSortReportFirst + std::to_string(code);
  EXPECT_EQ(first.size() >= expected.size() ? first.substr(first.size() - expected.size()) : first,
            expected);
  EXPECT_TRUE(StartsWith(lines[lines.size() - 2], kSortReportCause)) << lines[lines.size() - 2];
  EXPECT_EQ(lines.back(), kSortReportLast);
  EXPECT_EQ(CountStartingWith(lines, "ERROR - "), 0u);
}

// Exactly one error line, the last, naming the operation and its file.
void ExpectErrorLine(const std::vector<std::string>& lines, const FileOpRecord& op) {
  EXPECT_EQ(CountStartingWith(lines, "ERROR - "), 1u);
  ASSERT_FALSE(lines.empty());
  const std::string& last = lines.back();
  EXPECT_TRUE(StartsWith(last, std::string("ERROR - ") + platform::FileOpName(op.op) + " failed"))
      << last;
  if (!op.name.empty()) {
    EXPECT_NE(last.find(" for " + op.name), std::string::npos) << last;
  }
}

bool DeliveringFailed(const SweepSubject& subject, const std::vector<std::string>& lines) {
  return std::find(lines.begin(), lines.end(), subject.delivering_line) != lines.end() &&
         !lines.empty() && lines.back() == kSortReportLast;
}

// The run stopped on a failure: the directory is as it was, but for the leftovers kept on purpose.
void ExpectNothingChanged(const SweepSubject& subject, const CaseRun& run,
                          const std::vector<std::string>& lines) {
  DirectoryFiles after = run.after();
  if (DeliveringFailed(subject, lines)) after.erase(toolkit::kBalanceWorkFileName);
  ExpectSameFiles(after, run.before());
}

// Erasing an older output's backup failed after the new outputs were put in place: they stay, the
// backup is left under the name the error line gives, and nothing else is.
void ExpectNewOutputsAndTheBackup(const SweepSubject& subject, const CleanRun& clean,
                                  const CaseRun& run, const FileOpRecord& op) {
  DirectoryFiles after = run.after();
  // The program spells the backup's directory as its command line does; the host may not.
  auto backup = std::find_if(after.begin(), after.end(), [&](const auto& file) {
    return platform::SameNameIgnoringCase(file.first, op.name);
  });
  ASSERT_NE(backup, after.end()) << op.name << " is not left";
  bool holds_an_older_output = std::any_of(
      subject.older_outputs.begin(), subject.older_outputs.end(),
      [&](const auto& older) { return older.second == backup->second; });
  EXPECT_TRUE(holds_an_older_output) << op.name;
  after.erase(backup);
  ExpectSameFiles(after, clean.after);
}

void ExpectSearchOutcome(const SweepSubject& subject, const CaseRun& run, const ProgramRun& result,
                         const CleanRun& clean) {
  ASSERT_FALSE(result.lines.empty());
  if (result.exit_status == 0) {
    EXPECT_EQ(result.lines.back(), kFinished);
    EXPECT_EQ(run.after().size(), clean.after.size());
    return;
  }
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.lines.back(), subject.not_found_line);
  ExpectNothingChanged(subject, run, result.lines);
}

void RunCase(const SweepSubject& subject, const CleanRun& clean, const Fault& fault) {
  CaseRun run(subject);
  ProgramRun result = run.Run(subject, &fault);
  ASSERT_GE(run.log().size(), fault.number) << "the run stopped before operation " << fault.number;
  const FileOpRecord& op = run.log()[fault.number - 1];
  SCOPED_TRACE(std::string(fault.short_write ? "short " : "failed ") + platform::FileOpName(op.op) +
               " " + op.name);
  if (op.op == FileOp::kSearch) return ExpectSearchOutcome(subject, run, result, clean);
  EXPECT_EQ(result.exit_status, 1);
  if (int code = SortCodeFor(op)) {
    ExpectSortReport(result.lines, code);
  } else {
    ExpectErrorLine(result.lines, op);
  }
  if (op.op == FileOp::kErase && fault.number > clean.last_rename) {
    ASSERT_FALSE(result.lines.empty());
    EXPECT_NE(result.lines.back().find(" is in place and this file holds the older one"),
              std::string::npos)
        << result.lines.back();
    ExpectNewOutputsAndTheBackup(subject, clean, run, op);
  } else {
    ExpectNothingChanged(subject, run, result.lines);
  }
}

}  // namespace

void ExpectSameFiles(const DirectoryFiles& actual, const DirectoryFiles& expected) {
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) {
      ADD_FAILURE() << name << " is missing";
    } else if (found->second != bytes) {
      ADD_FAILURE() << name << " differs";
    }
  }
  for (const auto& entry : actual) {
    if (expected.count(entry.first) == 0) ADD_FAILURE() << entry.first << " is left behind";
  }
}

DirectoryFiles FilesOf(const TempDir& dir) {
  DirectoryFiles files;
  const std::filesystem::path root(dir.path());
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ignored)) {
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().lexically_relative(root).generic_string();
    files[name] = dir.ReadFile(name);
  }
  return files;
}

std::size_t SweepEverySetUp(const SweptJob& job) {
  const std::filesystem::file_time_type input_date =
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  const struct {
    std::string directory;
    std::int32_t sort_memory;
  } set_ups[] = {
      {"", kPagingMemory},
      {"", toolkit::kSortMemory},
      {std::string(kSubdirectory) + "/", kPagingMemory},
  };
  std::size_t cases = 0;
  for (const auto& set_up : set_ups) {
    const std::string input = set_up.directory + job.input_name;
    SCOPED_TRACE(input + " with memory " + std::to_string(set_up.sort_memory));
    SweepSubject subject{
        .lay_inputs =
            [&](const TempDir& dir) {
              dir.MakeDirectory(kSubdirectory);
              dir.WriteFile(input, job.input_bytes);
              std::filesystem::last_write_time(dir.Path(input), input_date);
            },
        .older_outputs = job.older_outputs(set_up.directory),
        .run =
            [&](platform::FileSystem& fs) {
              return RunProgramMain(*job.program, job.command(input), fs, set_up.sort_memory);
            },
        .not_found_line = job.not_found_line,
        .delivering_line = job.delivering_line,
    };
    cases += RunFaultSweep(subject);
  }
  ::testing::Test::RecordProperty("fault_cases", static_cast<int>(cases));
  return cases;
}

std::size_t RunFaultSweep(const SweepSubject& subject) {
  const CleanRun clean = RecordCleanRun(subject);
  std::size_t cases = 0;
  for (const FileOpRecord& op : clean.log) {
    SCOPED_TRACE("operation " + std::to_string(op.number));
    RunCase(subject, clean, Fault{op.number, false});
    ++cases;
    if (op.op != FileOp::kWrite) continue;
    RunCase(subject, clean, Fault{op.number, true});
    ++cases;
  }
  return cases;
}

}  // namespace testing_support
