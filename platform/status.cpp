/*
 * Builds failure values from errno numbers and sort codes, and joins their operation, file and
 * reason into one line of text.
 */
#include "platform/status.h"

#include <cerrno>
#include <cstring>

namespace platform {

Status Status::FromErrno(std::string_view operation, std::string_view file, int error_number) {
  StatusKind kind = error_number == ENOENT ? StatusKind::kNotFound : StatusKind::kHostError;
  return Status(kind, operation, file, std::strerror(error_number));
}

Status Status::NoSuchFile(std::string_view operation, std::string_view file) {
  return FromErrno(operation, file, ENOENT);
}

// A failed cause keeps its operation, file and reason, and only its kind and code change; an ok
// cause has nothing to keep, so the message is just "sort failed".
Status Status::SortFailed(std::int16_t code, const Status& cause) {
  Status failed = cause.ok() ? Status(StatusKind::kSortFailed, "sort", "", "") : cause;
  failed.kind_ = StatusKind::kSortFailed;
  failed.sort_code_ = code;
  return failed;
}

Status Status::WithReason(std::string_view reason) const {
  Status changed = *this;
  changed.reason_ = reason;
  return changed;
}

std::string Status::Message() const {
  if (ok()) return std::string();
  std::string message = operation_ + " failed";
  if (!file_.empty()) message += " for " + file_;
  if (!reason_.empty()) message += ": " + reason_;
  return message;
}

}  // namespace platform
