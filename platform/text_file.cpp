#include "platform/text_file.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = 0x1A;

}  // namespace

TextReader::TextReader(std::unique_ptr<File> file, std::size_t buffer_size,
                       std::size_t line_capacity)
    : file_(std::move(file)),
      buffer_(std::max<std::size_t>(buffer_size, 1)),
      line_capacity_(line_capacity),
      line_(new char[line_capacity]) {}

Status TextReader::Open(FileSystem& fs, std::string_view name, std::unique_ptr<TextReader>* reader,
                        std::size_t line_capacity) {
  std::unique_ptr<File> file;
  if (Status status = fs.OpenRead(name, &file); !status.ok()) return status;
  *reader = std::make_unique<TextReader>(std::move(file), kTextBufferSize, line_capacity);
  return Status::Ok();
}

bool TextReader::Fill() {
  if (begin_ < end_) return true;
  if (physical_end_ || !status_.ok()) return false;
  std::size_t got = 0;
  status_ = file_->Read(buffer_.data(), buffer_.size(), &got);
  begin_ = 0;
  end_ = status_.ok() ? got : 0;
  next_cr_ = next_lf_ = kNotSearched;
  if (end_ == 0) physical_end_ = true;
  const void* mark = std::memchr(buffer_.data(), kEndOfFile, end_);
  limit_ = mark != nullptr ? static_cast<std::size_t>(static_cast<const char*>(mark) - buffer_.data())
                           : end_;
  return end_ > 0;
}

std::size_t TextReader::NextOf(char byte, std::size_t* found) {
  if (*found == kNotSearched || *found < begin_) {
    const char* from = buffer_.data() + begin_;
    const void* hit = std::memchr(from, byte, limit_ - begin_);
    *found = hit != nullptr ? begin_ + static_cast<std::size_t>(static_cast<const char*>(hit) - from)
                            : limit_;
  }
  return *found;
}

bool TextReader::AtEnd() {
  if (eof_mark_ || !Fill()) return true;
  if (begin_ == limit_) eof_mark_ = true;
  return eof_mark_;
}

// Finds each line end with memchr over the buffered bytes before the first 0x1A, searching each
// byte at most once for CR and once for LF. A line that lies whole in the buffer, with the byte
// after a CR buffered too, is handed out where it lies; one that crosses a refill is gathered in
// line_.
bool TextReader::ReadLine(std::string_view* line) {
  if (AtEnd()) return false;
  const char* text = line_.get();
  std::size_t length = 0;
  while (Fill()) {
    if (begin_ == limit_) {
      eof_mark_ = true;
      break;
    }
    const char* from = buffer_.data() + begin_;
    std::size_t span = limit_ - begin_;
    std::size_t taken = std::min(NextOf(kCarriageReturn, &next_cr_),
                                 NextOf(kLineFeed, &next_lf_)) - begin_;
    bool ended = taken < span;
    bool whole = ended && length == 0 && begin_ + taken + 1 < end_;
    if (whole) {
      text = from;
      length = std::min(taken, line_capacity_);
    } else {
      std::size_t kept = std::min(taken, line_capacity_ - length);
      std::memcpy(line_.get() + length, from, kept);
      length += kept;
    }
    begin_ += taken;
    if (!ended) continue;
    bool carriage_return = buffer_[begin_++] == kCarriageReturn;
    if (carriage_return && Fill() && buffer_[begin_] == kLineFeed) ++begin_;
    break;
  }
  if (!status_.ok()) return false;
  *line = std::string_view(text, length);
  return true;
}

Status TextReader::Close() {
  Status closed = file_->Close();
  return status_.ok() ? closed : status_;
}

TextWriter::TextWriter(std::unique_ptr<File> file, std::size_t buffer_size)
    : file_(std::move(file)), buffer_(buffer_size) {}

Status TextWriter::Create(FileSystem& fs, std::string_view name, std::unique_ptr<TextWriter>* writer) {
  std::unique_ptr<File> file;
  if (Status status = fs.Create(name, &file); !status.ok()) return status;
  *writer = std::make_unique<TextWriter>(std::move(file));
  return Status::Ok();
}

Status TextWriter::Write(std::string_view text) {
  if (!status_.ok() || text.empty()) return status_;
  if (used_ + text.size() > buffer_.size()) {
    if (Status status = FlushBlocks(); !status.ok()) return status;
    if (used_ + text.size() > buffer_.size()) {
      if (Status status = Flush(); !status.ok()) return status;
    }
  }
  if (text.size() >= buffer_.size()) {
    std::size_t written = 0;
    status_ = file_->Write(text.data(), text.size(), &written);
    return status_;
  }
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
  return Status::Ok();
}

Status TextWriter::WriteLine(std::string_view text) {
  if (status_.ok() && used_ + text.size() + 2 <= buffer_.size()) {  // the common case, in place
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
    return status_;
  }
  if (Status status = Write(text); !status.ok()) return status;
  return Write("\r\n");
}

Status TextWriter::Flush() {
  if (!status_.ok() || used_ == 0) return status_;
  std::size_t written = 0;
  status_ = file_->Write(buffer_.data(), used_, &written);
  used_ = 0;
  return status_;
}

Status TextWriter::FlushBlocks() {
  std::size_t whole = used_ / kDiskBlockSize * kDiskBlockSize;
  if (whole == 0) return Flush();
  std::size_t written = 0;
  status_ = file_->Write(buffer_.data(), whole, &written);
  std::memmove(buffer_.data(), buffer_.data() + whole, used_ - whole);
  used_ -= whole;
  return status_;
}

Status TextWriter::Close() {
  Flush();  // a failure stays in status_
  Status closed = file_->Close();
  return status_.ok() ? closed : status_;
}

}  // namespace platform
