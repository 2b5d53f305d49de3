/*
 * Reads an open file into memory of its own and presents it as a MappedFile. OpenMapped opens the
 * name and passes the file to ReadWholeFile, which reads it through ReadOpenFile and then closes
 * it. A file above the caller's bound gives its size and an empty view.
 */
#include "platform/mapped_file.h"

#include <cstring>
#include <limits>
#include <utility>

#include "platform/file_system.h"

namespace platform {

namespace {

// A MappedFile over a buffer it owns.
class MappedCopy : public MappedFile {
 public:
  // The base is initialized first, so its view is taken while `bytes` still owns the array; moving
  // the pointer afterwards leaves the array where it is.
  MappedCopy(std::string name, std::uint64_t size, std::unique_ptr<char[]> bytes,
             std::size_t length)
      : MappedFile(std::move(name), size, std::string_view(bytes.get(), length)),
        bytes_(std::move(bytes)) {}

 private:
  std::unique_ptr<char[]> bytes_;
};

// Reads up to `size` bytes into `buffer`, as many reads as it takes; fewer only at the end.
Status ReadFull(File& file, char* buffer, std::size_t size, std::size_t* have) {
  *have = 0;
  // A short read is not the end; only a count of 0 is. A file that shrank after Size() thus gives
  // fewer bytes without an error.
  while (*have < size) {
    std::size_t transferred = 0;
    Status status = file.Read(buffer + *have, size - *have, &transferred);
    if (!status.ok()) return status;
    if (transferred == 0) break;
    *have += transferred;
  }
  return Status::Ok();
}

Status ReadOpenFile(File& file, std::uint64_t largest, std::unique_ptr<MappedFile>* mapped) {
  std::uint64_t size = 0;
  Status status = file.Size(&size);
  if (!status.ok()) return status;
  // The second test keeps a 64-bit size from being cut by the cast to a narrower size_t.
  if (size > largest || size > std::numeric_limits<std::size_t>::max()) {
    *mapped = NewMappedCopy(file.name(), size, {});
    return Status::Ok();
  }
  // Exactly the file's size, so that a reader that strays past the bytes meets no slack.
  std::unique_ptr<char[]> bytes(new char[static_cast<std::size_t>(size)]);
  std::size_t have = 0;
  status = ReadFull(file, bytes.get(), static_cast<std::size_t>(size), &have);
  if (!status.ok()) return status;
  *mapped = std::make_unique<MappedCopy>(file.name(), size, std::move(bytes), have);
  return Status::Ok();
}

}  // namespace

std::unique_ptr<MappedFile> NewMappedCopy(std::string name, std::uint64_t size,
                                          std::string_view bytes) {
  std::unique_ptr<char[]> copy(new char[bytes.size()]);
  // An empty view may hold a null pointer, which memcpy must not be given even for 0 bytes.
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  return std::make_unique<MappedCopy>(std::move(name), size, std::move(copy), bytes.size());
}

Status ReadWholeFile(File& file, std::uint64_t largest, std::unique_ptr<MappedFile>* mapped) {
  Status status = ReadOpenFile(file, largest, mapped);
  Status closed = file.Close();
  // An earlier read error outranks the close's.
  if (status.ok()) status = closed;
  // If only the close failed, a complete copy already exists; it is dropped so that failure never
  // comes with a file.
  if (!status.ok()) mapped->reset();
  return status;
}

Status FileSystem::OpenMapped(std::string_view name, std::uint64_t largest,
                              std::unique_ptr<MappedFile>* file) {
  std::unique_ptr<File> opened;
  Status status = OpenRead(name, &opened);
  if (!status.ok()) return status;
  return ReadWholeFile(*opened, largest, file);
}

}  // namespace platform
