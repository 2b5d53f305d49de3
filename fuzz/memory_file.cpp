/*
 * Serves bytes held in memory through the platform's file interfaces. OpenRead finds a name in the
 * map, logs it and hands out a MemoryFile with its own copy of the bytes and its own position, so
 * files already open are untouched by later changes to the map. Sequential reads go through
 * ReadAt, which is where the cut to the chunk is made. Requests that would change something end in
 * a kHostError failure that names the operation.
 */
#include "fuzz/memory_file.h"

#include <algorithm>
#include <cstring>

namespace fuzzing {
namespace {

constexpr char kReadOnly[] = "the in-memory file is read-only";
constexpr char kReadOnlySystem[] = "the in-memory file system is read-only";

platform::Status RefusedChange(platform::FileOp op, std::string_view name) {
  return platform::Status::Failure(platform::StatusKind::kHostError, platform::FileOpName(op), name,
                                   kReadOnlySystem);
}

}  // namespace

// A chunk of 0 is raised to 1, since a read of no bytes with an Ok status would look like the end
// of the file.
MemoryFile::MemoryFile(std::string name, std::string_view bytes, std::size_t chunk)
    : name_(std::move(name)), bytes_(bytes), chunk_(std::max<std::size_t>(chunk, 1)) {}

// The position moves by what was handed over, not by what was asked: 10 bytes with a chunk of 4
// come as 4, 4, 2 and then 0.
platform::Status MemoryFile::Read(void* buffer, std::size_t size, std::size_t* transferred) {
  platform::Status status = ReadAt(position_, buffer, size, transferred);
  position_ += *transferred;
  return status;
}

platform::Status MemoryFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size,
                                    std::size_t* transferred) {
  // Clamping the offset first keeps the subtraction below from wrapping; an offset of 12 in 10
  // bytes gives start 10, so 0 bytes and Ok.
  std::size_t start = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size()));
  *transferred = std::min({size, chunk_, bytes_.size() - start});
  if (*transferred > 0) std::memcpy(buffer, bytes_.data() + start, *transferred);
  return platform::Status::Ok();
}

platform::Status MemoryFile::Refused(platform::FileOp op) const {
  return platform::Status::Failure(platform::StatusKind::kHostError, platform::FileOpName(op),
                                   name_, kReadOnly);
}

platform::Status MemoryFile::Write(const void*, std::size_t, std::size_t* transferred) {
  *transferred = 0;
  return Refused(platform::FileOp::kWrite);
}

platform::Status MemoryFile::WriteAt(std::uint64_t, const void*, std::size_t,
                                     std::size_t* transferred) {
  *transferred = 0;
  return Refused(platform::FileOp::kWrite);
}

platform::Status MemoryFile::Size(std::uint64_t* size) {
  *size = bytes_.size();
  return platform::Status::Ok();
}

platform::Status MemoryFile::GetStamp(platform::DosStamp* stamp) {
  *stamp = 0;
  return platform::Status::Ok();
}

platform::Status MemoryFile::SetStamp(platform::DosStamp) {
  return Refused(platform::FileOp::kSetStamp);
}

std::unique_ptr<platform::File> NewMemoryFile(std::string_view bytes, std::size_t chunk) {
  return std::make_unique<MemoryFile>("FUZZ.TXT", bytes, chunk);
}

platform::Status MemoryFileSystem::OpenRead(std::string_view name,
                                            std::unique_ptr<platform::File>* file) {
  auto found = files_.find(name);
  if (found == files_.end()) {
    return platform::Status::NoSuchFile(platform::FileOpName(platform::FileOp::kOpen), name);
  }
  // Logged only once the name is found, so a failed open leaves no trace in opened().
  opened_.emplace_back(name);
  *file = std::make_unique<MemoryFile>(std::string(name), found->second, chunk_);
  return platform::Status::Ok();
}

platform::Status MemoryFileSystem::Create(std::string_view name, std::unique_ptr<platform::File>*) {
  return RefusedChange(platform::FileOp::kCreate, name);
}

platform::Status MemoryFileSystem::Erase(std::string_view name) {
  return RefusedChange(platform::FileOp::kErase, name);
}

// The failure carries the old name only; RenameOnto ends here too.
platform::Status MemoryFileSystem::Rename(std::string_view from, std::string_view) {
  return RefusedChange(platform::FileOp::kRename, from);
}

platform::Status MemoryFileSystem::LockCurrentDirectory(std::unique_ptr<platform::DirectoryLock>*) {
  return RefusedChange(platform::FileOp::kLock, ".");
}

}  // namespace fuzzing
