// POSIX host files: an owned file descriptor and the File that stands on it.
//
// Internal to the POSIX host file system. Every read and write goes on over EINTR and partial
// transfers until the whole buffer is done, the end of the file is reached or the host fails.
#ifndef PLATFORM_POSIX_FILE_H_
#define PLATFORM_POSIX_FILE_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_op.h"
#include "platform/file_system.h"

namespace platform {

// Owns one file descriptor and closes it when it goes away; -1 owns nothing.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  ~UniqueFd();
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives the descriptor up to the caller, who closes it.
  int release();
  // Closes the descriptor owned, if any, and owns `fd`.
  void Reset(int fd);

 private:
  int fd_;
};

// open(2) retried over EINTR; -1 with errno set on failure.
int OpenRetryingInterrupts(const std::string& path, int flags, int mode = 0);

// The kind of entry that lstat(2) or fstat(2) gave.
EntryKind KindOfMode(mode_t mode);

// Opens an existing entry for reading without waiting at the open (a FIFO without a writer, a
// device) and gives what fstat(2) reads from the open descriptor, so that the kind a caller
// checks is the kind of the file it opened. A directory is refused (EISDIR). Failures are "open
// failed for SHOWN: REASON". The descriptor is left non-blocking: ResumeBlocking.
Status OpenWithoutWaiting(const std::string& path, std::string_view shown, UniqueFd* fd,
                          struct stat* info);
// Puts an open descriptor back to blocking transfers, once its kind is known to allow them; a
// failure is one of `op` on `shown`.
Status ResumeBlocking(int fd, FileOp op, std::string_view shown);

// Opens an existing file for reading without waiting at the open: a FIFO is then waited on for a
// writer for at most kFifoWriterWaitMs, and reads as a pipe does once one has come (the end of the
// file when that writer has gone again). A FIFO that no writer opens in that time is a failure
// with ETIMEDOUT; a directory is one with EISDIR. The File is named `name`.
inline constexpr int kFifoWriterWaitMs = 5000;
Status OpenPosixInput(const std::string& path, std::string_view name, std::unique_ptr<File>* file);

// A File on an open descriptor; `name` is the name as the program spelled it, `pending` the bytes
// already read from it, which its first reads hand over first. With `write_back_at_close` its
// close hands the file's data to the disk without waiting (Linux), so that the sync of a commit
// later finds the transfer done or under way.
std::unique_ptr<File> NewPosixFile(UniqueFd fd, std::string_view name, std::string pending = {},
                                   bool write_back_at_close = false);

}  // namespace platform

#endif  // PLATFORM_POSIX_FILE_H_
