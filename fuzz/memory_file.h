// MemoryFile: a read-only platform::File over bytes held in memory, for feeding fuzzed bytes to the
// readers without a disk.
//
// Each Read hands over at most `chunk` bytes, so that readers meet short reads as a slow host gives
// them. Writes and stamp changes are refused.
#ifndef FUZZ_MEMORY_FILE_H_
#define FUZZ_MEMORY_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

}  // namespace fuzzing

#endif  // FUZZ_MEMORY_FILE_H_
