#include "platform/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>
#include <utility>

#include "platform/file_op.h"

namespace platform {

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

int UniqueFd::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

int OpenRetryingInterrupts(const std::string& path, int flags, int mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

namespace {

// True when [offset, offset + size) lies within what off_t can address.
bool FitsOffset(std::uint64_t offset, std::size_t size) {
  constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  return offset <= kMax && size <= kMax - offset;
}

DosStamp StampOfTime(std::time_t seconds) {
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) {
    return PackStamp(seconds < 0 ? DosDateTime{} : DosDateTime{9999, 12, 31, 23, 59, 58});
  }
  return PackStamp(DosDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                               local.tm_hour, local.tm_min, local.tm_sec});
}

bool ValidStamp(const DosDateTime& when) {
  return when.month >= 1 && when.month <= 12 && when.day >= 1 && when.day <= 31 &&
         when.hour <= 23 && when.minute <= 59 && when.second <= 59;
}

class PosixFile : public File {
 public:
  PosixFile(UniqueFd fd, std::string_view name) : fd_(std::move(fd)), name_(name) {}

  const std::string& name() const override { return name_; }

  Status Read(void* buffer, std::size_t size, std::size_t* transferred) override {
    return Transfer(FileOp::kRead, -1, buffer, size, transferred);
  }
  Status ReadAt(std::uint64_t offset, void* buffer, std::size_t size,
                std::size_t* transferred) override {
    return TransferAt(FileOp::kRead, offset, buffer, size, transferred);
  }
  Status Write(const void* buffer, std::size_t size, std::size_t* transferred) override {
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
    std::tm local{};
    local.tm_year = when.year - 1900;
    local.tm_mon = when.month - 1;
    local.tm_mday = when.day;
    local.tm_hour = when.hour;
    local.tm_min = when.minute;
    local.tm_sec = when.second;
    local.tm_isdst = -1;
    errno = 0;
    std::time_t seconds = std::mktime(&local);  // -1 is never a time after 1980
    if (seconds == static_cast<std::time_t>(-1)) {
      return Failure(FileOp::kSetStamp, errno != 0 ? errno : EINVAL);
    }
    struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    if (!fd_.valid()) return Failure(FileOp::kSetStamp, EBADF);
    if (::futimens(fd_.get(), times) != 0) return Failure(FileOp::kSetStamp, errno);
    return Status::Ok();
  }

  Status Close() override {
    if (!fd_.valid()) return Status::Ok();
    int fd = fd_.release();
    // Linux releases the descriptor even when close reports EINTR; it must not be closed again.
    if (::close(fd) != 0 && errno != EINTR) return Failure(FileOp::kClose, errno);
    return Status::Ok();
  }

 private:
  Status Failure(FileOp op, int error_number) const {
    return Status::FromErrno(FileOpName(op), name_, error_number);
  }

  Status Stat(FileOp op, struct stat* info) const {
    if (!fd_.valid()) return Failure(op, EBADF);
    if (::fstat(fd_.get(), info) != 0) return Failure(op, errno);
    return Status::Ok();
  }

  Status TransferAt(FileOp op, std::uint64_t offset, void* buffer, std::size_t size,
                    std::size_t* transferred) {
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
    while (*transferred < size) {
      ssize_t n = Once(op, offset, bytes + *transferred, size - *transferred);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Failure(op, errno);
      if (n == 0) {
        if (op == FileOp::kWrite) return Failure(op, ENOSPC);
        break;
      }
      *transferred += static_cast<std::size_t>(n);
      if (offset >= 0) offset += n;
    }
    return Status::Ok();
  }

  ssize_t Once(FileOp op, off_t offset, char* bytes, std::size_t size) {
    if (op == FileOp::kRead) {
      return offset < 0 ? ::read(fd_.get(), bytes, size) : ::pread(fd_.get(), bytes, size, offset);
    }
    return offset < 0 ? ::write(fd_.get(), bytes, size) : ::pwrite(fd_.get(), bytes, size, offset);
  }

  UniqueFd fd_;
  std::string name_;
};

}  // namespace

std::unique_ptr<File> NewPosixFile(UniqueFd fd, std::string_view name) {
  return std::make_unique<PosixFile>(std::move(fd), name);
}

}  // namespace platform
