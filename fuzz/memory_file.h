// MemoryFile: a read-only platform::File over bytes held in memory, for feeding fuzzed bytes to the
// readers without a disk; MemoryFileSystem: read-only named files of that kind, for the code that
// opens files itself (the fidoconfig preprocessor and its includes).
//
// Each Read hands over at most `chunk` bytes, so that readers meet short reads as a slow host gives
// them. Writes and stamp changes are refused.
#ifndef FUZZ_MEMORY_FILE_H_
#define FUZZ_MEMORY_FILE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_op.h"
#include "platform/file_system.h"

namespace fuzzing {

class MemoryFile : public platform::File {
 public:
  MemoryFile(std::string name, std::string_view bytes, std::size_t chunk);

  const std::string& name() const override { return name_; }
  platform::Status Read(void* buffer, std::size_t size, std::size_t* transferred) override;
  platform::Status ReadAt(std::uint64_t offset, void* buffer, std::size_t size,
                          std::size_t* transferred) override;
  platform::Status Write(const void* buffer, std::size_t size, std::size_t* transferred) override;
  platform::Status WriteAt(std::uint64_t offset, const void* buffer, std::size_t size,
                           std::size_t* transferred) override;
  platform::Status Size(std::uint64_t* size) override;
  platform::Status GetStamp(platform::DosStamp* stamp) override;
  platform::Status SetStamp(platform::DosStamp stamp) override;
  platform::Status Close() override { return platform::Status::Ok(); }

 private:
  platform::Status Refused(platform::FileOp op) const;

  std::string name_;
  std::string bytes_;
  std::size_t chunk_;
  std::size_t position_ = 0;
};

// A MemoryFile as the unique_ptr that the readers take.
std::unique_ptr<platform::File> NewMemoryFile(std::string_view bytes, std::size_t chunk);

// Files by exact name. Opening a name not held fails as a missing file does; two names are the
// same file when they are spelled alike and held. Everything that would change a file is refused.
class MemoryFileSystem : public platform::FileSystem {
 public:
  explicit MemoryFileSystem(std::size_t chunk = 4096) : chunk_(chunk) {}

  void AddFile(std::string_view name, std::string_view bytes) { files_[std::string(name)] = bytes; }
  // The names opened so far, in order.
  const std::vector<std::string>& opened() const { return opened_; }

  platform::Status OpenRead(std::string_view name, std::unique_ptr<platform::File>* file) override;
  platform::Status Create(std::string_view name, std::unique_ptr<platform::File>* file) override;
  platform::Status Erase(std::string_view name) override;
  platform::Status Rename(std::string_view from, std::string_view to) override;
  platform::Status RenameOnto(std::string_view from, std::string_view host_name) override {
    return Rename(from, host_name);
  }
  bool Exists(std::string_view pattern) override { return files_.count(std::string(pattern)) > 0; }
  platform::Status LockCurrentDirectory(std::unique_ptr<platform::DirectoryLock>* lock) override;
  bool SameFile(std::string_view name, std::string_view other_name) override {
    return name == other_name && Exists(name);
  }
  std::string ResolveName(std::string_view name) override { return std::string(name); }
  std::string TemporaryName(std::string_view final_name) override {
    return std::string(final_name) + ".TMP";
  }

 private:
  std::map<std::string, std::string, std::less<>> files_;
  std::vector<std::string> opened_;
  std::size_t chunk_;
};

}  // namespace fuzzing

#endif  // FUZZ_MEMORY_FILE_H_
