/*
 * Presents a whole disk file as a MappedFile, through a read-only view where the host can map it
 * and by reading it otherwise. MapHostFile turns away directories, devices and pipes before it
 * asks for the size, which then decides between a view and an object without content.
 */
#include <cerrno>
#include <limits>
#include <utility>

#include "platform/file_op.h"
#include "platform/host_mapped_file.h"
#include "platform/win_file.h"
#include "platform/win_host.h"

namespace platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Unmaps its view when it goes away.
class WindowsMapping : public MappedFile {
 public:
  // The base's text points straight into the view, so it must not be used once this object is
  // gone.
  WindowsMapping(std::string name, std::uint64_t size, const void* view)
      : MappedFile(
            std::move(name), size,
            std::string_view(static_cast<const char*>(view), static_cast<std::size_t>(size))),
        view_(view) {}
  ~WindowsMapping() override { UnmapViewOfFile(view_); }
  WindowsMapping(const WindowsMapping&) = delete;
  WindowsMapping& operator=(const WindowsMapping&) = delete;

 private:
  const void* view_;
};

Status Failure(FileOp op, const std::string& shown, DWORD error) {
  return HostFailure(FileOpName(op), shown, error);
}

// The view of the whole file on `handle`; null when the host cannot map it.
const void* MapView(HANDLE handle) {
  // Zero for both size halves means the file's current size. Failure here is null, not
  // INVALID_HANDLE_VALUE; valid() covers both.
  UniqueHandle mapping(CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping.valid()) return nullptr;
  return MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);  // the view keeps the mapping
}

}  // namespace

Status MapHostFile(const HostPath& path, const std::string& shown, std::uint64_t largest,
                   std::unique_ptr<MappedFile>* file) {
  // CreateFileW would report a directory as access denied, so it is caught first. A failed query
  // falls through, and the open gives the reason.
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Status::FromErrno(FileOpName(FileOp::kOpen), shown, EISDIR);
  }
  UniqueHandle handle(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) return Failure(FileOp::kOpen, shown, GetLastError());
  if (GetFileType(handle.get()) != FILE_TYPE_DISK) {
    return Status::Failure(StatusKind::kRefused, FileOpName(FileOp::kOpen), shown,
                           "it is a device or a pipe, not a regular file");
  }
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(handle.get(), &bytes)) return Failure(FileOp::kSize, shown, GetLastError());
  const auto size = static_cast<std::uint64_t>(bytes.QuadPart);
  std::unique_ptr<MappedFile> mapped;
  // With `largest` 100, a file of 101 bytes yields size 101 and no content; one of 100 is mapped.
  // The last test protects the narrowing to size_t in WindowsMapping.
  if (size == 0 || size > largest || size > std::numeric_limits<std::size_t>::max()) {
    mapped = NewMappedCopy(shown, size, {});  // an empty file cannot be mapped, nor need be
  } else if (const void* view = MapView(handle.get())) {
    mapped = std::make_unique<WindowsMapping>(shown, size, view);
  } else {
    // The reader takes over the handle, so this path returns before the close below.
    std::unique_ptr<File> opened = NewWindowsFile(std::move(handle), shown);
    return ReadWholeFile(*opened, largest, file);
  }
  // Released first so that the destructor does not close it again; the view outlives the handle.
  if (!CloseHandle(handle.release())) return Failure(FileOp::kClose, shown, GetLastError());
  *file = std::move(mapped);
  return Status::Ok();
}

}  // namespace platform
