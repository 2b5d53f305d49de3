// Status: the result of an operation, and the one way a failure travels through the programs.
//
// A status is either ok or a failure of one kind, which is what callers test: the name named
// nothing, a file's contents break its format, another run holds the directory, the run refuses
// to harm its own files, the host failed otherwise, or the sort ended with a code of its own. A
// failure also names the operation ("create", "read", "write", ...), the file as the program
// spells it and the reason: the host's own words for a host failure. How a failure is shown to
// the user is the programs' business; Message() is its text without their wording around it.
#ifndef PLATFORM_STATUS_H_
#define PLATFORM_STATUS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class StatusKind : std::uint8_t {
  kOk,
  kNotFound,    // the name names no file or directory (or nothing at all on this host)
  kDamaged,     // a file's contents break its format or grammar: a cut key file, a faulty config
  kBusy,        // another run holds the lock on the directory
  kRefused,     // the run refuses what would harm its files: an input that an output would replace
  kHostError,   // any other failure of a host operation
  kSortFailed,  // the sort ended with a code of its own (sort_code())
};

class Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  // A failure of the kind given (not kOk: that is Ok()).
  static Status Failure(StatusKind kind, std::string_view operation, std::string_view file,
                        std::string_view reason) {
    return Status(kind, operation, file, reason);
  }
  // A failure of the C library's errno value, with its reason text: not found for ENOENT, else a
  // host error.
  static Status FromErrno(std::string_view operation, std::string_view file, int error_number);
  // What a file system that stands in for the host gives for a name that names nothing.
  static Status NoSuchFile(std::string_view operation, std::string_view file);
  // The sort's failure with its code; `cause`, when it failed, is the host failure behind the
  // code and gives the operation, the file and the reason.
  static Status SortFailed(std::int16_t code, const Status& cause);
  static Status SortFailed(std::int16_t code) { return SortFailed(code, Ok()); }

  bool ok() const { return kind_ == StatusKind::kOk; }
  StatusKind kind() const { return kind_; }
  const std::string& operation() const { return operation_; }
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }
  // The sort's code of a kSortFailed status; 0 for every other.
  std::int16_t sort_code() const { return sort_code_; }

  // The same failure with another reason (one that says more about where it happened).
  Status WithReason(std::string_view reason) const;
  // "write failed for BACKBONE.RDM: No space left on device"; empty when ok.
  std::string Message() const;

 private:
  Status(StatusKind kind, std::string_view operation, std::string_view file,
         std::string_view reason)
      : kind_(kind), operation_(operation), file_(file), reason_(reason) {}

  StatusKind kind_ = StatusKind::kOk;
  std::int16_t sort_code_ = 0;
  std::string operation_;
  std::string file_;
  std::string reason_;
};

}  // namespace platform

#endif  // PLATFORM_STATUS_H_
