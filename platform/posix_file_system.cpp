// The POSIX host file system: DOS names resolved on a case-sensitive tree, files on descriptors,
// presence searches over directory entries and the run lock as flock(2) on the current directory.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "platform/dos_name.h"
#include "platform/file_op.h"
#include "platform/file_system.h"
#include "platform/posix_file.h"
#include "platform/interrupt.h"
#include "platform/host_mapped_file.h"
#include "platform/posix_names.h"

namespace platform {
namespace {

constexpr char kNoDrives[] = "drive letters name nothing on this host";
constexpr char kNulByte[] = "a name with a NUL byte names nothing on this host";
constexpr char kBusy[] = "another run is using this directory";

Status Failure(FileOp op, std::string_view name, int error_number) {
  return Status::FromErrno(FileOpName(op), name, error_number);
}

// The failure of a name that resolves to nothing; `shown` is how the error line names the files.
Status UnresolvedFailure(FileOp op, std::string_view shown, std::string_view name) {
  return Status::Failure(StatusKind::kNotFound, FileOpName(op), shown,
                         HasDrivePrefix(name) ? kNoDrives : kNulByte);
}

// Holds flock(2) on an open directory; closing the descriptor releases it.
class PosixDirectoryLock : public DirectoryLock {
 public:
  explicit PosixDirectoryLock(UniqueFd fd) : fd_(std::move(fd)) {}

 private:
  UniqueFd fd_;
};

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(std::string current_directory) : names_(std::move(current_directory)) {
    InstallInterruptCleanup();
  }

  Status OpenRead(std::string_view name, std::unique_ptr<File>* file) override {
    HostName host;
    if (!names_.Resolve(name, &host)) return UnresolvedFailure(FileOp::kOpen, name, name);
    UniqueFd fd(OpenRetryingInterrupts(host.path, O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) return Failure(FileOp::kOpen, host.spelled, errno);
    struct stat info;
    if (fstat(fd.get(), &info) != 0) return Failure(FileOp::kOpen, host.spelled, errno);
    if (S_ISDIR(info.st_mode)) return Failure(FileOp::kOpen, host.spelled, EISDIR);
    *file = NewPosixFile(std::move(fd), host.spelled);
    return Status::Ok();
  }

  Status OpenMapped(std::string_view name, std::uint64_t largest,
                    std::unique_ptr<MappedFile>* file) override {
    HostName host;
    if (!names_.Resolve(name, &host)) return UnresolvedFailure(FileOp::kOpen, name, name);
    return MapHostFile(host.path, host.spelled, largest, file);
  }

  Status Create(std::string_view name, std::unique_ptr<File>* file) override {
    HostName host;
    if (!names_.Resolve(name, &host)) return UnresolvedFailure(FileOp::kCreate, name, name);
    int flags = O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY;
    // A temporary output is gone again if the run is interrupted before it is renamed.
    bool temporary = temporaries_.count(std::string(name)) != 0;
    if (temporary) EraseOnInterrupt(host.path);
    UniqueFd fd(OpenRetryingInterrupts(host.path, flags, 0666));
    if (!fd.valid()) {
      int error_number = errno;
      if (temporary) KeepOnInterrupt(host.path);
      return Failure(FileOp::kCreate, host.spelled, error_number);
    }
    *file = NewPosixFile(std::move(fd), host.spelled);
    return Status::Ok();
  }

  Status Erase(std::string_view name) override {
    HostName host;
    if (!names_.Resolve(name, &host)) return UnresolvedFailure(FileOp::kErase, name, name);
    if (unlink(host.path.c_str()) != 0) return Failure(FileOp::kErase, host.spelled, errno);
    KeepOnInterrupt(host.path);
    return Status::Ok();
  }

  Status Rename(std::string_view from, std::string_view to) override {
    HostName source, target;
    if (!names_.Resolve(from, &source)) {
      return UnresolvedFailure(FileOp::kRename, RenameText(from, to), from);
    }
    if (!names_.Resolve(to, &target)) {
      return UnresolvedFailure(FileOp::kRename, RenameText(from, to), to);
    }
    return RenameResolved(source, target.path, target.spelled);
  }

  Status RenameOnto(std::string_view from, std::string_view host_name) override {
    HostName source;
    if (!names_.Resolve(from, &source)) {
      return UnresolvedFailure(FileOp::kRename, RenameText(from, host_name), from);
    }
    std::string target = names_.Verbatim(host_name);
    if (target.empty()) {
      return UnresolvedFailure(FileOp::kRename, RenameText(from, host_name), host_name);
    }
    return RenameResolved(source, target, std::string(host_name));
  }

  bool Exists(std::string_view pattern) override {
    HostName host;
    if (!names_.Resolve(pattern, &host)) return false;
    if (HasWildcards(host.last_part)) return AnyEntryMatches(host.directory, host.last_part);
    struct stat info;
    return !host.path.empty() && lstat(host.path.c_str(), &info) == 0;
  }

  Status LockCurrentDirectory(std::unique_ptr<DirectoryLock>* lock) override {
    std::string directory = names_.CurrentDirectory();
    UniqueFd fd(OpenRetryingInterrupts(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return Failure(FileOp::kLock, DirectoryText(), errno);
    int result;
    do {
      result = flock(fd.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno == EWOULDBLOCK) {
      return Status::Failure(StatusKind::kBusy, FileOpName(FileOp::kLock), DirectoryText(), kBusy);
    }
    if (result != 0) return Failure(FileOp::kLock, DirectoryText(), errno);
    *lock = std::make_unique<PosixDirectoryLock>(std::move(fd));
    return Status::Ok();
  }

  bool SameFile(std::string_view name, std::string_view other_name) override {
    HostName host, other;
    if (!names_.Resolve(name, &host) || !names_.Resolve(other_name, &other)) return false;
    struct stat info, other_info;
    if (host.path.empty() || stat(host.path.c_str(), &info) != 0) return false;
    if (other.path.empty() || stat(other.path.c_str(), &other_info) != 0) return false;
    return info.st_dev == other_info.st_dev && info.st_ino == other_info.st_ino;
  }

  std::string ResolveName(std::string_view name) override {
    HostName host;
    if (!names_.Resolve(name, &host)) return std::string(name);
    return host.spelled;
  }

  std::string TemporaryName(std::string_view final_name) override {
    static std::atomic<unsigned long> counter{0};
    std::string name = std::string(final_name) + "." + std::to_string(getpid()) + "-" +
                       std::to_string(++counter) + ".TMP";
    temporaries_.insert(name);
    return name;
  }

 private:
  // Renames the resolved source to the host path `target`, which error lines call `shown`.
  Status RenameResolved(const HostName& source, const std::string& target,
                        const std::string& shown) {
    std::string both = RenameText(source.spelled, shown);
    // A directory where an output goes is the user's, not an older output to move aside.
    struct stat info;
    if (lstat(source.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      return Failure(FileOp::kRename, both, EISDIR);
    }
    if (rename(source.path.c_str(), target.c_str()) != 0) {
      return Failure(FileOp::kRename, both, errno);
    }
    KeepOnInterrupt(source.path);  // renamed into place: an output now, not a temporary
    return Status::Ok();
  }

  // The current directory as an error line names it.
  std::string DirectoryText() const {
    std::string directory = names_.CurrentDirectory();
    if (directory != ".") return directory;
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : directory;
  }

  HostNames names_;
  std::set<std::string> temporaries_;  // names handed out by TemporaryName
};

}  // namespace

std::unique_ptr<FileSystem> NewHostFileSystem(std::string current_directory) {
  return std::make_unique<PosixFileSystem>(std::move(current_directory));
}

}  // namespace platform
