// Status: the result of a host operation.
//
// A status is either ok or names what failed: the operation ("create", "read", "write", ...), the
// file as the program spells it, and the host's reason. It turns into the one console line that a
// failed run prints, which always begins with "ERROR - ". An error that came from the host also
// keeps its errno value, so that callers can tell "no such file" (ENOENT) from other failures.
#ifndef PLATFORM_STATUS_H_
#define PLATFORM_STATUS_H_

#include <string>
#include <string_view>

namespace platform {

class Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Error(std::string_view operation, std::string_view file, std::string_view reason,
                      int code = 0) {
    return Status(operation, file, reason, code);
  }
  // An error with the reason that the host's errno value gives.
  static Status FromErrno(std::string_view operation, std::string_view file, int error_number);

  bool ok() const { return operation_.empty(); }
  const std::string& operation() const { return operation_; }
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }
  // The errno value behind the error; 0 when ok or when the error has none.
  int code() const { return code_; }

  // "ERROR - write failed for BACKBONE.RDM: No space left on device"
  std::string ErrorLine() const;

 private:
  Status(std::string_view operation, std::string_view file, std::string_view reason, int code)
      : operation_(operation), file_(file), reason_(reason), code_(code) {}

  std::string operation_;
  std::string file_;
  std::string reason_;
  int code_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_STATUS_H_
