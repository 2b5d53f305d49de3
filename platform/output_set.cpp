#include "platform/output_set.h"

namespace platform {
namespace {

// A failure that is no failure when the file was not there to begin with.
bool Missing(const Status& status) { return status.kind() == StatusKind::kNotFound; }

void KeepFirst(Status* first, const Status& status) {
  if (first->ok() && !status.ok() && !Missing(status)) *first = status;
}

// A backup that could not be erased once the new output was in place: the error line says that the
// run's outputs are in place and what the file left behind holds.
Status LeftOverBackup(const Status& erased, const std::string& final_name) {
  if (erased.ok()) return erased;
  return erased.WithReason(erased.reason() + "; the new " + final_name +
                           " is in place and this file holds the older one");
}

}  // namespace

OutputSet::~OutputSet() { Discard(); }  // nothing to report to from a destructor

std::string OutputSet::Add(std::string_view final_name) {
  outputs_.push_back(Output{std::string(final_name), fs_.TemporaryName(final_name)});
  return outputs_.back().temporary_name;
}

Status OutputSet::Commit() {
  if (finished_) return outcome_;
  finished_ = true;
  std::vector<Step> steps(outputs_.size());
  outcome_ = PlaceAll(&steps);
  if (!outcome_.ok()) {
    Undo(steps);
    EraseTemporaries(steps);  // the commit's own failure is what the caller needs to see
    return outcome_;
  }
  outcome_ = EraseBackups(steps);
  return outcome_;
}

Status OutputSet::PlaceAll(std::vector<Step>* steps) {
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    Step& step = (*steps)[i];
    step.host_final = fs_.ResolveName(outputs_[i].final_name);
    step.backup = fs_.TemporaryName(outputs_[i].final_name);
    Status moved = fs_.Rename(step.host_final, step.backup);
    if (!moved.ok() && !Missing(moved)) return moved;
    step.backed_up = moved.ok();
    Status placed = fs_.RenameOnto(outputs_[i].temporary_name, step.host_final);
    if (!placed.ok()) return placed;
    step.placed = true;
  }
  return Status::Ok();
}

// Best effort, newest first: each older file goes back; a new output that had none is erased.
void OutputSet::Undo(const std::vector<Step>& steps) {
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    if (step->backed_up) {
      fs_.RenameOnto(step->backup, step->host_final);
    } else if (step->placed) {
      fs_.Erase(step->host_final);
    }
  }
}

Status OutputSet::EraseBackups(const std::vector<Step>& steps) {
  Status first;
  for (const Step& step : steps) {
    if (!step.backed_up) continue;
    KeepFirst(&first, LeftOverBackup(fs_.Erase(step.backup), step.host_final));
  }
  return first;
}

Status OutputSet::EraseTemporaries(const std::vector<Step>& steps) {
  Status first;
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    if (i < steps.size() && steps[i].placed) continue;
    KeepFirst(&first, fs_.Erase(outputs_[i].temporary_name));
  }
  return first;
}

Status OutputSet::Discard() {
  if (finished_) return Status::Ok();
  finished_ = true;
  outcome_ = Status::Failure(StatusKind::kRefused, "commit", "", "the outputs were discarded");
  return EraseTemporaries({});
}

}  // namespace platform
