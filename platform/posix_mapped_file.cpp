#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "platform/file_op.h"
#include "platform/host_mapped_file.h"
#include "platform/posix_file.h"

namespace platform {

namespace {

// Unmaps its view when it goes away.
class PosixMapping : public MappedFile {
 public:
  PosixMapping(std::string name, std::uint64_t size, void* view)
      : MappedFile(
            std::move(name), size,
            std::string_view(static_cast<const char*>(view), static_cast<std::size_t>(size))),
        view_(view) {}
  ~PosixMapping() override { ::munmap(view_, static_cast<std::size_t>(size())); }
  PosixMapping(const PosixMapping&) = delete;
  PosixMapping& operator=(const PosixMapping&) = delete;

 private:
  void* view_;
};

Status Failure(FileOp op, const std::string& shown, int error_number) {
  return Status::FromErrno(FileOpName(op), shown, error_number);
}

// Why a file of this kind is not mapped; null for a regular file.
const char* RefusedKind(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
  return "it is a device, not a regular file";  // a socket fails at its open already
}

// Closes the descriptor, reporting a failure (Linux lets it go even on EINTR).
Status CloseFd(UniqueFd& fd, const std::string& shown) {
  if (::close(fd.release()) != 0 && errno != EINTR) return Failure(FileOp::kClose, shown, errno);
  return Status::Ok();
}

// Reads the regular file on `fd` instead of mapping it, waiting for its reads as for any file.
Status ReadInstead(UniqueFd fd, const std::string& shown, std::uint64_t largest,
                   std::unique_ptr<MappedFile>* file) {
  int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return Failure(FileOp::kOpen, shown, errno);
  }
  std::unique_ptr<File> opened = NewPosixFile(std::move(fd), shown);
  return ReadWholeFile(*opened, largest, file);
}

}  // namespace

Status MapHostFile(const HostPath& path, const std::string& shown, std::uint64_t largest,
                   std::unique_ptr<MappedFile>* file) {
  UniqueFd fd(OpenRetryingInterrupts(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return Failure(FileOp::kOpen, shown, errno);
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return Failure(FileOp::kOpen, shown, errno);
  if (S_ISDIR(info.st_mode)) return Failure(FileOp::kOpen, shown, EISDIR);
  if (const char* refused = RefusedKind(info.st_mode)) {
    return Status::Failure(StatusKind::kRefused, FileOpName(FileOp::kOpen), shown, refused);
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  std::unique_ptr<MappedFile> mapped;
  if (size == 0 || size > largest || size > std::numeric_limits<std::size_t>::max()) {
    mapped = NewMappedCopy(shown, size, {});  // an empty file cannot be mapped, nor need be
  } else {
    void* view =
        ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (view == MAP_FAILED) return ReadInstead(std::move(fd), shown, largest, file);
    mapped = std::make_unique<PosixMapping>(shown, size, view);
  }
  Status closed = CloseFd(fd, shown);
  if (closed.ok()) *file = std::move(mapped);
  return closed;
}

}  // namespace platform
