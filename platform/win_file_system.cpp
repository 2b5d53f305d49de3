// The Windows host file system: names resolved by Windows itself, files on handles opened with
// delete sharing, replace-existing moves, presence searches over directory entries, the run lock
// as a byte-range lock on a lock file in the current directory.
//
// An output's temporary file is refused at its create when its final name could not be replaced
// (a device name, or a read-only older file), said of the output's own name before the run has
// written or renamed any output.
#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/dos_name.h"
#include "platform/file_op.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"
#include "platform/win_file.h"
#include "platform/win_host.h"
#include "platform/host_mapped_file.h"
#include "platform/win_names.h"

namespace platform {
namespace {

constexpr char kBusy[] = "another run is using this directory";
// How an error line names the refusal of an output that a run cannot put in place.
constexpr char kReplace[] = "replace";
constexpr char kReadOnly[] = "the file is read-only";
constexpr wchar_t kLockFileName[] = L"FTNRUN.LCK";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A lock file whose holder is just letting it go cannot be opened for a moment.
constexpr int kLockOpenAttempts = 20;

Status Failure(FileOp op, std::string_view name, DWORD error) {
  return HostFailure(FileOpName(op), name, error);
}

bool IsDirectory(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// What the attributes say of an entry: a reparse point (a symbolic link, a junction) is not
// followed, a device is no file.
EntryKind KindOfAttributes(DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::kMissing;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::kSymbolicLink;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::kDirectory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryKind::kDevice;
  return EntryKind::kRegular;
}

bool IsReadOnly(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && !IsDirectory(attributes) &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool IsReadOnlyFile(const std::wstring& path) {
  return IsReadOnly(GetFileAttributesW(path.c_str()));
}

// Holds the byte-range lock on the open lock file; letting it go erases the file once no other
// run has it open. An interrupted run erases it too. A lock file that a killed run left behind
// locks nothing: the host drops a byte-range lock with the process that held it.
class WindowsDirectoryLock : public DirectoryLock {
 public:
  WindowsDirectoryLock(UniqueHandle file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {
    EraseOnInterrupt(path_);
  }
  ~WindowsDirectoryLock() override {
    OVERLAPPED whole{};
    UnlockFileEx(file_.get(), 0, 1, 0, &whole);
    FILE_DISPOSITION_INFO erase{TRUE};
    SetFileInformationByHandle(file_.get(), FileDispositionInfo, &erase, sizeof erase);
    KeepOnInterrupt(path_);
  }

 private:
  UniqueHandle file_;
  std::string path_;  // for the interrupt table
};

class WindowsFileSystem : public FileSystem {
 public:
  explicit WindowsFileSystem(std::string current_directory) : names_(std::move(current_directory)) {
    InstallInterruptCleanup();
  }

  Status OpenRead(std::string_view name, std::unique_ptr<File>* file) override {
    WindowsName host;
    if (const char* why = names_.Resolve(name, &host)) return Unresolved(FileOp::kOpen, name, why);
    if (IsDirectory(GetFileAttributesW(host.path.c_str()))) {
      return Status::FromErrno(FileOpName(FileOp::kOpen), names_.Spelled(name), EISDIR);
    }
    // An input's date may be set (the key file takes the raw list's): so its attributes are
    // opened for writing too where the host allows it.
    UniqueHandle handle(CreateFileW(host.path.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES,
                                    kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
    if (!handle.valid() && GetLastError() == ERROR_ACCESS_DENIED) {
      handle = UniqueHandle(CreateFileW(host.path.c_str(), GENERIC_READ, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    if (!handle.valid()) {
      DWORD error = GetLastError();  // before the spelling's own calls replace it
      return Failure(FileOp::kOpen, names_.Spelled(name), error);
    }
    *file = NewWindowsFile(std::move(handle), names_.Spelled(name));
    return Status::Ok();
  }

  Status OpenMapped(std::string_view name, std::uint64_t largest,
                    std::unique_ptr<MappedFile>* file) override {
    WindowsName host;
    if (const char* why = names_.Resolve(name, &host)) return Unresolved(FileOp::kOpen, name, why);
    return MapHostFile(host.path, names_.Spelled(name), largest, file);
  }

  Status Create(std::string_view name, std::unique_ptr<File>* file) override {
    auto output = temporaries_.find(std::string(name));
    bool temporary = output != temporaries_.end();
    if (temporary) {
      Status replaceable = CheckReplaceable(output->second);
      if (!replaceable.ok()) return replaceable;
    }
    WindowsName host;
    if (const char* why = names_.Resolve(name, &host)) {
      return Unresolved(FileOp::kCreate, name, why);
    }
    // Windows refuses to replace a read-only file; said here too, for wine runs as root.
    const DWORD attributes = GetFileAttributesW(host.path.c_str());
    if (IsReadOnly(attributes)) {
      return Failure(FileOp::kCreate, names_.Spelled(name), ERROR_ACCESS_DENIED);
    }
    EntryKind kind = KindOfAttributes(attributes);
    if (kind != EntryKind::kMissing && kind != EntryKind::kRegular &&
        kind != EntryKind::kSymbolicLink) {
      return NotARegularFile(FileOp::kCreate, names_.Spelled(name), kind);
    }
    // A temporary output or a work file is gone again if the run is interrupted.
    bool erased_on_interrupt = temporary || work_files_.count(std::string(name)) != 0;
    std::string interrupt_path = Narrow(host.path);
    if (erased_on_interrupt) EraseOnInterrupt(interrupt_path);
    UniqueHandle handle(CreateFileW(host.path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
      DWORD error = GetLastError();
      if (erased_on_interrupt) KeepOnInterrupt(interrupt_path);
      return Failure(FileOp::kCreate, names_.Spelled(name), error);
    }
    *file = NewWindowsFile(std::move(handle), names_.Spelled(name));
    return Status::Ok();
  }

  Status Erase(std::string_view name) override {
    WindowsName host;
    if (const char* why = names_.Resolve(name, &host)) return Unresolved(FileOp::kErase, name, why);
    if (!DeleteFileW(host.path.c_str())) {
      DWORD error = GetLastError();
      return Failure(FileOp::kErase, names_.Spelled(name), error);
    }
    KeepOnInterrupt(Narrow(host.path));
    return Status::Ok();
  }

  Status Rename(std::string_view from, std::string_view to) override {
    return MoveOver(from, to);
  }

  // Windows itself matches the target's spelling, so a host name is renamed onto like any name.
  Status RenameOnto(std::string_view from, std::string_view host_name) override {
    return MoveOver(from, host_name);
  }

  // A file's bytes are flushed through a handle opened for writing; Windows has no sync of a
  // directory's entries, and moves are made with write-through instead.
  Status Sync(std::string_view name) override {
    WindowsName host;
    if (const char* why = names_.Resolve(name, &host)) return Unresolved(FileOp::kSync, name, why);
    if (host.path.empty() || IsDirectory(GetFileAttributesW(host.path.c_str()))) {
      return Status::Ok();
    }
    UniqueHandle handle(CreateFileW(host.path.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid() || !FlushFileBuffers(handle.get())) {
      DWORD error = GetLastError();
      return Failure(FileOp::kSync, names_.Spelled(name), error);
    }
    return Status::Ok();
  }

  EntryKind KindOf(std::string_view name) override {
    WindowsName host;
    if (names_.Resolve(name, &host) != nullptr || host.path.empty()) return EntryKind::kMissing;
    return KindOfAttributes(GetFileAttributesW(host.path.c_str()));
  }

  // A device name is present, as the DOS presence search finds devices: the open that follows
  // says what it is, naming it as the user typed it.
  bool Exists(std::string_view pattern) override {
    if (NamesDevice(pattern)) return true;
    WindowsName host;
    if (names_.Resolve(pattern, &host) != nullptr) return false;
    if (HasWildcards(host.last_part)) return AnyEntryMatches(host.directory, host.last_part);
    return !host.path.empty() && GetFileAttributesW(host.path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  Status LockCurrentDirectory(std::unique_ptr<DirectoryLock>* lock) override {
    DWORD error = ERROR_SUCCESS;
    std::wstring path = InDirectory(names_.CurrentDirectory(), kLockFileName);
    UniqueHandle file(OpenLockFile(path, &error));
    std::string shown = names_.CurrentDirectoryText();
    if (!file.valid()) return Failure(FileOp::kLock, shown, error);
    OVERLAPPED whole{};
    if (!LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &whole)) {
      error = GetLastError();
      if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
        return Status::Failure(StatusKind::kBusy, FileOpName(FileOp::kLock), shown, kBusy);
      }
      return Failure(FileOp::kLock, shown, error);
    }
    *lock = std::make_unique<WindowsDirectoryLock>(std::move(file), Narrow(path));
    return Status::Ok();
  }

  bool SameFile(std::string_view name, std::string_view other_name) override {
    BY_HANDLE_FILE_INFORMATION info, other_info;
    if (!Identify(name, &info) || !Identify(other_name, &other_info)) return false;
    return info.dwVolumeSerialNumber == other_info.dwVolumeSerialNumber &&
           info.nFileIndexHigh == other_info.nFileIndexHigh &&
           info.nFileIndexLow == other_info.nFileIndexLow;
  }

  std::string ResolveName(std::string_view name) override {
    WindowsName host;
    if (names_.Resolve(name, &host) != nullptr) return std::string(name);
    return names_.Spelled(name);
  }

  std::string TemporaryName(std::string_view final_name) override {
    static std::atomic<unsigned long> counter{0};
    std::string name = std::string(final_name) + "." + std::to_string(GetCurrentProcessId()) +
                       "-" + std::to_string(++counter) + ".TMP";
    temporaries_.emplace(name, final_name);
    return name;
  }

  void MarkWorkFile(std::string_view name) override { work_files_.emplace(name); }

  void KeepAfterInterrupt(std::string_view name) override {
    WindowsName host;
    if (names_.Resolve(name, &host) == nullptr) KeepOnInterrupt(Narrow(host.path));
  }

 private:
  // Whether an output can be put in place under `final_name`: not when it names a device, or an
  // older file that is read-only (Windows refuses to replace it; said here too for wine runs as
  // root, which the host lets write anything).
  Status CheckReplaceable(const std::string& final_name) const {
    WindowsName host;
    if (const char* why = names_.Resolve(final_name, &host)) {
      return Unresolved(FileOp::kCreate, final_name, why);
    }
    if (IsReadOnlyFile(host.path)) return ReadOnly(final_name);
    return Status::Ok();
  }

  Status ReadOnly(std::string_view name) const {
    return Status::Failure(StatusKind::kHostError, kReplace, names_.Spelled(name), kReadOnly);
  }

  // Moves `from` over `to` with replace-existing semantics. A directory or a read-only file at
  // either end is refused: Windows would move a read-only older output aside and then fail to
  // erase it, leaving a half-replaced set. The read-only file is named as the file that cannot be
  // replaced: the target, or the older output that is being moved aside to a backup.
  Status MoveOver(std::string_view from, std::string_view to) {
    WindowsName source, target;
    if (const char* why = names_.Resolve(from, &source)) {
      return Unresolved(FileOp::kRename, RenameText(from, to), why);
    }
    if (const char* why = names_.Resolve(to, &target)) {
      return Unresolved(FileOp::kRename, RenameText(from, to), why);
    }
    DWORD error = ERROR_SUCCESS;
    const DWORD source_attributes = GetFileAttributesW(source.path.c_str());
    const DWORD target_attributes = GetFileAttributesW(target.path.c_str());
    if (IsDirectory(source_attributes) || IsDirectory(target_attributes)) {
      return Status::FromErrno(FileOpName(FileOp::kRename), Shown(from, to), EISDIR);
    }
    if (IsReadOnly(target_attributes)) return ReadOnly(to);
    if (IsReadOnly(source_attributes)) {
      if (temporaries_.count(std::string(to)) != 0) return ReadOnly(from);
      error = ERROR_ACCESS_DENIED;
    } else if (!MoveFileExW(source.path.c_str(), target.path.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = GetLastError();
    }
    if (error != ERROR_SUCCESS) return Failure(FileOp::kRename, Shown(from, to), error);
    KeepOnInterrupt(Narrow(source.path));  // renamed into place: an output now, not a temporary
    return Status::Ok();
  }

  // How the error line of a rename names its files: as the host knows them.
  std::string Shown(std::string_view from, std::string_view to) const {
    return RenameText(names_.Spelled(from), names_.Spelled(to));
  }

  static Status Unresolved(FileOp op, std::string_view shown, const char* why) {
    return Status::Failure(StatusKind::kNotFound, FileOpName(op), shown, why);
  }

  // Opens the lock file, made if missing; a moment's access denial while its last holder lets it
  // go is waited out. INVALID_HANDLE_VALUE, with *error set, on failure.
  static HANDLE OpenLockFile(const std::wstring& path, DWORD* error) {
    for (int attempt = 0; attempt < kLockOpenAttempts; ++attempt) {
      if (attempt > 0) Sleep(10);
      HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll,
                                nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
      if (file != INVALID_HANDLE_VALUE) return file;
      *error = GetLastError();
      if (*error != ERROR_ACCESS_DENIED) break;
    }
    return INVALID_HANDLE_VALUE;
  }

  static std::wstring InDirectory(const std::wstring& directory, const wchar_t* entry) {
    wchar_t last = directory.empty() ? L'\\' : directory.back();
    if (last == L'\\' || last == L'/' || last == L':') return directory + entry;
    return directory + L"\\" + entry;
  }

  // The presence search of a wildcard pattern over the entries of `directory`, "." and ".."
  // aside, with the DOS matching rules rather than the host's own (which also matches short names).
  static bool AnyEntryMatches(const std::wstring& directory, std::string_view pattern) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(InDirectory(directory, L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
      std::wstring_view candidate = entry.cFileName;
      if (candidate == L"." || candidate == L"..") continue;
      found = WildcardMatch(pattern, Narrow(candidate));
    } while (!found && FindNextFileW(search, &entry));
    FindClose(search);
    return found;
  }

  // The volume and file index of the file or directory that a name reaches.
  bool Identify(std::string_view name, BY_HANDLE_FILE_INFORMATION* info) {
    WindowsName host;
    if (names_.Resolve(name, &host) != nullptr || host.path.empty()) return false;
    UniqueHandle handle(CreateFileW(host.path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle.valid() && GetFileInformationByHandle(handle.get(), info);
  }

  WindowsNames names_;
  // The names handed out by TemporaryName, each with the final name it was asked for.
  std::map<std::string, std::string> temporaries_;
  // The run's work files: erased on an interrupt once created, as the temporaries are.
  std::set<std::string> work_files_;
};

}  // namespace

std::unique_ptr<FileSystem> NewHostFileSystem(std::string current_directory) {
  return std::make_unique<WindowsFileSystem>(std::move(current_directory));
}

}  // namespace platform
