// Status: the result of a host operation.
//
// A status is either ok or names what failed: the operation ("create", "read", "write", ...), the
// file as the program spells it, and the host's reason. It turns into the one console line that a
// failed run prints, which always begins with "ERROR - ".
#ifndef PLATFORM_STATUS_H_
#define PLATFORM_STATUS_H_

#include <string>
#include <string_view>

namespace platform {

class Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Error(std::string_view operation, std::string_view file, std::string_view reason) {
    return Status(operation, file, reason);
  }
  // An error with the reason that the host's errno value gives.
  static Status FromErrno(std::string_view operation, std::string_view file, int error_number);

  bool ok() const { return operation_.empty(); }
  const std::string& operation() const { return operation_; }
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

  // "ERROR - write failed for BACKBONE.RDM: No space left on device"
  std::string ErrorLine() const;

 private:
  Status(std::string_view operation, std::string_view file, std::string_view reason)
      : operation_(operation), file_(file), reason_(reason) {}

  std::string operation_;
  std::string file_;
  std::string reason_;
};

}  // namespace platform

#endif  // PLATFORM_STATUS_H_
