// Text files with the DOS line rules, read and written through large buffers.
//
// Reading: a line ends at CR LF, at a lone carriage return (0x0D) or at a lone line feed (0x0A), so
// files from DOS and from this host read alike, mixed ones too; a byte 0x1A ends the file; a line
// longer than the reader's line capacity (255 unless its opener asks for more) yields that many
// characters and the rest of it, up to its line end, is passed over. The physical end of the file
// ends it too, and a last line without a line end is read like any other. Writing: every line is
// ended by CR LF; no end-of-file byte is written.
//
// Each reader and writer owns its File. No operation costs one system call per line.
#ifndef PLATFORM_TEXT_FILE_H_
#define PLATFORM_TEXT_FILE_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "platform/io_buffer.h"

namespace platform {

inline constexpr std::size_t kTextLineCapacity = 255;
inline constexpr std::size_t kTextBufferSize = 1 << 16;
inline constexpr std::size_t kTextWriteBufferSize = 1 << 18;

class TextReader {
 public:
  explicit TextReader(std::unique_ptr<File> file, std::size_t buffer_size = kTextBufferSize,
                      std::size_t line_capacity = kTextLineCapacity);
  // Opens `name` for reading; *reader is set only on success.
  static Status Open(FileSystem& fs, std::string_view name, std::unique_ptr<TextReader>* reader,
                     std::size_t line_capacity = kTextLineCapacity);

  // True when no line is left: the physical end, or a 0x1A, comes next. A read failure also ends
  // the file; status() then holds it.
  bool AtEnd();
  // Reads the next line into *line (valid until the next call: it may point into the buffer).
  // Returns false, reading nothing, at the end of the file or on a failure; status() tells which.
  bool ReadLine(std::string_view* line);

  const Status& status() const { return status_; }
  File& file() { return *file_; }
  // Closes the file; returns the first read failure, else the close's own result.
  Status Close();

 private:
  // Makes at least one unread byte available; false at the physical end or on failure.
  bool Fill();
  // The offset of the next `byte` from begin_ on before limit_, else limit_, kept in *found until
  // the line that holds it has been read.
  std::size_t NextOf(char byte, std::size_t* found);

  static constexpr std::size_t kNotSearched = static_cast<std::size_t>(-1);

  std::unique_ptr<File> file_;
  IoBuffer buffer_;
  std::size_t begin_ = 0;  // next unread byte in buffer_
  std::size_t end_ = 0;    // one past the last valid byte in buffer_
  std::size_t limit_ = 0;  // the first 0x1A in buffer_, else end_: no line data lies beyond it
  std::size_t next_cr_ = kNotSearched;  // NextOf's last answers for CR and for LF
  std::size_t next_lf_ = kNotSearched;
  bool physical_end_ = false;
  bool eof_mark_ = false;  // a 0x1A was met
  std::size_t line_capacity_;
  std::unique_ptr<char[]> line_;  // line_capacity_ bytes: a line that crosses a refill
  Status status_;
};

class TextWriter {
 public:
  explicit TextWriter(std::unique_ptr<File> file, std::size_t buffer_size = kTextWriteBufferSize);
  // Creates `name` (replacing an existing file); *writer is set only on success.
  static Status Create(FileSystem& fs, std::string_view name, std::unique_ptr<TextWriter>* writer);

  // Writes text without a line end.
  Status Write(std::string_view text);
  // Writes the text followed by CR LF.
  Status WriteLine(std::string_view text);
  // Writes out what is buffered and closes the file. The first failure of any earlier write, of
  // the flush or of the close is returned; the destructor closes without reporting.
  Status Close();

  const Status& status() const { return status_; }
  File& file() { return *file_; }

 private:
  Status Flush();
  // Writes out the buffered whole disk blocks and keeps the rest (all of it when the buffer holds
  // less than a block).
  Status FlushBlocks();

  std::unique_ptr<File> file_;
  IoBuffer buffer_;
  std::size_t used_ = 0;
  Status status_;
};

}  // namespace platform

#endif  // PLATFORM_TEXT_FILE_H_
