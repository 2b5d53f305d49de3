#include "platform/text_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/file_op.h"

namespace platform {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = 0x1A;
constexpr char kNul = '\0';
constexpr char kBlank = ' ';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

char* Find(char* from, std::size_t size, char byte) {
  return static_cast<char*>(std::memchr(from, byte, size));
}

std::size_t TrailingCarriageReturns(const char* bytes, std::size_t size) {
  std::size_t count = 0;
  while (count < size && bytes[size - 1 - count] == kCarriageReturn) ++count;
  return count;
}

void BlankCarriageReturns(char* text, std::size_t size) {
  char* end = text + size;
  for (char* cr = Find(text, size, kCarriageReturn); cr != nullptr;
       cr = Find(cr + 1, static_cast<std::size_t>(end - cr - 1), kCarriageReturn)) {
    *cr = kBlank;
  }
}

}  // namespace

TextReader::TextReader(std::unique_ptr<File> file, std::size_t buffer_size,
                       std::size_t line_capacity)
    : file_(std::move(file)),
      buffer_(std::max(buffer_size, kByteOrderMark.size())),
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
  while (begin_ == end_) {
    if (physical_end_ || !status_.ok()) return false;
    begin_ = end_ = limit_ = 0;
    ReadMore();
    if (!started_) SkipByteOrderMark();
    if (begin_ < end_ && line_ends_ == LineEnds::kUndecided) DecideLineEnds();
  }
  return true;
}

void TextReader::ReadMore() {
  std::size_t at = end_;
  std::size_t got = 0;
  status_ = file_->Read(buffer_.data() + at, buffer_.size() - at, &got);
  if (!status_.ok()) got = 0;
  end_ = at + got;
  if (got == 0) physical_end_ = true;
  if (limit_ == at) FindStop(at);
}

// One search for 0x1A and one for NUL before it, over each byte read.
void TextReader::FindStop(std::size_t from) {
  char* bytes = buffer_.data() + from;
  std::size_t size = end_ - from;
  const char* mark = Find(bytes, size, kEndOfFile);
  std::size_t text = mark != nullptr ? static_cast<std::size_t>(mark - bytes) : size;
  const char* nul = Find(bytes, text, kNul);
  stop_is_nul_ = nul != nullptr;
  limit_ = from + (nul != nullptr ? static_cast<std::size_t>(nul - bytes) : text);
}

void TextReader::SkipByteOrderMark() {
  started_ = true;
  while (end_ < kByteOrderMark.size() && !physical_end_ && status_.ok()) ReadMore();
  if (std::string_view(buffer_.data(), end_).starts_with(kByteOrderMark)) {
    begin_ = kByteOrderMark.size();
  }
}

// The first buffer with an LF or a CR in it decides, nearly always the first buffer of the file.
// Only a CR without an LF after it in the buffer makes the reader look further.
void TextReader::DecideLineEnds() {
  char* from = buffer_.data() + begin_;
  std::size_t size = limit_ - begin_;
  if (Find(from, size, kLineFeed) != nullptr) {
    line_ends_ = LineEnds::kLineFeed;
  } else if (Find(from, size, kCarriageReturn) != nullptr) {
    line_ends_ = LineFeedFollows() ? LineEnds::kLineFeed : LineEnds::kCarriageReturn;
  }
}

// Keeps what it reads: the buffer moves its unread bytes to the front and doubles when full, so
// nothing is read twice. A stop byte ends the search, since no line data lies beyond it.
bool TextReader::LineFeedFollows() {
  while (limit_ == end_ && !physical_end_ && status_.ok()) {
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      limit_ = end_;
      begin_ = 0;
    }
    if (end_ == buffer_.size()) {
      IoBuffer larger(buffer_.size() * 2);
      std::memcpy(larger.data(), buffer_.data(), end_);
      buffer_ = std::move(larger);
    }
    std::size_t searched = end_;
    ReadMore();
    if (Find(buffer_.data() + searched, limit_ - searched, kLineFeed) != nullptr) return true;
  }
  return false;
}

void TextReader::SkipCarriageReturnsAfterLineFeed() {
  skip_carriage_returns_ = false;
  while (Fill() && begin_ < limit_ && buffer_[begin_] == kCarriageReturn) ++begin_;
}

bool TextReader::FailNotText() {
  status_ = Status::Failure(StatusKind::kDamaged, FileOpName(FileOp::kRead),
                            file_->name() + ", line " + std::to_string(lines_read_ + 1),
                            "not a text file (a NUL byte)");
  return false;
}

bool TextReader::AtEnd() {
  if (eof_mark_ || !status_.ok()) return true;
  if (skip_carriage_returns_) SkipCarriageReturnsAfterLineFeed();
  if (!Fill()) return true;
  if (begin_ == limit_ && !stop_is_nul_) eof_mark_ = true;
  return eof_mark_;
}

// Finds each line end with one memchr over the buffered bytes before the first stop byte. A line
// that lies whole in the buffer is handed out where it lies; one that crosses a refill is gathered
// in line_. With LF line ends, the CRs that end what was read before the LF go with the line end,
// and the others in the kept text are made blanks.
bool TextReader::ReadLine(std::string_view* line) {
  if (AtEnd()) return false;
  char* text = line_.get();
  std::size_t length = 0;        // bytes kept in text
  std::size_t consumed = 0;      // bytes of the line read, kept or passed over
  std::size_t trailing_crs = 0;  // the CRs that end the consumed bytes
  bool line_feed = false;        // an LF ended the line
  while (Fill()) {
    if (begin_ == limit_) {
      if (stop_is_nul_) return FailNotText();
      eof_mark_ = true;
      break;
    }
    char* from = buffer_.data() + begin_;
    std::size_t span = limit_ - begin_;
    bool lf_ends = line_ends_ == LineEnds::kLineFeed;
    const char* end = Find(from, span, lf_ends ? kLineFeed : kCarriageReturn);
    std::size_t taken = end != nullptr ? static_cast<std::size_t>(end - from) : span;
    if (end != nullptr && consumed == 0) {
      text = from;
      length = std::min(taken, line_capacity_);
    } else {
      std::size_t kept = std::min(taken, line_capacity_ - length);
      std::memcpy(line_.get() + length, from, kept);
      length += kept;
    }
    if (lf_ends) {
      std::size_t crs = TrailingCarriageReturns(from, taken);
      trailing_crs = crs == taken ? trailing_crs + crs : crs;
    }
    consumed += taken;
    begin_ += taken;
    if (end == nullptr) continue;
    ++begin_;
    line_feed = lf_ends;
    break;
  }
  if (!status_.ok()) return false;
  if (line_ends_ == LineEnds::kLineFeed) {
    if (line_feed) length = std::min(length, consumed - trailing_crs);
    skip_carriage_returns_ = line_feed;
    BlankCarriageReturns(text, length);
  }
  ++lines_read_;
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
