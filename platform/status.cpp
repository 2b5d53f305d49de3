#include "platform/status.h"

#include <cstring>

namespace platform {

Status Status::FromErrno(std::string_view operation, std::string_view file, int error_number) {
  return Status(operation, file, std::strerror(error_number), error_number);
}

std::string Status::ErrorLine() const {
  if (ok()) return std::string();
  std::string line = "ERROR - " + operation_ + " failed";
  if (!file_.empty()) line += " for " + file_;
  if (!reason_.empty()) line += ": " + reason_;
  return line;
}

}  // namespace platform
