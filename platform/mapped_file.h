// MappedFile: the whole of a file's bytes as one read-only view, for readers that walk a file
// back and forth instead of reading it from start to end.
//
// FileSystem::OpenMapped gives one. The host maps a regular file into memory (no copy; the pages
// come in as they are first touched) and reads one into memory only where the host cannot map it;
// an empty file is an empty view, mapped or not. The open never waits: a FIFO, a socket or a device
// is refused with an error line, since it has no bytes to map and no writer need ever come. A file
// larger than the caller's bound is neither mapped nor read, so that the caller can refuse it by
// its size alone. The view stays valid, and unchanged by the program, until the MappedFile goes
// away; the destructor unmaps it or frees the copy. A file system that has no mapping of its own
// (a test double) reads the file through OpenRead with ReadWholeFile.
#ifndef PLATFORM_MAPPED_FILE_H_
#define PLATFORM_MAPPED_FILE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

class File;

class MappedFile {
 public:
  virtual ~MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // The file's name as the host knows it, as File::name gives it.
  const std::string& name() const { return name_; }
  // The file's size when it was opened.
  std::uint64_t size() const { return size_; }
  // The file's bytes; empty when the file is empty or larger than the bound it was opened with.
  std::string_view bytes() const { return bytes_; }

 protected:
  MappedFile(std::string name, std::uint64_t size, std::string_view bytes)
      : name_(std::move(name)), size_(size), bytes_(bytes) {}

 private:
  std::string name_;
  std::uint64_t size_;
  std::string_view bytes_;
};

// A MappedFile that holds its bytes in memory of its own: a copy of `bytes`, of exactly their size.
std::unique_ptr<MappedFile> NewMappedCopy(std::string name, std::uint64_t size,
                                          std::string_view bytes);

// Reads the open file whole into a MappedFile, from its current position to its end, unless its
// size is above `largest` (then nothing is read). The file is closed in either case; a failure of
// any operation, the close included, is returned.
Status ReadWholeFile(File& file, std::uint64_t largest, std::unique_ptr<MappedFile>* mapped);

}  // namespace platform

#endif  // PLATFORM_MAPPED_FILE_H_
