// Text files with the DOS line rules, widened for files that sysops write today, read and written
// through large buffers.
//
// Reading: a file that holds an LF ends its lines at LFs: a line ends at an LF together with the
// CRs right before and right after it (CR LF, CR CR LF and LF CR each end one line), and any other
// CR reads as a blank, a stray byte of an editor. A file that holds no LF ends its lines at lone CRs
// (the old Macintosh form). A UTF-8 byte-order mark at the start of the file is no part of its
// first line; a byte 0x1A ends the file; a line longer than the reader's line capacity (255 unless
// its opener asks for more) yields that many characters and the rest of it, up to its line end, is
// passed over. The physical end of the file ends it too, and a last line without a line end is read
// like any other. A NUL byte before the 0x1A, anywhere in a line, makes the file no text file: the
// line that holds it is a read failure that names the file and the line. Writing: every line is
// ended by CR LF; no end-of-file byte is written.
//
// Each reader and writer owns its File. No operation costs one system call per line, and each byte
// read is searched once for each of LF, CR (in a line's kept text only), 0x1A and NUL.
#ifndef PLATFORM_TEXT_FILE_H_
#define PLATFORM_TEXT_FILE_H_

#include <cstddef>
#include <cstdint>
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
  // The buffer holds at least the 3 bytes of a byte-order mark, and grows only to read past a
  // buffer of CRs that holds no LF.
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
  // A line that holds a NUL byte is such a failure.
  bool ReadLine(std::string_view* line);

  const Status& status() const { return status_; }
  File& file() { return *file_; }
  // Closes the file; returns the first read failure, else the close's own result.
  Status Close();

 private:
  enum class LineEnds { kUndecided, kLineFeed, kCarriageReturn };

  // Makes at least one unread byte available; false at the physical end or on failure.
  bool Fill();
  // Reads from the file into the buffer after end_, and finds the first stop byte in what came.
  void ReadMore();
  void FindStop(std::size_t from);
  void SkipByteOrderMark();
  // Decides the line ends once the unread bytes hold an LF, or a CR.
  void DecideLineEnds();
  // Reads on after a buffer of CRs without LF until an LF, a stop byte or the end shows up.
  bool LineFeedFollows();
  void SkipCarriageReturnsAfterLineFeed();
  bool FailNotText();

  std::unique_ptr<File> file_;
  IoBuffer buffer_;
  std::size_t begin_ = 0;  // next unread byte in buffer_
  std::size_t end_ = 0;    // one past the last valid byte in buffer_
  // The first stop byte in buffer_, a 0x1A or a NUL, else end_: no line data lies beyond it.
  std::size_t limit_ = 0;
  bool stop_is_nul_ = false;
  bool physical_end_ = false;
  bool eof_mark_ = false;  // a 0x1A was met
  bool started_ = false;   // the byte-order mark has been looked for
  bool skip_carriage_returns_ = false;  // an LF ended the last line: CRs right after it go with it
  LineEnds line_ends_ = LineEnds::kUndecided;
  std::int64_t lines_read_ = 0;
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
