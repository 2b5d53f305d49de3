#include "platform/win_file.h"

#include <cstdint>
#include <string>
#include <utility>

#include "platform/file_op.h"

namespace platform {
namespace {

constexpr DWORD kMaxChunk = 1u << 30;  // the most one ReadFile or WriteFile is asked for
constexpr std::uint64_t kMaxOffset = 0x7FFFFFFFFFFFFFFFu;  // the host's offsets are signed

// True when [offset, offset + size) lies within what the host can address.
bool FitsOffset(std::uint64_t offset, std::size_t size) {
  return offset <= kMaxOffset && size <= kMaxOffset - offset;
}

bool ValidStamp(const DosDateTime& when) {
  return when.month >= 1 && when.month <= 12 && when.day >= 1 && when.day <= 31 &&
         when.hour <= 23 && when.minute <= 59 && when.second <= 59;
}

// The DOS stamp of a last-write time: local time at that date, through the host's own DOS date
// conversion; times outside 1980 to 2107 take the nearest stamp that exists.
bool StampOfFileTime(const FILETIME& written, DosStamp* stamp) {
  SYSTEMTIME universal, local;
  FILETIME local_time;
  if (!FileTimeToSystemTime(&written, &universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    return false;
  }
  if (local.wYear < 1980) {
    *stamp = PackStamp(DosDateTime{});
    return true;
  }
  if (local.wYear > 2107) {
    *stamp = PackStamp(DosDateTime{2107, 12, 31, 23, 59, 58});
    return true;
  }
  WORD date, time;
  if (!SystemTimeToFileTime(&local, &local_time) ||
      !FileTimeToDosDateTime(&local_time, &date, &time)) {
    return false;
  }
  *stamp = static_cast<DosStamp>(date) << 16 | time;
  return true;
}

// The last-write time of a DOS stamp read as local time at that date.
bool FileTimeOfStamp(DosStamp stamp, FILETIME* written) {
  FILETIME local_time;
  SYSTEMTIME local, universal;
  return DosDateTimeToFileTime(static_cast<WORD>(stamp >> 16), static_cast<WORD>(stamp & 0xFFFF),
                               &local_time) &&
         FileTimeToSystemTime(&local_time, &local) &&
         TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal) &&
         SystemTimeToFileTime(&universal, written);
}

class WindowsFile : public File {
 public:
  WindowsFile(UniqueHandle handle, std::string_view name)
      : handle_(std::move(handle)), name_(name) {}

  const std::string& name() const override { return name_; }

  Status Read(void* buffer, std::size_t size, std::size_t* transferred) override {
    Status status = Transfer(FileOp::kRead, position_, buffer, size, transferred);
    position_ += *transferred;
    return status;
  }
  Status ReadAt(std::uint64_t offset, void* buffer, std::size_t size,
                std::size_t* transferred) override {
    return Transfer(FileOp::kRead, offset, buffer, size, transferred);
  }
  Status Write(const void* buffer, std::size_t size, std::size_t* transferred) override {
    Status status =
        Transfer(FileOp::kWrite, position_, const_cast<void*>(buffer), size, transferred);
    position_ += *transferred;
    return status;
  }
  Status WriteAt(std::uint64_t offset, const void* buffer, std::size_t size,
                 std::size_t* transferred) override {
    return Transfer(FileOp::kWrite, offset, const_cast<void*>(buffer), size, transferred);
  }

  Status Size(std::uint64_t* size) override {
    if (!handle_.valid()) return Failure(FileOp::kSize, ERROR_INVALID_HANDLE);
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(handle_.get(), &bytes)) return Failure(FileOp::kSize, GetLastError());
    *size = static_cast<std::uint64_t>(bytes.QuadPart);
    return Status::Ok();
  }

  Status GetStamp(DosStamp* stamp) override {
    if (!handle_.valid()) return Failure(FileOp::kGetStamp, ERROR_INVALID_HANDLE);
    FILETIME written;
    if (!GetFileTime(handle_.get(), nullptr, nullptr, &written) ||
        !StampOfFileTime(written, stamp)) {
      return Failure(FileOp::kGetStamp, GetLastError());
    }
    return Status::Ok();
  }

  // Sets the last-write time only; the creation and access times stay as the host keeps them.
  Status SetStamp(DosStamp stamp) override {
    if (!ValidStamp(UnpackStamp(stamp))) return Failure(FileOp::kSetStamp, ERROR_INVALID_PARAMETER);
    if (!handle_.valid()) return Failure(FileOp::kSetStamp, ERROR_INVALID_HANDLE);
    FILETIME written;
    if (!FileTimeOfStamp(stamp, &written) ||
        !SetFileTime(handle_.get(), nullptr, nullptr, &written)) {
      return Failure(FileOp::kSetStamp, GetLastError());
    }
    return Status::Ok();
  }

  Status GetIdentity(FileIdentity* identity) override {
    if (!handle_.valid()) return Failure(FileOp::kOpen, ERROR_INVALID_HANDLE);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle_.get(), &info)) {
      return Failure(FileOp::kOpen, GetLastError());
    }
    *identity = FileIdentity{info.dwVolumeSerialNumber,
                             (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                                 info.nFileIndexLow};
    return Status::Ok();
  }

  Status Close() override {
    if (!handle_.valid()) return Status::Ok();
    if (!CloseHandle(handle_.release())) return Failure(FileOp::kClose, GetLastError());
    return Status::Ok();
  }

 private:
  Status Failure(FileOp op, DWORD error) const { return HostFailure(FileOpName(op), name_, error); }

  // Moves the whole buffer at `offset`. A read stops early only at the end of the file; a write
  // that the host takes no byte of is a full disk.
  Status Transfer(FileOp op, std::uint64_t offset, void* buffer, std::size_t size,
                  std::size_t* transferred) {
    *transferred = 0;
    if (!handle_.valid()) return Failure(op, ERROR_INVALID_HANDLE);
    if (!FitsOffset(offset, size)) return Failure(op, ERROR_ARITHMETIC_OVERFLOW);
    char* bytes = static_cast<char*>(buffer);
    while (*transferred < size) {
      std::size_t left = size - *transferred;
      DWORD chunk = left < kMaxChunk ? static_cast<DWORD>(left) : kMaxChunk;
      DWORD done = 0;
      DWORD error = Once(op, offset + *transferred, bytes + *transferred, chunk, &done);
      if (error == ERROR_HANDLE_EOF && op == FileOp::kRead) break;
      if (error != ERROR_SUCCESS) return Failure(op, error);
      if (done == 0) {
        if (op == FileOp::kWrite) return Failure(op, ERROR_DISK_FULL);
        break;
      }
      *transferred += done;
    }
    return Status::Ok();
  }

  // One positioned ReadFile or WriteFile; the error code, ERROR_SUCCESS when it worked.
  DWORD Once(FileOp op, std::uint64_t offset, char* bytes, DWORD size, DWORD* done) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    BOOL ok = op == FileOp::kRead ? ReadFile(handle_.get(), bytes, size, done, &at)
                                  : WriteFile(handle_.get(), bytes, size, done, &at);
    return ok ? ERROR_SUCCESS : GetLastError();
  }

  UniqueHandle handle_;
  std::string name_;
  std::uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<File> NewWindowsFile(UniqueHandle handle, std::string_view name) {
  return std::make_unique<WindowsFile>(std::move(handle), name);
}

}  // namespace platform
