/*
 * Moves whole records between a caller and a File through one buffer, which holds either records
 * read ahead or records waiting to be written, not both: Read flushes pending writes before it
 * fills the cache, and Write empties the cache before it buffers. Both start at position_ and move
 * it on by the whole records transferred. status_ carries the first failed write across calls, and
 * reads, size queries and Close learn of it through FlushWrites.
 */
#include "platform/record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "platform/file_op.h"

namespace platform {

RecordFile::RecordFile(std::unique_ptr<File> file, std::size_t record_size, std::size_t buffer_size)
    : file_(std::move(file)), record_size_(record_size), buffer_(buffer_size) {}

namespace {

constexpr std::size_t kLargestBlockAlignedBuffer = 1 << 20;

// The default value doubles as the mark for "no size asked for", so passing it explicitly also
// gets the grown size; any other size, 0 included, is taken as it is.
std::size_t BufferSizeFor(std::size_t record_size, std::size_t buffer_size) {
  return buffer_size == kRecordBufferSize ? DefaultRecordBufferSize(record_size) : buffer_size;
}

Status OpenWith(Status (FileSystem::*open)(std::string_view, std::unique_ptr<File>*),
                FileSystem& fs, std::string_view name, std::size_t record_size,
                std::unique_ptr<RecordFile>* file, std::size_t buffer_size) {
  std::unique_ptr<File> host_file;
  if (Status status = (fs.*open)(name, &host_file); !status.ok()) return status;
  *file = std::make_unique<RecordFile>(std::move(host_file), record_size,
                                       BufferSizeFor(record_size, buffer_size));
  return Status::Ok();
}

}  // namespace

std::size_t DefaultRecordBufferSize(std::size_t record_size) {
  // Zero must leave here: its least common multiple is 0, and the rounding below would divide by
  // it.
  if (record_size == 0) return kRecordBufferSize;
  std::size_t unit = std::lcm(record_size, kDiskBlockSize);
  if (unit > kLargestBlockAlignedBuffer) return kRecordBufferSize;
  // Rounds the default up to a multiple of the unit: a unit of 100,000 bytes would turn 262,144
  // into 300,000. With the unit limited above, the result stays within 1 MiB.
  return (kRecordBufferSize + unit - 1) / unit * unit;
}

Status RecordFile::Create(FileSystem& fs, std::string_view name, std::size_t record_size,
                          std::unique_ptr<RecordFile>* file, std::size_t buffer_size) {
  return OpenWith(&FileSystem::Create, fs, name, record_size, file, buffer_size);
}

Status RecordFile::OpenRead(FileSystem& fs, std::string_view name, std::size_t record_size,
                            std::unique_ptr<RecordFile>* file, std::size_t buffer_size) {
  return OpenWith(&FileSystem::OpenRead, fs, name, record_size, file, buffer_size);
}

// Bytes beyond the last whole record stay unused: a 7-byte buffer holds two 3-byte records. A
// buffer smaller than one record gives 0, which sends every non-empty transfer straight to the
// file.
std::size_t RecordFile::BufferRecords() const {
  return record_size_ == 0 ? 0 : buffer_.size() / record_size_;
}

std::uint64_t RecordFile::Offset(std::int64_t record) const {
  return static_cast<std::uint64_t>(record) * record_size_;
}

Status RecordFile::Invalid(const char* operation) const {
  return Status::FromErrno(operation, file_->name(), EINVAL);
}

Status RecordFile::SizeInRecords(std::int64_t* count) {
  if (record_size_ == 0) return Invalid(FileOpName(FileOp::kSize));
  // Records still in the buffer must reach the file first, or its size would leave them out.
  if (Status status = FlushWrites(); !status.ok()) return status;
  std::uint64_t bytes = 0;
  if (Status status = file_->Size(&bytes); !status.ok()) return status;
  *count = static_cast<std::int64_t>(bytes / record_size_);
  return Status::Ok();
}

Status RecordFile::Seek(std::int64_t record) {
  if (record < 0) return Invalid("seek");
  position_ = record;
  // A seek to the end of the pending run keeps it open for the next write: with 3 records pending
  // from record 5, Seek(8) writes nothing, while Seek(7) flushes.
  if (pending_ > 0 && record != pending_start_ + static_cast<std::int64_t>(pending_)) {
    return FlushWrites();
  }
  return Status::Ok();
}

Status RecordFile::Read(void* records, std::size_t count, std::size_t* transferred) {
  *transferred = 0;
  if (record_size_ == 0) return Invalid(FileOpName(FileOp::kRead));
  if (Status status = FlushWrites(); !status.ok()) return status;
  char* out = static_cast<char*>(records);
  while (*transferred < count) {
    std::size_t wanted = count - *transferred;
    std::size_t cached = CopyFromCache(out + *transferred * record_size_, wanted);
    // The cache serves what it can before the rest is weighed against the buffer. With room for 2
    // records and records 0 and 1 cached, reading 4 from record 1 copies one, then reads the other
    // 3 directly.
    if (cached > 0) {
      *transferred += cached;
    } else if (wanted >= BufferRecords()) {
      return ReadDirect(out + *transferred * record_size_, wanted, transferred);
    } else {
      if (Status status = FillCache(); !status.ok()) return status;
      // A refill without one whole record means the end of the file; leaving the loop here reports
      // a short count, not an error.
      if (cached_ == 0) break;
    }
  }
  return Status::Ok();
}

std::size_t RecordFile::CopyFromCache(char* out, std::size_t wanted) {
  std::int64_t cache_end = cached_start_ + static_cast<std::int64_t>(cached_);
  if (position_ < cached_start_ || position_ >= cache_end) return 0;
  std::size_t from = static_cast<std::size_t>(position_ - cached_start_);
  std::size_t n = std::min(wanted, cached_ - from);
  std::memcpy(out, buffer_.data() + from * record_size_, n * record_size_);
  position_ += static_cast<std::int64_t>(n);
  return n;
}

Status RecordFile::FillCache() {
  // Emptied before the read, because a failed read may leave the buffer overwritten and its old
  // records must not be served.
  cached_ = 0;
  cached_start_ = position_;
  std::size_t bytes = 0;
  Status status = file_->ReadAt(Offset(position_), buffer_.data(),
                                BufferRecords() * record_size_, &bytes);
  if (status.ok()) cached_ = bytes / record_size_;
  return status;
}

Status RecordFile::ReadDirect(char* out, std::size_t count, std::size_t* transferred) {
  std::size_t bytes = 0;
  Status status = file_->ReadAt(Offset(position_), out, count * record_size_, &bytes);
  std::size_t whole = bytes / record_size_;
  position_ += static_cast<std::int64_t>(whole);
  *transferred += whole;
  return status;
}

Status RecordFile::Write(const void* records, std::size_t count, std::size_t* transferred) {
  std::size_t ignored = 0;
  std::size_t& done = transferred != nullptr ? *transferred : ignored;
  done = 0;
  if (!status_.ok()) return status_;
  if (record_size_ == 0) return Invalid(FileOpName(FileOp::kWrite));
  if (count == 0) return Status::Ok();
  cached_ = 0;  // the written records may lie in the read cache
  bool follows = pending_ > 0 && position_ == pending_start_ + static_cast<std::int64_t>(pending_);
  // Pending records go out when the new ones don't continue them or don't fit: with room for 4 and
  // 3 pending, writing 2 flushes the 3 and starts a new run.
  if (pending_ > 0 && (!follows || pending_ + count > BufferRecords())) {
    if (Status status = FlushWrites(); !status.ok()) return status;
  }
  // Nothing is pending by now, since a count this large can't fit behind pending records and the
  // flush above has run; file order is kept.
  if (count >= BufferRecords()) return WriteDirect(records, count, &done);
  if (pending_ == 0) pending_start_ = position_;
  std::memcpy(buffer_.data() + pending_ * record_size_, records, count * record_size_);
  pending_ += count;
  position_ += static_cast<std::int64_t>(count);
  done = count;
  return Status::Ok();
}

Status RecordFile::WriteDirect(const void* records, std::size_t count, std::size_t* transferred) {
  std::size_t bytes = 0;
  Status status = file_->WriteAt(Offset(position_), records, count * record_size_, &bytes);
  std::size_t whole = bytes / record_size_;
  position_ += static_cast<std::int64_t>(whole);
  *transferred = whole;
  if (!status.ok()) status_ = status;
  return status;
}

Status RecordFile::FlushWrites() {
  if (!status_.ok() || pending_ == 0) return status_;
  std::size_t bytes = 0;
  status_ = file_->WriteAt(Offset(pending_start_), buffer_.data(), pending_ * record_size_, &bytes);
  // Cleared on failure too, so the same run is not written a second time.
  pending_ = 0;
  return status_;
}

Status RecordFile::Close() {
  FlushWrites();  // a failure stays in status_
  // The file is closed even when the flush failed; the earlier write failure then takes precedence
  // over the result of closing.
  Status closed = file_->Close();
  return status_.ok() ? closed : status_;
}

}  // namespace platform
