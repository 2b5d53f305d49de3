/*
 * Keeps a journal beside a set of output files so that an interrupted commit is either completed
 * or undone as a whole. StartJournal writes the names of the working files, and RecordCommit adds
 * the steps and syncs them to disk; the renames belong after that. SettleCommit then judges by
 * what is on disk: a temporary still there means going back, none means the new files stand.
 * RepairOutputs does the same from a journal left by an earlier run and erases it last, so a
 * failure in settling leaves it for another try.
 */
#include "platform/commit_journal.h"

#include <charconv>
#include <memory>

#include "platform/file_op.h"

namespace platform {
namespace {

// A text that does not begin with exactly this line parses to an empty record.
constexpr std::string_view kHeader = "FTN commit journal 1\n";
constexpr std::string_view kFileTag = "file ";
constexpr std::string_view kCommitLine = "commit\n";
constexpr std::string_view kStepTag = "output ";
// Closes the list of steps. A commit record cut short lacks it, and its steps are then ignored.
constexpr std::string_view kEndLine = "end\n";
// A journal is a few lines; anything much longer is not one of ours.
constexpr std::size_t kMaxJournalSize = 1 << 20;

// A name as "LENGTH:BYTES", so that any byte may stand in it.
void AppendName(std::string* text, std::string_view name) {
  text->append(std::to_string(name.size())).append(":").append(name);
}

// Reads a name written by AppendName from the front of *text; false when there is none.
bool TakeName(std::string_view* text, std::string* name) {
  std::size_t length = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), length);
  std::size_t digits = static_cast<std::size_t>(end - text->data());
  // The order of the tests matters: the colon is looked up and the remaining size worked out only
  // once digits is known to be less than the size, so the subtraction cannot wrap. For "5:A.TMP 1"
  // digits is 1 and length 5, and 7 bytes are taken. A number too large for size_t is an error of
  // from_chars.
  if (error != std::errc() || digits == 0 || digits >= text->size() || text->at(digits) != ':' ||
      length > text->size() - digits - 1) {
    return false;
  }
  name->assign(text->substr(digits + 1, length));
  text->remove_prefix(digits + 1 + length);
  return true;
}

bool TakeLiteral(std::string_view* text, std::string_view literal) {
  if (text->substr(0, literal.size()) != literal) return false;
  text->remove_prefix(literal.size());
  return true;
}

bool TakeStep(std::string_view* text, CommitStep* step) {
  // Works on a copy, so a line that is no whole step leaves *text where it was and the caller can
  // look for the end line there. The step itself may be partly filled by then.
  std::string_view at = *text;
  if (!TakeLiteral(&at, kStepTag) || !TakeName(&at, &step->final_name) ||
      !TakeLiteral(&at, " ") || !TakeName(&at, &step->temporary) || !TakeLiteral(&at, " ") ||
      !TakeName(&at, &step->backup) || !TakeLiteral(&at, " ") || at.size() < 2 ||
      (at[0] != '0' && at[0] != '1') || at[1] != '\n') {
    return false;
  }
  step->had_older = at[0] == '1';
  at.remove_prefix(2);
  *text = at;
  return true;
}

bool IsThere(FileSystem& fs, std::string_view name) {
  return fs.KindOf(name) != EntryKind::kMissing;
}

// Erases the file if it is there; a file that is not is no failure.
Status EraseIfThere(FileSystem& fs, std::string_view name) {
  if (!IsThere(fs, name)) return Status::Ok();
  Status erased = fs.Erase(name);
  // The file may vanish between the check and the erase; that too counts as erased.
  return erased.kind() == StatusKind::kNotFound ? Status::Ok() : erased;
}

bool AnyTemporaryLeft(FileSystem& fs, const std::vector<CommitStep>& steps) {
  for (const CommitStep& step : steps) {
    if (IsThere(fs, step.temporary)) return true;
  }
  return false;
}

// Newest first: each older file goes back under its name; a new file that had none is erased.
Status RollBack(FileSystem& fs, const std::vector<CommitStep>& steps) {
  // A backup on disk means the older file was moved aside, so it goes back over whatever has its
  // name. With no older file and no temporary, the new file already has the final name and is
  // erased. Otherwise the step had not begun or is already undone, and nothing is touched, so a
  // second pass after an interruption does no harm.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    Status status;
    if (IsThere(fs, step->backup)) {
      status = fs.RenameOnto(step->backup, step->final_name);
    } else if (!step->had_older && !IsThere(fs, step->temporary)) {
      status = EraseIfThere(fs, step->final_name);
    }
    if (!status.ok()) return status;
  }
  // Temporaries go only after every older file is back. They are the sign by which SettleCommit
  // chooses to roll back; without them a later run would take the commit as complete and erase the
  // backups.
  for (const CommitStep& step : steps) {
    if (Status status = EraseIfThere(fs, step.temporary); !status.ok()) return status;
  }
  return Status::Ok();
}

std::string StartText(const std::vector<std::string>& files) {
  std::string text(kHeader);
  for (const std::string& name : files) {
    text.append(kFileTag);
    AppendName(&text, name);
    text.append("\n");
  }
  return text;
}

// A step that replaces A reads "output 1:A 5:A.TMP 5:A.BAK 1"; the last digit tells whether an
// older file existed.
std::string CommitText(const std::vector<CommitStep>& steps) {
  std::string text(kCommitLine);
  for (const CommitStep& step : steps) {
    text.append(kStepTag);
    AppendName(&text, step.final_name);
    text.append(" ");
    AppendName(&text, step.temporary);
    text.append(" ");
    AppendName(&text, step.backup);
    text.append(step.had_older ? " 1\n" : " 0\n");
  }
  text.append(kEndLine);
  return text;
}

Status WriteText(File& file, const std::string& text) {
  std::size_t written = 0;
  return file.Write(text.data(), text.size(), &written);
}

Status ReadJournal(FileSystem& fs, std::string_view journal_name, std::string* text) {
  std::unique_ptr<File> file;
  Status status = fs.OpenRead(journal_name, &file);
  char chunk[4096];
  std::size_t got = 0;
  // The size is checked before each read, so the text can pass the limit by at most 4095 bytes.
  while (status.ok() && text->size() < kMaxJournalSize) {
    status = file->Read(chunk, sizeof chunk, &got);
    if (!status.ok() || got == 0) break;
    text->append(chunk, got);
  }
  // The file is closed even after a failed read, and the first failure is the one reported.
  Status closed = file ? file->Close() : Status::Ok();
  if (status.ok()) status = closed;
  // A journal that is there but cannot be read back settles nothing: the next run tries again.
  if (status.ok()) return status;
  return Status::Failure(StatusKind::kDamaged, status.operation(), status.file(), status.reason());
}

}  // namespace

// Accepts a bare name only: a slash, a backslash or a drive colon, as in "C:X", turns it down.
bool InCurrentDirectory(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:") == std::string_view::npos;
}

// Gives the length of an ending such as ".12-3.TMP", 9 for "OUT.12-3.TMP", or 0 when there is
// none. The number must be digits, one dash and digits, and TMP must be in upper case.
std::size_t TemporarySuffixLength(std::string_view name) {
  constexpr std::string_view kEnding = ".TMP";
  if (name.size() <= kEnding.size() || name.substr(name.size() - kEnding.size()) != kEnding) {
    return 0;
  }
  std::string_view rest = name.substr(0, name.size() - kEnding.size());
  std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) return 0;
  std::string_view number = rest.substr(dot + 1);
  std::size_t dash = number.find('-');
  bool digits = dash != 0 && dash != std::string_view::npos && dash + 1 < number.size() &&
                number.find_first_not_of("0123456789-") == std::string_view::npos &&
                number.find('-', dash + 1) == std::string_view::npos;
  return digits ? name.size() - dot : 0;
}

std::string JournalText(const JournalRecord& record) {
  std::string text = StartText(record.files);
  // Steps in a record that is not committing are left out of the text.
  if (record.committing) text += CommitText(record.steps);
  return text;
}

JournalRecord ParseJournal(std::string_view text) {
  JournalRecord record;
  if (!TakeLiteral(&text, kHeader)) return record;
  std::string name;
  while (TakeLiteral(&text, kFileTag) && TakeName(&text, &name) && TakeLiteral(&text, "\n")) {
    // A name that is neither bare nor a temporary by its ending is skipped, since RepairOutputs
    // erases what is listed here; reading goes on with the next.
    if (InCurrentDirectory(name) || TemporarySuffixLength(name) > 0) record.files.push_back(name);
  }
  if (!TakeLiteral(&text, kCommitLine)) return record;
  std::vector<CommitStep> steps;
  CommitStep step;
  while (TakeStep(&text, &step)) steps.push_back(step);
  if (!TakeLiteral(&text, kEndLine)) return record;
  // One step with a name outside the current directory discards all the steps, as a commit is
  // settled whole or not at all. The files read before are kept.
  for (const CommitStep& each : steps) {
    if (!InCurrentDirectory(each.final_name) || !InCurrentDirectory(each.temporary) ||
        !InCurrentDirectory(each.backup)) {
      return record;
    }
  }
  record.steps = std::move(steps);
  record.committing = true;
  return record;
}

Status StartJournal(FileSystem& fs, std::string_view journal_name,
                    const std::vector<std::string>& files, std::unique_ptr<File>* journal) {
  Status status = fs.Create(journal_name, journal);
  return status.ok() ? WriteText(**journal, StartText(files)) : status;
}

Status RecordCommit(FileSystem& fs, std::string_view journal_name, File& journal,
                    const std::vector<CommitStep>& steps) {
  Status status = WriteText(journal, CommitText(steps));
  std::vector<std::string> files = TemporariesOf(steps);
  // The journal is synced along with the temporaries, and then the directory that holds their
  // names. Renaming must wait for success here, or an interruption could leave changed outputs
  // with no record to undo them by.
  files.emplace_back(journal_name);
  if (status.ok()) status = fs.SyncFiles(files);
  if (status.ok()) status = fs.Sync(".");
  return status;
}

std::vector<std::string> TemporariesOf(const std::vector<CommitStep>& steps) {
  std::vector<std::string> temporaries;
  for (const CommitStep& step : steps) temporaries.push_back(step.temporary);
  return temporaries;
}

Status SettleCommit(FileSystem& fs, const std::vector<CommitStep>& steps) {
  // If A was renamed and B was not, B's temporary is still there and A is undone as well.
  if (AnyTemporaryLeft(fs, steps)) return RollBack(fs, steps);
  for (const CommitStep& step : steps) {
    if (Status status = EraseIfThere(fs, step.backup); !status.ok()) return status;
  }
  return Status::Ok();
}

Status RepairOutputs(FileSystem& fs, std::string_view journal_name) {
  if (!IsThere(fs, journal_name)) return Status::Ok();
  std::string text;
  if (Status status = ReadJournal(fs, journal_name, &text); !status.ok()) return status;
  JournalRecord record = ParseJournal(text);
  if (record.committing) {
    // Returning here keeps the journal, so the next run can settle the same steps again.
    if (Status status = SettleCommit(fs, record.steps); !status.ok()) return status;
  }
  for (const std::string& name : record.files) (void)EraseIfThere(fs, name);  // best effort
  return fs.Erase(journal_name);
}

}  // namespace platform
