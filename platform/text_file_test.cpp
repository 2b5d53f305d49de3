/*
 * Drives TextReader and TextWriter over in-memory files and compares the lines or bytes that come
 * out with what the line rules demand. Most reader cases run once for each of several buffer
 * sizes, since a line end, a stop byte or a byte-order mark may fall across a refill and the
 * result must not depend on where. The writer is checked for its bytes, for the block alignment of
 * its writes and for the failures it reports, with a fault injected at each file operation in
 * turn. The tests share helpers but no state.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/memory_file_system.h"

namespace platform {
namespace {

using testing_support::MemoryFileSystem;

// The reader raises 1 and 2 to 3, the length of a byte-order mark, so the first three sizes behave
// alike. The small ones force refills inside lines; with the largest, a short file arrives in one
// read and its lines are handed out from the buffer.
const std::size_t kBufferSizes[] = {1, 2, 3, 7, kTextBufferSize};

// Every line of `bytes` read with the given buffer size (and line capacity), checking AtEnd before
// each read.
std::vector<std::string> ReadLines(const std::string& bytes, std::size_t buffer_size,
                                   std::size_t line_capacity = kTextLineCapacity) {
  MemoryFileSystem dir;
  dir.WriteFile("input.txt", bytes);
  FileSystem* fs = &dir;
  std::unique_ptr<File> file;
  // The file is stored in small letters and opened in capitals, so the lookup has to ignore case.
  EXPECT_TRUE(fs->OpenRead("INPUT.TXT", &file).ok());
  TextReader reader(std::move(file), buffer_size, line_capacity);
  std::vector<std::string> lines;
  std::string_view line;
  while (!reader.AtEnd()) {
    EXPECT_TRUE(reader.ReadLine(&line));
    // The view may point into the reader's buffer and is valid only until the next call, so the
    // line is copied at once.
    lines.emplace_back(line);
  }
  // The end has to hold: another ReadLine reads nothing and AtEnd stays true. Close then shows
  // that the end was not a read failure.
  EXPECT_FALSE(reader.ReadLine(&line));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_TRUE(reader.Close().ok());
  return lines;
}

using Lines = std::vector<std::string>;

// The form of line end is decided before the first line is handed out. With a buffer of 3,
// "a\rb\rc\rd\ne" first shows "a\rb", a CR but no LF; the buffer grows to 6 and then 12 bytes
// until the LF turns up, and only then are the earlier CRs known to be blanks.
TEST(TextReader, EndsLinesAtLfOrInAFileWithoutLfAtCrAcrossBufferBoundaries) {
  const std::string x255(255, 'x');
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* label;
    std::string bytes;
    Lines lines;
  };
  // In "a\n\r\r\nb" both CRs go with the first LF, so the second LF ends an empty line. At the
  // capacity of 255, a stray CR that is the 255th byte is kept as a blank, while one that is the
  // 256th is passed over. Literals are split after \x1a where a letter such as d follows, because
  // a hex escape takes in every hex digit after it. A string that holds a NUL is given its length,
  // or it would end there.
  const Case cases[] = {
      {"empty file", "", {}},
      {"last line without end", "abc", {"abc"}},
      {"CR LF", "abc\r\ndef\r\n", {"abc", "def"}},
      {"LF alone", "a\nb\n", {"a", "b"}},
      {"LFs only", "\n\n\n", {"", "", ""}},
      {"empty CR LF lines", "\r\n\r\nb", {"", "", "b"}},
      {"LF and CR LF mixed", "a\nb\r\nc\nd", {"a", "b", "c", "d"}},
      {"CR CR LF is one end", "a\r\r\nb\r\r\n", {"a", "b"}},
      {"LF CR is one end", "a\n\rb\n\r", {"a", "b"}},
      {"CRs between two LFs go with them", "a\n\r\r\nb", {"a", "", "b"}},
      {"stray CR in an LF file is a blank", "a\"x\ry\"z\r\nnext\n", {"a\"x y\"z", "next"}},
      {"stray CRs at the start and the end", "\rab\r\r.\r\n", {" ab  ."}},
      {"a CR with no LF after it is a blank", "a\nb\r", {"a", "b "}},
      {"LF long after the CRs", "a\rb\rc\rd\ne", {"a b c d", "e"}},
      {"CR alone in a file without LF", "a\rb\r", {"a", "b"}},
      {"empty lines of a CR file", "\r\r\rb", {"", "", "", "b"}},
      {"an LF after the 0x1A makes no LF file", "a\rb\x1a\n", {"a", "b"}},
      {"byte-order mark", bom + "abc\r\ndef\r\n", {"abc", "def"}},
      {"byte-order mark alone", bom, {}},
      {"byte-order mark before a CR file", bom + "a\rb", {"a", "b"}},
      {"byte-order mark only at the start", "a\n" + bom + "b\n", {"a", bom + "b"}},
      {"start of a mark is data", "\xEF\xBB", {"\xEF\xBB"}},
      {"0x1A after an LF", "abc\n\x1a" "def\n", {"abc"}},
      {"0x1A after LF CR", "abc\n\r\x1a" "def\n", {"abc"}},
      {"longer LF line is cut", x255 + "yyyy\nnext\n", {x255, "next"}},
      {"0x1A ends a line and the file", "ab\x1a" "cd\r\nef\r\n", {"ab"}},
      {"0x1A first", "\x1a" "abc\r\n", {}},
      {"0x1A after a line end", "abc\r\n\x1a\r\n", {"abc"}},
      {"any other byte is data", "\x01\xff\x80\t\r\n", {"\x01\xff\x80\t"}},
      {"NUL after the 0x1A", std::string("a\r\n\x1a\0", 5), {"a"}},
      {"255 characters", x255 + "\r\nnext", {x255, "next"}},
      {"255 characters and a stray CR", x255 + "\ry\nnext", {x255, "next"}},
      {"254 characters and a stray CR", x255.substr(1) + "\ry\n", {x255.substr(1) + " "}},
      {"longer line is cut", x255 + "yyyy\r\nnext\r\n", {x255, "next"}},
      {"cut line without end", x255 + "yy", {x255}},
      {"0x1A in the passed-over rest", x255 + "yy\x1a" "zz\r\nnext", {x255}},
  };
  for (const Case& c : cases) {
    for (std::size_t size : kBufferSizes) {
      SCOPED_TRACE(std::string(c.label) + ", buffer " + std::to_string(size));
      EXPECT_EQ(ReadLines(c.bytes, size), c.lines);
    }
  }
}

// A CR file longer than the buffer: the reader reads on, keeping what it read, until it knows that
// no LF follows.
TEST(TextReader, ACrFileLongerThanTheBufferEndsItsLinesAtCr) {
  // The 20000 names and their CRs make 208890 bytes, more than kTextBufferSize, so even the
  // largest buffer has to double twice, to 262144, before the reader knows that there is no LF.
  Lines lines;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) {
    lines.push_back("LINE_" + std::to_string(i));
    bytes += lines.back() + "\r";
  }
  // With an LF at the very end, everything before it is one line: its first 255 bytes are kept,
  // with the CRs among them as blanks, and the rest is passed over.
  std::string blanked = bytes.substr(0, 255);
  std::replace(blanked.begin(), blanked.end(), '\r', ' ');
  for (std::size_t size : kBufferSizes) {
    SCOPED_TRACE(size);
    EXPECT_EQ(ReadLines(bytes, size), lines);
    EXPECT_EQ(ReadLines(bytes + "\nlast", size), Lines({blanked, "last"}));
  }
}

// Every line before the one that holds the NUL is read; that line is a read failure naming the
// file and the line, wherever in the line the NUL stands.
TEST(TextReader, ANulByteIsNoTextAndFailsItsLine) {
  const std::string x300(300, 'x');
  const struct {
    const char* label;
    std::string bytes;
    Lines lines;
    const char* error;
  } cases[] = {
      {"first byte", std::string("\0abc\r\n", 6), {}, "line 1"},
      {"third line", std::string("a\r\nb\nc\0d\n", 9), {"a", "b"}, "line 3"},
      {"past the 255th character", x300 + std::string("\0\r\nb", 4), {}, "line 1"},
      {"after a line end", std::string("a\n\r\0", 4), {"a"}, "line 2"},
      {"in a CR file", std::string("a\rb\r\0", 5), {"a", "b"}, "line 3"},
      {"in a binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), {}, "line 1"},
  };
  for (const auto& c : cases) {
    for (std::size_t size : kBufferSizes) {
      SCOPED_TRACE(std::string(c.label) + ", buffer " + std::to_string(size));
      MemoryFileSystem dir;
      dir.WriteFile("echoes.txt", c.bytes);
      FileSystem* fs = &dir;
      std::unique_ptr<File> file;
      ASSERT_TRUE(fs->OpenRead("ECHOES.TXT", &file).ok());
      TextReader reader(std::move(file), size);
      Lines lines;
      std::string_view line;
      while (reader.ReadLine(&line)) lines.emplace_back(line);
      EXPECT_EQ(lines, c.lines);
      // Before the failing read AtEnd is false, since a NUL is no end of the file. It turns true
      // only because ReadLine has stored the failure.
      EXPECT_TRUE(reader.AtEnd());
      EXPECT_FALSE(reader.ReadLine(&line));
      // The file is named as it was stored, not in the capitals it was opened with. The line
      // number is part of the status's file text, so it stands before the colon.
      const std::string expected = "read failed for echoes.txt, " + std::string(c.error) +
                                   ": not a text file (a NUL byte)";
      EXPECT_EQ(reader.status().Message(), expected);
      EXPECT_EQ(reader.status().kind(), StatusKind::kDamaged);
      // Close reports the stored failure ahead of the close's own result, so a caller that checks
      // only Close still learns of it.
      EXPECT_EQ(reader.Close().Message(), expected);
    }
  }
}

// The capacity counts the line's data without its end: 4096 characters pass whole and the two
// after them are dropped. The last case shows the same cut in a file with CR line ends.
TEST(TextReader, AReaderWithALargerLineCapacityCutsLinesThere) {
  const std::string x300(300, 'x'), x4096(4096, 'y');
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {x300 + "\nnext", {x300, "next"}},
      {x4096 + "\r\n" + x300, {x4096, x300}},
      {x4096 + "zz\r\nnext\n", {x4096, "next"}},
      {x4096 + "zz\rnext\r", {x4096, "next"}},
  };
  for (const auto& c : cases) {
    for (std::size_t size : kBufferSizes) {
      SCOPED_TRACE("buffer " + std::to_string(size));
      EXPECT_EQ(ReadLines(c.bytes, size, 4096), c.lines);
    }
  }
}

// What the runs rely on when they keep what they wrote instead of reading it back: a text without
// CR, LF, 0x1A and NUL, written as a line, reads back as itself.
TEST(TextReader, ReadsBackEveryLineWrittenWithoutCrLf1AOrNul) {
  // The fixed seed gives the same lines on each run. Lengths run from 0 to 75, far below the
  // capacity of 255, so no line is cut.
  std::mt19937 random(32767);
  Lines written;
  for (int i = 0; i < 5000; ++i) {
    std::string text(random() % 76, ' ');
    for (char& c : text) {
      // A byte that would end a line or the file, or be taken for one, is drawn again; all other
      // values stay, including those above 127.
      do {
        c = static_cast<char>(random() % 256);
      } while (c == '\r' || c == '\n' || c == '\x1a' || c == '\0');
    }
    written.push_back(text);
  }
  MemoryFileSystem dir;
  FileSystem* fs = &dir;
  std::unique_ptr<TextWriter> writer;
  ASSERT_TRUE(TextWriter::Create(*fs, "LINES.TXT", &writer).ok());
  for (const std::string& text : written) ASSERT_TRUE(writer->WriteLine(text).ok());
  ASSERT_TRUE(writer->Close().ok());
  std::unique_ptr<TextReader> reader;
  ASSERT_TRUE(TextReader::Open(*fs, "LINES.TXT", &reader).ok());
  Lines read;
  std::string_view line;
  while (reader->ReadLine(&line)) read.emplace_back(line);
  EXPECT_TRUE(reader->Close().ok());
  EXPECT_EQ(read, written);
}

TEST(TextReader, OpenReportsAMissingFile) {
  MemoryFileSystem dir;
  FileSystem* fs = &dir;
  std::unique_ptr<TextReader> reader;
  Status status = TextReader::Open(*fs, "ECHOES.TXT", &reader);
  EXPECT_EQ(status.Message(), "open failed for ECHOES.TXT: No such file or directory");
  // The caller's pointer is left as it was, so null still means that there is no reader.
  EXPECT_EQ(reader, nullptr);
}

// The bytes a writer with the given buffer size leaves after writing the pieces.
std::string Written(std::size_t buffer_size, const std::vector<std::string>& pieces, bool lines) {
  MemoryFileSystem dir;
  FileSystem* fs = &dir;
  std::unique_ptr<File> file;
  EXPECT_TRUE(fs->Create("OUT.TXT", &file).ok());
  TextWriter writer(std::move(file), buffer_size);
  // Each call must succeed by itself; Close then writes out what is still buffered, so the file is
  // read back only after it.
  for (const std::string& piece : pieces) {
    EXPECT_TRUE((lines ? writer.WriteLine(piece) : writer.Write(piece)).ok());
  }
  EXPECT_TRUE(writer.Close().ok());
  return dir.ReadFile("OUT.TXT");
}

// An LF inside a text is written as it stands; only the line's own end becomes CR LF.
TEST(TextWriter, EndsEveryLineWithCrLfWhateverTheBufferSize) {
  const std::string long_text(300, 'q');
  const std::vector<std::string> pieces = {"ECHO_A", "", long_text, "a\nb"};
  const std::string expected = "ECHO_A\r\n\r\n" + long_text + "\r\na\nb\r\n";
  // The sizes around 300 sit on both sides of the long text. A text at least as long as the buffer
  // goes straight to the file, so 299 and 300 bypass it; at 301 the text is buffered and its CR LF
  // forces the next flush. With 0 nothing can be buffered, and with 65536 everything waits for
  // Close.
  for (std::size_t size : {0, 1, 2, 5, 299, 300, 301, 65536}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(Written(size, pieces, true), expected);
    EXPECT_EQ(Written(size, {"ab", "", "c", long_text}, false), "abc" + long_text);
  }
}

// A file in memory that notes the place and size of every write.
class RecordingFile : public File {
 public:
  const std::string& name() const override { return name_; }
  // Zero bytes with an ok status is how a File tells its end.
  Status Read(void*, std::size_t, std::size_t* transferred) override {
    *transferred = 0;
    return Status::Ok();
  }
  Status ReadAt(std::uint64_t, void*, std::size_t, std::size_t* transferred) override {
    return Read(nullptr, 0, transferred);
  }
  Status Write(const void* buffer, std::size_t size, std::size_t* transferred) override {
    // The place is taken before the bytes are appended, so it is the offset at which this write
    // begins.
    writes.emplace_back(bytes.size(), size);
    bytes.append(static_cast<const char*>(buffer), size);
    *transferred = size;
    return Status::Ok();
  }
  Status WriteAt(std::uint64_t, const void* buffer, std::size_t size,
                 std::size_t* transferred) override {
    // The position is ignored and the bytes are appended; the writer calls only Write.
    return Write(buffer, size, transferred);
  }
  Status Size(std::uint64_t* size) override {
    *size = bytes.size();
    return Status::Ok();
  }
  Status GetStamp(DosStamp*) override { return Status::Ok(); }
  Status SetStamp(DosStamp) override { return Status::Ok(); }
  Status Close() override { return Status::Ok(); }

  std::string bytes;
  std::vector<std::pair<std::size_t, std::size_t>> writes;  // place, size

 private:
  std::string name_ = "OUT.TXT";
};

TEST(TextWriter, HandsWholeDiskBlocksToTheFile) {
  auto file = std::make_unique<RecordingFile>();
  // The writer takes ownership of the file, but Close does not destroy it, so this reference holds
  // for as long as the writer lives.
  RecordingFile& recorded = *file;
  TextWriter writer(std::move(file), 10000);
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    // The growing number and the 0 to 39 extra characters vary the line length, so the buffer
    // fills at changing points and a line seldom ends on a block boundary. No line comes near
    // 10000 bytes, so none bypasses the buffer.
    std::string line = "ECHO_" + std::to_string(i * 7919) + std::string(i % 40, 'x');
    ASSERT_TRUE(writer.WriteLine(line).ok());
    expected += line + "\r\n";
  }
  ASSERT_TRUE(writer.Close().ok());
  EXPECT_EQ(recorded.bytes, expected);
  // Without several writes the loop below would check little or nothing.
  ASSERT_GT(recorded.writes.size(), 2u);
  // The last write is left out: it is the remainder that Close flushes and may have any length.
  // The earlier ones start on a block boundary because each before them was a whole number of
  // blocks.
  for (std::size_t i = 0; i + 1 < recorded.writes.size(); ++i) {
    EXPECT_EQ(recorded.writes[i].first % kDiskBlockSize, 0u) << "write " << i;
    EXPECT_EQ(recorded.writes[i].second % kDiskBlockSize, 0u) << "write " << i;
  }
}

// The line and its CR LF are 11 bytes, which stay in the default buffer. Destroying the writer
// does not flush them, so output counts as written only after Close.
TEST(TextWriter, DestroyedUnclosedKeepsNothingBuffered) {
  MemoryFileSystem dir;
  FileSystem* fs = &dir;
  std::unique_ptr<TextWriter> writer;
  ASSERT_TRUE(TextWriter::Create(*fs, "OUT.TXT", &writer).ok());
  ASSERT_TRUE(writer->WriteLine("abandoned").ok());
  writer.reset();
  EXPECT_EQ(dir.ReadFile("OUT.TXT"), "");
}

TEST(TextReader, AReadFailureEndsTheFileAndIsKept) {
  MemoryFileSystem dir;
  dir.WriteFile("input.txt", "one\r\ntwo\r\nthree\r\n");
  FaultyFileSystem fs(dir);
  fs.FailOperation(3);  // open, the first read of 6 bytes, then the second read
  std::unique_ptr<File> file;
  ASSERT_TRUE(fs.OpenRead("INPUT.TXT", &file).ok());
  TextReader reader(std::move(file), 6);
  std::string_view line;
  ASSERT_TRUE(reader.ReadLine(&line));
  EXPECT_EQ(line, "one");
  // The first read ended with the "t" of "two". That part had been gathered when the next read
  // failed, and it is dropped rather than handed out as a line.
  EXPECT_FALSE(reader.ReadLine(&line));  // "two" lies across the failed read
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.status().Message(), "read failed for input.txt: Input/output error");
  // The operation is "read", not "close": the first failure outranks the result of closing.
  EXPECT_EQ(reader.Close().operation(), "read");
}

// A writer session: create, three lines through a small buffer, close. Its first failure.
Status WriteSession(FileSystem& fs) {
  std::unique_ptr<File> file;
  if (Status status = fs.Create("OUT.TXT", &file); !status.ok()) return status;
  // A buffer of 8 makes the session use both ways out: "ECHO_A First", 12 bytes, goes straight to
  // the file, while its CR LF is buffered and written by a later flush.
  TextWriter small(std::move(file), 8);
  Status first;
  for (const char* text : {"ECHO_A First", "ECHO_B", "ECHO_C Third echo"}) {
    Status status = small.WriteLine(text);
    // The loop goes on after a failure, so later calls must not hide it; only the first is kept.
    if (first.ok()) first = status;
  }
  // The close runs even after a failed write, so the file is closed either way.
  Status closed = small.Close();
  return first.ok() ? closed : first;
}

TEST(TextWriter, EveryFailedOperationIsReportedNeverSuccess) {
  MemoryFileSystem dir;
  // A run without faults records the operations. The session does the same steps each time, so
  // operation k of this log is the one that a later run makes fail.
  FaultyFileSystem counting(dir);
  ASSERT_TRUE(WriteSession(counting).ok());
  EXPECT_EQ(dir.ReadFile("OUT.TXT"), "ECHO_A First\r\nECHO_B\r\nECHO_C Third echo\r\n");
  const std::size_t operations = counting.log().size();
  for (std::size_t k = 1; k <= operations; ++k) {
    for (bool short_write : {false, true}) {
      SCOPED_TRACE("operation " + std::to_string(k) + (short_write ? ", short" : ""));
      FaultyFileSystem fs(dir);
      if (short_write) {
        // A short write makes sense only where the operation is a write. Operations count from 1
        // and the log from 0, hence k - 1.
        if (counting.log()[k - 1].op != FileOp::kWrite) continue;
        fs.ShortWrite(k);
      } else {
        fs.FailOperation(k);
      }
      Status status = WriteSession(fs);
      EXPECT_FALSE(status.ok());
      EXPECT_EQ(status.file(), "OUT.TXT");
      // A write that takes fewer bytes than asked has to surface as a full disk, ENOSPC; an
      // operation that fails outright gives EIO.
      EXPECT_EQ(status.reason(), std::strerror(short_write ? ENOSPC : EIO));
    }
  }
}

TEST(TextWriter, WritesAfterAFailureAreRefused) {
  MemoryFileSystem dir;
  FaultyFileSystem fs(dir);
  fs.FailEvery(FileOp::kWrite, "", ENOSPC);
  std::unique_ptr<File> file;
  ASSERT_TRUE(fs.Create("OUT.TXT", &file).ok());
  TextWriter writer(std::move(file), 4);
  // The 20 characters do not fit the buffer of 4 and go straight to the file, where the write
  // fails; the CR LF is then never tried.
  EXPECT_EQ(writer.WriteLine("long enough to flush").reason(), std::strerror(ENOSPC));
  // This line would fit the buffer with its CR LF, yet it is refused with the stored failure, so
  // no later text can follow a gap.
  EXPECT_EQ(writer.WriteLine("x").reason(), std::strerror(ENOSPC));
  EXPECT_EQ(writer.Close().reason(), std::strerror(ENOSPC));
  EXPECT_EQ(fs.log().size(), 3u);  // create, one write, close: nothing after the failure is tried
}

}  // namespace
}  // namespace platform
