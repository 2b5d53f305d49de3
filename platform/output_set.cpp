#include "platform/output_set.h"

#include <algorithm>
#include <set>

#include "platform/dos_name.h"
#include "platform/file_op.h"
#include "platform/interrupt.h"

namespace platform {
namespace {

// A failure that is no failure when the file was not there to begin with.
bool Missing(const Status& status) { return status.kind() == StatusKind::kNotFound; }

void KeepFirst(Status* first, const Status& status) {
  if (first->ok() && !status.ok() && !Missing(status)) *first = status;
}

bool Replaceable(EntryKind kind) {
  return kind == EntryKind::kMissing || kind == EntryKind::kRegular;
}

// A file left behind once the new outputs were in place: the error line says that they are and
// what the file left holds.
Status LeftOver(const Status& failed, const std::string& what) {
  if (failed.ok()) return failed;
  return failed.WithReason(failed.reason() + "; " + what);
}

std::string DirectoryOf(const std::string& name) {
  std::string directory = SplitName(name).directory;
  return directory.empty() ? std::string(".") : directory;
}

}  // namespace

OutputSet::~OutputSet() { Discard(); }  // nothing to report to from a destructor

Status OutputSet::Add(std::string_view final_name, std::string* temporary_name) {
  EntryKind kind = fs_.KindOf(final_name);
  if (!Replaceable(kind)) {
    return NotARegularFile(FileOp::kCreate, fs_.ResolveName(final_name), kind);
  }
  outputs_.push_back(Output{std::string(final_name), fs_.TemporaryName(final_name)});
  *temporary_name = outputs_.back().temporary_name;
  return Status::Ok();
}

Status OutputSet::KeepJournal(std::string_view journal_name,
                              const std::vector<std::string>& work_files) {
  journal_ = journal_name;
  std::vector<std::string> files;
  for (const Output& output : outputs_) files.push_back(output.temporary_name);
  files.insert(files.end(), work_files.begin(), work_files.end());
  fs_.MarkWorkFile(journal_);
  return StartJournal(fs_, journal_, files, &journal_file_);
}

Status OutputSet::Commit() {
  if (finished_) return outcome_;
  finished_ = true;
  InterruptHold hold;
  outcome_ = Named(Place());
  return outcome_;
}

Status OutputSet::Place() {
  std::vector<CommitStep> steps;
  Status status = Prepare(&steps);
  const bool journaled = status.ok() && Journaled(steps);
  if (journaled) {
    status = RecordCommit(fs_, journal_, *journal_file_, steps);
  } else if (status.ok()) {
    status = fs_.SyncFiles(TemporariesOf(steps));
  }
  if (status.ok() && journal_file_) status = journal_file_->Close();
  if (!status.ok()) {
    EraseLeftovers();  // the commit's own failure is what the caller needs to see
    return status;
  }
  status = RenameAll(steps);
  if (!status.ok()) return status;
  status = SyncDirectories(steps, journaled);
  if (!status.ok()) {
    SettleCommit(fs_, steps);  // every temporary is in place: the backups go
    EraseLeftovers();
    return LeftOver(status, "the new outputs are in place");
  }
  Status first = EraseBackups(steps);
  KeepFirst(&first, LeftOver(EraseJournal(),
                             "the new outputs are in place and the next run erases this file"));
  return first;
}

Status OutputSet::Prepare(std::vector<CommitStep>* steps) {
  for (const Output& output : outputs_) {
    CommitStep step{fs_.ResolveName(output.final_name), output.temporary_name, "", false};
    step.backup = fs_.TemporaryName(step.final_name);
    EntryKind kind = fs_.KindOf(step.final_name);
    if (!Replaceable(kind)) return NotARegularFile(FileOp::kRename, step.final_name, kind);
    if (fs_.KindOf(step.temporary) != EntryKind::kRegular) {
      return Status::NoSuchFile(FileOpName(FileOp::kRename), step.final_name);
    }
    step.had_older = kind == EntryKind::kRegular;
    steps->push_back(std::move(step));
  }
  return Status::Ok();
}

// A journal settles a set of several outputs; one output is replaced in one rename.
bool OutputSet::Journaled(const std::vector<CommitStep>& steps) const {
  if (!journal_file_ || steps.size() < 2) return false;
  for (const CommitStep& step : steps) {
    if (!InCurrentDirectory(step.final_name) || !InCurrentDirectory(step.temporary) ||
        !InCurrentDirectory(step.backup)) {
      return false;
    }
  }
  return true;
}

Status OutputSet::RenameAll(const std::vector<CommitStep>& steps) {
  for (const CommitStep& step : steps) {
    Status status;
    if (step.had_older && steps.size() > 1) status = fs_.RenameOnto(step.final_name, step.backup);
    if (status.ok() || Missing(status)) status = fs_.RenameOnto(step.temporary, step.final_name);
    if (status.ok()) continue;
    // Settled, the set is the older one and the leftovers can go; else the journal and the
    // temporaries stay for the next run to settle them, also when an interruption ends this one.
    if (SettleCommit(fs_, steps).ok()) {
      EraseLeftovers();
    } else {
      for (const CommitStep& each : steps) fs_.KeepAfterInterrupt(each.temporary);
      if (!journal_.empty()) fs_.KeepAfterInterrupt(journal_);
    }
    return status.WithFile(step.final_name);
  }
  return Status::Ok();
}

// One rename is atomic across a crash, and the next run relies on nothing that follows it. The
// renames of a set are made durable before its journal or a backup goes; a set with neither has
// nothing that waits on them.
Status OutputSet::SyncDirectories(const std::vector<CommitStep>& steps, bool journaled) {
  if (steps.size() < 2) return Status::Ok();
  const bool backups = std::any_of(steps.begin(), steps.end(),
                                   [](const CommitStep& step) { return step.had_older; });
  if (!journaled && !backups) return Status::Ok();
  std::set<std::string> directories;
  for (const CommitStep& step : steps) directories.insert(DirectoryOf(step.final_name));
  for (const std::string& directory : directories) {
    if (Status status = fs_.Sync(directory); !status.ok()) return status;
  }
  return Status::Ok();
}

Status OutputSet::EraseBackups(const std::vector<CommitStep>& steps) {
  Status first;
  for (const CommitStep& step : steps) {
    if (!step.had_older || steps.size() < 2) continue;
    KeepFirst(&first, LeftOver(fs_.Erase(step.backup), "the new " + step.final_name +
                                                           " is in place and this file holds "
                                                           "the older one"));
  }
  return first;
}

Status OutputSet::EraseLeftovers() {
  Status first;
  for (const Output& output : outputs_) {
    if (fs_.KindOf(output.temporary_name) != EntryKind::kMissing) {
      KeepFirst(&first, fs_.Erase(output.temporary_name));
    }
  }
  KeepFirst(&first, EraseJournal());
  return first;
}

// A journal still open is one that the run gives up: its close is of no account, the file goes.
Status OutputSet::EraseJournal() {
  if (journal_.empty()) return Status::Ok();
  if (journal_file_) (void)journal_file_->Close();
  journal_file_.reset();
  return fs_.Erase(journal_);
}

Status OutputSet::Discard() {
  if (finished_) return Status::Ok();
  finished_ = true;
  outcome_ = Status::Failure(StatusKind::kRefused, "commit", "", "the outputs were discarded");
  return EraseLeftovers();
}

Status OutputSet::Named(const Status& status) const {
  for (const Output& output : outputs_) {
    std::string_view suffix = output.temporary_name;
    suffix.remove_prefix(output.final_name.size());
    const std::string& file = status.file();
    if (suffix.empty() || file.size() < suffix.size() ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    return status.WithFile(file.substr(0, file.size() - suffix.size()));
  }
  return status;
}

}  // namespace platform
