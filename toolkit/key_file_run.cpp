/*
 * Carries a run from the directory lock to the committed outputs, each stage handing its failure
 * back to the caller. Sort fills the list of sorted tags, Balance writes the key file from it, and
 * the tree loaded from the same list is what PrintRating measures and Finish clears. The stages
 * therefore have to run in that order. Most of the care goes into which work files to erase after
 * which failure.
 */
#include "toolkit/key_file_run.h"

#include <string>
#include <vector>

#include "platform/commit_journal.h"
#include "platform/file_op.h"
#include "platform/interrupt.h"
#include "toolkit/tag_sort.h"

namespace toolkit {

platform::Status KeyFileRun::FindInput(std::string_view input_name) {
  if (fs_.Exists(input_name)) return platform::Status::Ok();
  return platform::Status::Failure(platform::StatusKind::kNotFound,
                                   platform::FileOpName(platform::FileOp::kSearch), input_name, "");
}

platform::Status KeyFileRun::Lock() {
  platform::Status status = fs_.LockCurrentDirectory(&lock_);
  if (!status.ok()) return status;
  // Repair starts only with the lock held, so it cannot touch the files of another run that holds
  // the directory. The hold lives until the return, and so spans the whole repair.
  platform::InterruptHold hold;
  return platform::RepairOutputs(fs_);
}

platform::Status KeyFileRun::GuardInput(std::string_view input_name, std::string_view input_kind,
                                        std::initializer_list<RunFile> own_files) {
  // The program's own files are asked first, so an input that matches one is reported under the
  // program's name for it.
  platform::Status status = toolkit::GuardInput(fs_, input_name, input_kind, own_files);
  if (!status.ok()) return status;
  return toolkit::GuardInput(fs_, input_name, input_kind,
                             {{kSortWorkFileName, "sort work file"},
                              {kBalanceWorkFileName, "balancing work file"},
                              {platform::kCommitJournalName, "commit journal"}});
}

platform::Status KeyFileRun::StartOutputs(std::initializer_list<const char*> work_files) {
  std::vector<std::string> names = {kSortWorkFileName, kBalanceWorkFileName};
  names.insert(names.end(), work_files.begin(), work_files.end());
  for (const std::string& name : names) fs_.MarkWorkFile(name);
  return outputs_.KeepJournal(platform::kCommitJournalName, names);
}

platform::Status KeyFileRun::Sort(const SortStage& stage) {
  // The sort's result alone does not tell which procedure failed, and the clean-up below depends
  // on it, so each procedure records its own failure here.
  bool input_failed = false;
  bool output_failed = false;
  auto input = [&](SortEngine& engine) {
    platform::Status status = stage.input(engine);
    // Read before the status is moved into SortAbort.
    input_failed = !status.ok();
    if (input_failed) engine.SortAbort(std::move(status));
  };
  auto output = [&](SortEngine& engine) {
    stage.announce_output();
    // erases BALANCE.WRK on its failures
    output_failed = !WriteBalanceWorkFile(fs_, engine, sorted_tags_).ok();
  };
  platform::Status status = SortTags(fs_, sort_memory_, input, output);
  // A sort failure leaves the work files as they are: code 3 the input's work file, a failure
  // while delivering BALANCE.WRK with what it had delivered.
  if (status.ok() || status.kind() == platform::StatusKind::kSortFailed || output_failed) {
    return status;
  }
  // The input's failure costs only the program's own work file, if the stage names one.
  if (input_failed) {
    if (stage.input_work_file != nullptr) EraseWorkFile(stage.input_work_file);
    return status;
  }
  // The sort work file was not closed or erased.
  EraseWorkFile(kSortWorkFileName);
  EraseWorkFile(kBalanceWorkFileName);
  return status;
}

platform::Status KeyFileRun::Balance() {
  console_.WriteLine("  -- Balancing sorted data");
  platform::Status status = BalanceKeyFile(fs_, key_file_, sorted_tags_);
  // The result of this erase is dropped, so the caller still gets the balancing failure.
  if (!status.ok()) EraseWorkFile(kBalanceWorkFileName);
  return status;
}

std::int16_t KeyFileRun::PrintRating(std::string_view label) {
  std::int16_t rating = TreeEfficiency(tree_);
  console_.Write(label);
  console_.WriteNumber(rating);
  console_.WriteLine("%");
  return rating;
}

platform::Status KeyFileRun::Finish() {
  console_.WriteLine("  -- Clearing search tree from memory");
  // The rating has to be taken before this, as the tree is emptied even when the commit then
  // fails. The closing line is printed only after a successful commit.
  TreeClear(tree_);
  platform::Status status = outputs_.Commit();
  if (status.ok()) console_.WriteLine("Finished sucessfully");
  return status;
}

}  // namespace toolkit
