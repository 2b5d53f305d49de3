// A line of output written into one reused buffer: the rows and JSON lines that kestrel show
// prints, one after the other.
//
// A LineWriter owns its buffer, which grows to the longest line written and is kept for the next:
// once it has grown, writing a line allocates nothing. A part of a line is written in room made
// for it at once (Reserve), by Put functions on a pointer, each of which writes at most the room
// it names, and ends with Commit, which checks that the writes stayed within the room. A Put
// function may store up to kPutSlack bytes past the end it returns, which the next part writes
// over; the room it names counts that slack.
#ifndef TOOLKIT_LINE_WRITER_H_
#define TOOLKIT_LINE_WRITER_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace toolkit {

inline constexpr std::size_t kPutSlack = 8;
// The room of a number: "-9223372036854775808".
inline constexpr std::size_t kNumberRoom = 20;

// Writes bytes as they are and returns their end; the room is their size.
template <std::size_t N>
char* PutLiteral(char* out, const char (&bytes)[N]) {
  std::memcpy(out, bytes, N - 1);
  return out + (N - 1);
}
inline char* PutBytes(char* out, std::string_view bytes) {
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

// "00" to "99", two characters each.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes a number below 0 or above 9,999; see PutNumber.
char* PutLargeNumber(char* out, long long value);

// Writes the value in decimal, with a "-" when it is below zero, and returns its end; the room is
// kNumberRoom. Numbers up to 9,999, the common ones, take a table's digit pairs.
inline char* PutNumber(char* out, long long value) {
  if (value < 0 || value >= 10000) return PutLargeNumber(out, value);
  auto small = static_cast<unsigned>(value);
  if (small < 10) {
    *out = static_cast<char>('0' + small);
    return out + 1;
  }
  if (small < 100) {
    std::memcpy(out, kDigitPairs + 2 * small, 2);
    return out + 2;
  }
  char digits[4];
  std::memcpy(digits, kDigitPairs + 2 * (small / 100), 2);
  std::memcpy(digits + 2, kDigitPairs + 2 * (small % 100), 2);
  std::size_t leading_zero = small < 1000 ? 1 : 0;
  std::memcpy(out, digits + leading_zero, 3);
  out[3] = digits[3];  // the last digit, or a byte of slack past the three
  return out + (4 - leading_zero);
}

class LineWriter {
 public:
  // Starts a new line; the buffer is kept.
  void Clear() { used_ = 0; }
  // What has been written since the last Clear; valid until the next Reserve.
  std::string_view text() const { return std::string_view(buffer_.data(), used_); }

  // Makes room for `bytes` more bytes after the text and returns where they go.
  char* Reserve(std::size_t bytes) {
    if (buffer_.size() - used_ < bytes) Grow(bytes);
    reserved_end_ = buffer_.data() + used_ + bytes;
    return buffer_.data() + used_;
  }
  // Ends the writes in the room made last: the text now ends at `end`. Writes past the room are a
  // fault of the caller's count, which stops the program.
  void Commit(char* end);

 private:
  void Grow(std::size_t bytes);

  std::string buffer_;  // its size is the room; the text is its first used_ bytes
  std::size_t used_ = 0;
  const char* reserved_end_ = nullptr;
};

}  // namespace toolkit

#endif  // TOOLKIT_LINE_WRITER_H_
