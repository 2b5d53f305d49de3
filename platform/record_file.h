// Files of fixed-size records, positioned by record number.
//
// A RecordFile reads and writes whole records at its current record position. Sequential reads and
// writes go through a buffer, so appending or reading records one by one costs no system call per
// record; transfers at least as large as the buffer go to the file directly. A buffer size of 0
// makes every transfer direct (the sort engine's page file). Runs of 128-byte blocks are a
// RecordFile with a record size of 128.
//
// Counts of records transferred are reported as DOS block I/O reports them: a short read at the end
// of the file is not an error; a short write always is. Buffered writes may report a failure only
// at the next flush (Seek to another place, a read, SizeInRecords or Close). Once a write has
// failed the file's contents are unknown: every later read, write, size and close reports that
// first failure again. A record size of 0 makes every transfer fail with EINVAL.
#ifndef PLATFORM_RECORD_FILE_H_
#define PLATFORM_RECORD_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "platform/io_buffer.h"

namespace platform {

// The default buffer size. Create and OpenRead grow it, where that takes at most 1 MiB, to a whole
// number of records that is also a whole number of disk blocks, so that every full buffer reaches
// the file at block boundaries.
inline constexpr std::size_t kRecordBufferSize = 1 << 18;

// The buffer size that Create and OpenRead give a file of such records when no other is asked for.
std::size_t DefaultRecordBufferSize(std::size_t record_size);

class RecordFile {
 public:
  RecordFile(std::unique_ptr<File> file, std::size_t record_size,
             std::size_t buffer_size = kRecordBufferSize);
  // Creates `name` (empty, replacing an existing file) or opens it for reading.
  static Status Create(FileSystem& fs, std::string_view name, std::size_t record_size,
                       std::unique_ptr<RecordFile>* file,
                       std::size_t buffer_size = kRecordBufferSize);
  static Status OpenRead(FileSystem& fs, std::string_view name, std::size_t record_size,
                         std::unique_ptr<RecordFile>* file,
                         std::size_t buffer_size = kRecordBufferSize);

  std::size_t record_size() const { return record_size_; }
  std::int64_t position() const { return position_; }

  // The number of whole records in the file (a partial last record is not counted).
  Status SizeInRecords(std::int64_t* count);
  // Sets the record position for the next read or write.
  Status Seek(std::int64_t record);
  // Reads up to `count` records into `records`; *transferred whole records were read (fewer at the
  // end of the file).
  Status Read(void* records, std::size_t count, std::size_t* transferred);
  // Writes `count` records at the position; *transferred, when given, counts those that reached
  // the file or the buffer.
  Status Write(const void* records, std::size_t count, std::size_t* transferred = nullptr);

  // Writes out what is buffered and closes the file; returns the first failure.
  Status Close();

  File& file() { return *file_; }

 private:
  Status FlushWrites();
  std::size_t BufferRecords() const;
  std::uint64_t Offset(std::int64_t record) const;
  Status Invalid(const char* operation) const;
  // Copies what the read cache holds from the position on, up to `wanted` records; 0 on a miss.
  std::size_t CopyFromCache(char* out, std::size_t wanted);
  Status FillCache();
  Status ReadDirect(char* out, std::size_t count, std::size_t* transferred);
  Status WriteDirect(const void* records, std::size_t count, std::size_t* transferred);

  std::unique_ptr<File> file_;
  std::size_t record_size_;
  IoBuffer buffer_;
  std::int64_t position_ = 0;
  // Buffered writes: `pending_` records starting at record `pending_start_`.
  std::int64_t pending_start_ = 0;
  std::size_t pending_ = 0;
  // Buffered reads: `cached_` records starting at record `cached_start_`.
  std::int64_t cached_start_ = 0;
  std::size_t cached_ = 0;
  Status status_;
};

}  // namespace platform

#endif  // PLATFORM_RECORD_FILE_H_
