#include "toolkit/key_file_run.h"

#include <string>
#include <vector>

#include "platform/commit_journal.h"
#include "platform/interrupt.h"
#include "toolkit/tag_sort.h"
#include "toolkit/text_util.h"

namespace toolkit {

bool KeyFileRun::FindInput(std::string_view input_name, std::string_view not_found_line) {
  if (fs_.Exists(input_name)) return true;
  console_.WriteLine(not_found_line);
  return false;
}

bool KeyFileRun::Lock() {
  if (!Check(fs_.LockCurrentDirectory(&lock_))) return false;
  platform::InterruptHold hold;
  return Check(platform::RepairOutputs(fs_));
}

bool KeyFileRun::GuardInput(std::string_view input_name, std::string_view input_kind,
                            std::initializer_list<RunFile> own_files) {
  return Check(toolkit::GuardInput(fs_, input_name, input_kind, own_files)) &&
         Check(toolkit::GuardInput(fs_, input_name, input_kind,
                            {{kSortWorkFileName, "sort work file"},
                             {kBalanceWorkFileName, "balancing work file"},
                             {platform::kCommitJournalName, "commit journal"}}));
}

bool KeyFileRun::StartOutputs(std::initializer_list<const char*> work_files) {
  std::vector<std::string> names = {kSortWorkFileName, kBalanceWorkFileName};
  names.insert(names.end(), work_files.begin(), work_files.end());
  for (const std::string& name : names) fs_.MarkWorkFile(name);
  return Check(outputs_.KeepJournal(platform::kCommitJournalName, std::move(names)));
}

bool KeyFileRun::Sort(const SortStage& stage) {
  platform::Status input_status, output_status, sort_status;
  auto input = [&](SortEngine& engine) {
    input_status = stage.input(engine);
    if (!input_status.ok()) engine.SortAbort();
  };
  auto output = [&](SortEngine& engine) {
    stage.announce_output();
    // erases BALANCE.WRK on its failures
    output_status = WriteBalanceWorkFile(fs_, engine, sorted_tags_);
  };
  std::int16_t code = SortTags(fs_, sort_memory_, input, output, &sort_status);
  if (!input_status.ok()) {
    if (stage.input_work_file != nullptr) EraseWorkFile(stage.input_work_file);
    return Fail(input_status);
  }
  if (!output_status.ok()) return Fail(output_status);
  if (code == kSortOk && !sort_status.ok()) {  // the sort work file was not closed or erased
    EraseWorkFile(kSortWorkFileName);
    EraseWorkFile(kBalanceWorkFileName);
    return Fail(sort_status);
  }
  if (code == kSortOk) return true;
  // Code 3 leaves the input's work file, a failure while delivering BALANCE.WRK with what it had
  // delivered.
  PrintSortFailure(console_, code);
  return false;
}

bool KeyFileRun::Balance() {
  console_.WriteLine("  -- Balancing sorted data");
  platform::Status status = BalanceKeyFile(fs_, key_file_, sorted_tags_);
  if (status.ok()) return true;
  EraseWorkFile(kBalanceWorkFileName);
  return Fail(status);
}

std::int16_t KeyFileRun::PrintRating(std::string_view label) {
  std::int16_t rating = TreeEfficiency(tree_);
  console_.Write(label);
  console_.WriteNumber(rating);
  console_.WriteLine("%");
  return rating;
}

bool KeyFileRun::Finish() {
  console_.WriteLine("  -- Clearing search tree from memory");
  TreeClear(tree_);
  if (!Check(outputs_.Commit())) return false;
  console_.WriteLine("Finished sucessfully");
  return true;
}

bool KeyFileRun::Fail(const platform::Status& status) {
  PrintFailureLine(console_, outputs_.Named(status));
  return false;
}

}  // namespace toolkit
