#include "platform/text_file.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = 0x1A;

}  // namespace

TextReader::TextReader(std::unique_ptr<File> file, std::size_t buffer_size)
    : file_(std::move(file)), buffer_(std::max<std::size_t>(buffer_size, 1)) {}

Status TextReader::Open(FileSystem& fs, std::string_view name, std::unique_ptr<TextReader>* reader) {
  std::unique_ptr<File> file;
  if (Status status = fs.OpenRead(name, &file); !status.ok()) return status;
  *reader = std::make_unique<TextReader>(std::move(file));
  return Status::Ok();
}

bool TextReader::Fill() {
  if (begin_ < end_) return true;
  if (physical_end_ || !status_.ok()) return false;
  std::size_t got = 0;
  status_ = file_->Read(buffer_.data(), buffer_.size(), &got);
  begin_ = 0;
  end_ = status_.ok() ? got : 0;
  if (end_ == 0) physical_end_ = true;
  return end_ > 0;
}

bool TextReader::AtEnd() {
  if (eof_mark_ || !Fill()) return true;
  if (buffer_[begin_] == kEndOfFile) eof_mark_ = true;
  return eof_mark_;
}

bool TextReader::ReadLine(std::string_view* line) {
  if (AtEnd()) return false;
  std::size_t length = 0;
  while (Fill()) {
    char c = buffer_[begin_];
    if (c == kEndOfFile) {
      eof_mark_ = true;
      break;
    }
    ++begin_;
    if (c == kCarriageReturn) {
      if (Fill() && buffer_[begin_] == kLineFeed) ++begin_;
      break;
    }
    if (length < kTextLineCapacity) line_[length++] = c;
  }
  if (!status_.ok()) return false;
  *line = std::string_view(line_, length);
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
    if (Status status = Flush(); !status.ok()) return status;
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

Status TextWriter::Close() {
  Flush();  // a failure stays in status_
  Status closed = file_->Close();
  return status_.ok() ? closed : status_;
}

}  // namespace platform
