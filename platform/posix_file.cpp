/*
 * Opens POSIX files for reading without hanging on a FIFO and carries out the reads, writes,
 * stamps and size queries of an open File. An input goes through OpenWithoutWaiting, then, for a
 * FIFO, a bounded wait for a writer, then ResumeBlocking, and ends in a PosixFile that owns the
 * descriptor. The descriptor must be non-blocking during the wait and blocking afterwards, because
 * the transfer loop takes EAGAIN for a failure. System errors become a Status that carries the
 * operation and the name shown to the user.
 */
#include "platform/posix_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <utility>

#include "platform/file_op.h"

namespace platform {

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

// `fd` must not be the descriptor already owned: it would be closed here and then kept as if open.
// Reset(-1) just closes.
void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

// The -1 left behind keeps the destructor from closing what the caller now owns; the move
// constructor depends on this.
int UniqueFd::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

// `mode` matters only when the flags can create a file. On failure errno is still that of open(2),
// for the caller to read at once.
int OpenRetryingInterrupts(const std::string& path, int flags, int mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A symbolic link can show up only in a mode from lstat(2), as fstat(2) describes an open file.
// What is left at the end, character and block devices, counts as a device.
EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kRegular;
  if (S_ISDIR(mode)) return EntryKind::kDirectory;
  if (S_ISLNK(mode)) return EntryKind::kSymbolicLink;
  if (S_ISFIFO(mode)) return EntryKind::kFifo;
  if (S_ISSOCK(mode)) return EntryKind::kSocket;
  return EntryKind::kDevice;
}

// `*fd` changes only on success, while `*info` is already filled when a directory is refused.
Status OpenWithoutWaiting(const std::string& path, std::string_view shown, UniqueFd* fd,
                          struct stat* info) {
  auto failure = [shown](int error_number) {
    return Status::FromErrno(FileOpName(FileOp::kOpen), shown, error_number);
  };
  // O_NONBLOCK lets the open of a FIFO return with no writer there, and O_NOCTTY keeps a terminal
  // from becoming the controlling terminal of the process.
  UniqueFd opened(OpenRetryingInterrupts(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!opened.valid()) return failure(errno);
  // errno is read before `opened` goes out of scope, so the close in its destructor cannot replace
  // the reason.
  if (::fstat(opened.get(), info) != 0) return failure(errno);
  if (S_ISDIR(info->st_mode)) return failure(EISDIR);
  fd->Reset(opened.release());
  return Status::Ok();
}

Status ResumeBlocking(int fd, FileOp op, std::string_view shown) {
  // The flags are read first so that clearing O_NONBLOCK leaves the other status flags as they
  // are.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return Status::FromErrno(FileOpName(op), shown, errno);
  }
  return Status::Ok();
}

namespace {

// A monotonic clock, so that setting the host's time neither cuts the wait short nor stretches it.
// For example, 2 s and 345678901 ns give 2345.
long MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// On a FIFO opened for reading without blocking: 0 once a writer has it open (*pending then holds
// the byte it wrote first, if any) or has come and gone; else the errno value of the failure,
// ETIMEDOUT when no writer came in time. A read without a writer gives the end at once, and
// poll(2) tells a writer that came and went by POLLHUP; a writer that holds the FIFO open without
// writing makes the read fail with EAGAIN.
int AwaitFifoWriter(int fd, std::string* pending) {
  const long deadline = MonotonicMs() + kFifoWriterWaitMs;
  for (;;) {
    char first = 0;
    // The probe takes a real byte out of the FIFO, which is why it goes to *pending: dropping it
    // would lose the start of the input.
    ssize_t n = ::read(fd, &first, 1);
    if (n == 1) {
      pending->assign(1, first);
      return 0;
    }
    if (n < 0 && errno == EAGAIN) return 0;
    // An interrupted read falls through to the deadline check, so repeated signals cannot prolong
    // the wait.
    if (n < 0 && errno != EINTR) return errno;
    long left = deadline - MonotonicMs();
    if (left <= 0) return ETIMEDOUT;
    pollfd waiting{fd, POLLIN, 0};
    // Sleeps in slices of at most 10 ms, since a writer that opens the FIFO without writing may
    // not wake poll(2); the next read notices it. With 3 ms left the slice is 3 ms, so the
    // deadline is kept.
    int ready = ::poll(&waiting, 1, static_cast<int>(left < 10 ? left : 10));
    // POLLHUP together with POLLIN means the writer left bytes behind; the loop then goes round
    // once more to read the first of them.
    if (ready > 0 && (waiting.revents & POLLHUP) != 0 && (waiting.revents & POLLIN) == 0) return 0;
  }
}

// True when [offset, offset + size) lies within what off_t can address.
bool FitsOffset(std::uint64_t offset, std::size_t size) {
  constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  // Subtracting avoids the overflow that offset + size could have. At offset kMax a size of 0 fits
  // and a size of 1 does not, as 1 > kMax - kMax.
  return offset <= kMax && size <= kMax - offset;
}

DosStamp StampOfTime(std::time_t seconds) {
  std::tm local{};
  // localtime_r fails when the year does not fit its field; a time before 1970 then takes the
  // default date and a later one the end of the year 9999.
  if (localtime_r(&seconds, &local) == nullptr) {
    return PackStamp(seconds < 0 ? DosDateTime{} : DosDateTime{9999, 12, 31, 23, 59, 58});
  }
  return PackStamp(DosDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                               local.tm_hour, local.tm_min, local.tm_sec});
}

// The bit fields of a DOS stamp hold more than a calendar does, such as month 0 or 15. mktime
// would quietly shift such a value to another date, so it is refused first.
bool ValidStamp(const DosDateTime& when) {
  return when.month >= 1 && when.month <= 12 && when.day >= 1 && when.day <= 31 &&
         when.hour <= 23 && when.minute <= 59 && when.second <= 59;
}

// A File that owns its descriptor. Reads and writes share one loop, Transfer, in which an offset
// of -1 stands for the current position.
class PosixFile : public File {
 public:
  PosixFile(UniqueFd fd, std::string_view name, std::string pending, bool write_back_at_close)
      : fd_(std::move(fd)),
        name_(name),
        pending_(std::move(pending)),
        write_back_at_close_(write_back_at_close) {}

  const std::string& name() const override { return name_; }

  Status Read(void* buffer, std::size_t size, std::size_t* transferred) override {
    // Pending bytes go first and the host fills the rest: with one byte pending and a size of 4,
    // Transfer reads 3 bytes to buffer + 1. Transfer resets *transferred, so the early count is
    // added after it, and it is counted even when the host read fails.
    std::size_t early = TakePending(buffer, size);
    Status status = Transfer(FileOp::kRead, -1, static_cast<char*>(buffer) + early, size - early,
                             transferred);
    *transferred += early;
    return status;
  }
  Status ReadAt(std::uint64_t offset, void* buffer, std::size_t size,
                std::size_t* transferred) override {
    // Passes pending_ by: OpenPosixInput fills it only for a FIFO, which has no offsets and makes
    // pread(2) fail.
    return TransferAt(FileOp::kRead, offset, buffer, size, transferred);
  }
  Status Write(const void* buffer, std::size_t size, std::size_t* transferred) override {
    // The cast only lets reads and writes share Transfer; on a write the buffer is not modified.
    return Transfer(FileOp::kWrite, -1, const_cast<void*>(buffer), size, transferred);
  }
  Status WriteAt(std::uint64_t offset, const void* buffer, std::size_t size,
                 std::size_t* transferred) override {
    return TransferAt(FileOp::kWrite, offset, const_cast<void*>(buffer), size, transferred);
  }

  Status Size(std::uint64_t* size) override {
    struct stat info;
    if (Status status = Stat(FileOp::kSize, &info); !status.ok()) return status;
    *size = static_cast<std::uint64_t>(info.st_size);
    return Status::Ok();
  }

  Status GetStamp(DosStamp* stamp) override {
    struct stat info;
    if (Status status = Stat(FileOp::kGetStamp, &info); !status.ok()) return status;
    *stamp = StampOfTime(info.st_mtim.tv_sec);
    return Status::Ok();
  }

  // Sets the modification time only; the access time stays as the host keeps it.
  Status SetStamp(DosStamp stamp) override {
    DosDateTime when = UnpackStamp(stamp);
    if (!ValidStamp(when)) return Failure(FileOp::kSetStamp, EINVAL);
    // std::tm counts years from 1900 and months from 0, so March 1995 becomes 95 and 2.
    std::tm local{};
    local.tm_year = when.year - 1900;
    local.tm_mon = when.month - 1;
    local.tm_mday = when.day;
    local.tm_hour = when.hour;
    local.tm_min = when.minute;
    local.tm_sec = when.second;
    // Lets mktime work out whether summer time applied on that date; a fixed 0 would move summer
    // stamps by an hour.
    local.tm_isdst = -1;
    // mktime need not set errno when it fails, so an old value is cleared first and EINVAL stands
    // in if none is given.
    errno = 0;
    std::time_t seconds = std::mktime(&local);  // -1 is never a time after 1980
    if (seconds == static_cast<std::time_t>(-1)) {
      return Failure(FileOp::kSetStamp, errno != 0 ? errno : EINVAL);
    }
    // The first entry is the access time, the second the modification time in whole seconds.
    struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    if (!fd_.valid()) return Failure(FileOp::kSetStamp, EBADF);
    if (::futimens(fd_.get(), times) != 0) return Failure(FileOp::kSetStamp, errno);
    return Status::Ok();
  }

  // Device and inode number together tell whether two names reach the same file, as hard links do.
  // A failure is reported as one of the open.
  Status GetIdentity(FileIdentity* identity) override {
    struct stat info;
    if (Status status = Stat(FileOp::kOpen, &info); !status.ok()) return status;
    *identity = FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                             static_cast<std::uint64_t>(info.st_ino)};
    return Status::Ok();
  }

  Status Close() override {
    // Closing twice is no failure.
    if (!fd_.valid()) return Status::Ok();
#ifdef __linux__
    // Best effort: the sync at the commit reports what fails.
    if (write_back_at_close_) (void)::sync_file_range(fd_.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    // Ownership ends before close(2), so neither a second Close nor the destructor can close a
    // number that the host may have given to another file by then.
    int fd = fd_.release();
    // Linux releases the descriptor even when close reports EINTR; it must not be closed again.
    if (::close(fd) != 0 && errno != EINTR) return Failure(FileOp::kClose, errno);
    return Status::Ok();
  }

 private:
  // Hands over the bytes read before the first read (a FIFO's first byte); returns how many.
  std::size_t TakePending(void* buffer, std::size_t size) {
    // A read of size 0 takes nothing, and a read shorter than pending_ leaves the rest for the
    // next one.
    std::size_t early = pending_.size() < size ? pending_.size() : size;
    if (early == 0) return 0;
    std::memcpy(buffer, pending_.data(), early);
    pending_.erase(0, early);
    return early;
  }

  Status Failure(FileOp op, int error_number) const {
    return Status::FromErrno(FileOpName(op), name_, error_number);
  }

  // `op` is the operation the caller was asked for, so a failing fstat(2) is reported as, say, a
  // failed size query.
  Status Stat(FileOp op, struct stat* info) const {
    if (!fd_.valid()) return Failure(op, EBADF);
    if (::fstat(fd_.get(), info) != 0) return Failure(op, errno);
    return Status::Ok();
  }

  Status TransferAt(FileOp op, std::uint64_t offset, void* buffer, std::size_t size,
                    std::size_t* transferred) {
    // Checked before the cast to off_t: a huge offset could turn negative there, and Transfer
    // would take it for the current position.
    if (!FitsOffset(offset, size)) {
      *transferred = 0;
      return Failure(op, EOVERFLOW);
    }
    return Transfer(op, static_cast<off_t>(offset), buffer, size, transferred);
  }

  // Moves the whole buffer at `offset`, or at the current position when `offset` is -1. A read
  // stops early only at the end of the file; a write that the host takes no byte of is a full disk.
  Status Transfer(FileOp op, off_t offset, void* buffer, std::size_t size,
                  std::size_t* transferred) {
    *transferred = 0;
    if (!fd_.valid()) return Failure(op, EBADF);
    char* bytes = static_cast<char*>(buffer);
    // Repeats until the request is filled: if 6 of 10 bytes go through, the next call asks for 4
    // at bytes + 6. A size of 0 makes no host call.
    while (*transferred < size) {
      ssize_t n = Once(op, offset, bytes + *transferred, size - *transferred);
      if (n < 0 && errno == EINTR) continue;
      // *transferred keeps the bytes moved before the failure.
      if (n < 0) return Failure(op, errno);
      if (n == 0) {
        if (op == FileOp::kWrite) return Failure(op, ENOSPC);
        break;
      }
      *transferred += static_cast<std::size_t>(n);
      // pread(2) and pwrite(2) do not move the file position, so the offset is advanced here; -1
      // stays as it is, because read(2) and write(2) advance on their own.
      if (offset >= 0) offset += n;
    }
    return Status::Ok();
  }

  // One host call, with no retry; the result and errno are left for Transfer to judge.
  ssize_t Once(FileOp op, off_t offset, char* bytes, std::size_t size) {
    if (op == FileOp::kRead) {
      return offset < 0 ? ::read(fd_.get(), bytes, size) : ::pread(fd_.get(), bytes, size, offset);
    }
    return offset < 0 ? ::write(fd_.get(), bytes, size) : ::pwrite(fd_.get(), bytes, size, offset);
  }

  // Holds -1 once Close has run; transfers at the current position then fail with EBADF.
  UniqueFd fd_;
  std::string name_;
  // Bytes already taken from the descriptor but not yet handed to a reader; sequential reads empty
  // it from the front.
  std::string pending_;
  bool write_back_at_close_;
};

}  // namespace

// `path` is what the host opens and `name` what failures and the File show. `*file` is set only on
// success; on a failure the local UniqueFd closes the descriptor.
Status OpenPosixInput(const std::string& path, std::string_view name, std::unique_ptr<File>* file) {
  UniqueFd fd;
  struct stat info;
  Status status = OpenWithoutWaiting(path, name, &fd, &info);
  if (!status.ok()) return status;
  std::string pending;
  if (S_ISFIFO(info.st_mode)) {
    // Zero means a writer came; only the timeout gets a reason of its own, with the wait of 5000
    // ms shown as 5 seconds.
    if (int error_number = AwaitFifoWriter(fd.get(), &pending)) {
      if (error_number != ETIMEDOUT) {
        return Status::FromErrno(FileOpName(FileOp::kOpen), name, error_number);
      }
      return Status::Failure(StatusKind::kHostError, FileOpName(FileOp::kOpen), name,
                             "a FIFO that no program opened for writing within " +
                                 std::to_string(kFifoWriterWaitMs / 1000) + " seconds");
    }
  }
  // Has to follow the wait, whose probing read would otherwise block on a silent writer and miss
  // the deadline.
  status = ResumeBlocking(fd.get(), FileOp::kOpen, name);
  if (status.ok()) *file = NewPosixFile(std::move(fd), name, std::move(pending));
  return status;
}

std::unique_ptr<File> NewPosixFile(UniqueFd fd, std::string_view name, std::string pending,
                                   bool write_back_at_close) {
  return std::make_unique<PosixFile>(std::move(fd), name, std::move(pending),
                                     write_back_at_close);
}

}  // namespace platform
