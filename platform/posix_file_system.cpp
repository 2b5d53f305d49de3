// The POSIX host file system: DOS names resolved on a case-sensitive tree, files on descriptors,
// presence searches over directory entries and the run lock as flock(2) on the current directory.
// Inputs and created files are opened without blocking, so that no FIFO or device hangs a run.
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
    return OpenPosixInput(host.path, host.spelled, file);
  }

  Status OpenMapped(std::string_view name, std::uint64_t largest,
                    std::unique_ptr<MappedFile>* file) override {
    HostName host;
    if (!names_.Resolve(name, &host)) return UnresolvedFailure(FileOp::kOpen, name, name);
    return MapHostFile(host.path, host.spelled, largest, file);
  }

  // Opened without blocking, so that a FIFO or a device at the name is refused rather than waited
  // on; O_TRUNC leaves such an entry as it is.
  Status Create(std::string_view name, std::unique_ptr<File>* file) override {
    HostName host;
    if (!names_.Resolve(name, &host)) return UnresolvedFailure(FileOp::kCreate, name, name);
    int flags = O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // A temporary output or a work file is gone again if the run is interrupted.
    const bool temporary = temporaries_.count(std::string(name)) != 0;
    const bool erased_on_interrupt = temporary || work_files_.count(std::string(name)) != 0;
    if (erased_on_interrupt) EraseOnInterrupt(host.path);
    UniqueFd fd(OpenRetryingInterrupts(host.path, flags, 0666));
    Status status = fd.valid() ? CheckCreated(fd.get(), host.spelled)
                               : Failure(FileOp::kCreate, host.spelled, errno);
    if (!status.ok()) {
      if (erased_on_interrupt) KeepOnInterrupt(host.path);
      return status;
    }
    names_.Changed(host.directory);
    // A temporary output's data goes to the disk from its close on, ahead of the commit's sync.
    *file = NewPosixFile(std::move(fd), host.spelled, {}, temporary);
    return Status::Ok();
  }

  Status Erase(std::string_view name) override {
    HostName host;
    if (!names_.Resolve(name, &host)) return UnresolvedFailure(FileOp::kErase, name, name);
    if (unlink(host.path.c_str()) != 0) return Failure(FileOp::kErase, host.spelled, errno);
    KeepOnInterrupt(host.path);
    names_.Changed(host.directory);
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

  Status Sync(std::string_view name) override {
    UniqueFd fd;
    std::string shown;
    Status status = OpenForSync(name, &fd, &shown);
    return status.ok() ? Fsync(fd, shown) : status;
  }

  // Linux starts the writeback of every file before the first fsync waits, so that the disk takes
  // the files' data together and each fsync then waits for little more than its own flush. Each
  // file is opened once for both; the first failure in the order of the names is returned.
  Status SyncFiles(const std::vector<std::string>& names) override {
#ifdef __linux__
    struct Opened {
      UniqueFd fd;
      std::string shown;
      Status status;
    };
    std::vector<Opened> opened(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      Opened& file = opened[i];
      file.status = OpenForSync(names[i], &file.fd, &file.shown);
      if (file.status.ok()) (void)sync_file_range(file.fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    for (Opened& file : opened) {
      Status status = file.status.ok() ? Fsync(file.fd, file.shown) : file.status;
      if (!status.ok()) return status;
    }
    return Status::Ok();
#else
    return FileSystem::SyncFiles(names);
#endif
  }

  EntryKind KindOf(std::string_view name) override {
    HostName host;
    struct stat info;
    if (!names_.Resolve(name, &host) || host.path.empty()) return EntryKind::kMissing;
    if (lstat(host.path.c_str(), &info) != 0) return EntryKind::kMissing;
    return KindOfMode(info.st_mode);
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

  void MarkWorkFile(std::string_view name) override { work_files_.emplace(name); }

  void KeepAfterInterrupt(std::string_view name) override {
    HostName host;
    if (names_.Resolve(name, &host)) KeepOnInterrupt(host.path);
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
    names_.Changed(source.directory);
    names_.Changed(DirectoryOf(target));
    return Status::Ok();
  }

  // A created entry that is no regular file (the name reached a device or a FIFO) is refused; a
  // regular one is written with blocking transfers, as any file.
  static Status CheckCreated(int fd, const std::string& shown) {
    struct stat info;
    if (fstat(fd, &info) != 0) return Failure(FileOp::kCreate, shown, errno);
    if (!S_ISREG(info.st_mode)) {
      return NotARegularFile(FileOp::kCreate, shown, KindOfMode(info.st_mode));
    }
    return ResumeBlocking(fd, FileOp::kCreate, shown);
  }

  // Opens the named file or directory for its sync; *shown is how its error line names it.
  Status OpenForSync(std::string_view name, UniqueFd* fd, std::string* shown) {
    HostName host;
    if (!names_.Resolve(name, &host)) return UnresolvedFailure(FileOp::kSync, name, name);
    *shown = host.spelled;
    std::string path = host.path.empty() ? names_.CurrentDirectory() : host.path;
    fd->Reset(OpenRetryingInterrupts(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    return fd->valid() ? Status::Ok() : Failure(FileOp::kSync, *shown, errno);
  }

  static Status Fsync(const UniqueFd& fd, const std::string& shown) {
    return fsync(fd.get()) == 0 ? Status::Ok() : Failure(FileOp::kSync, shown, errno);
  }

  static std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
  }

  // The current directory as an error line names it.
  std::string DirectoryText() const {
    std::string directory = names_.CurrentDirectory();
    if (directory != ".") return directory;
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : directory;
  }

  HostNames names_;
  // The names handed out by TemporaryName, and the run's work files: both erased on an interrupt
  // once created.
  std::set<std::string> temporaries_;
  std::set<std::string> work_files_;
};

}  // namespace

std::unique_ptr<FileSystem> NewHostFileSystem(std::string current_directory) {
  return std::make_unique<PosixFileSystem>(std::move(current_directory));
}

}  // namespace platform
