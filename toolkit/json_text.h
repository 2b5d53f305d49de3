// JSON texts for output that scripts read: a line of JSON written into one reused buffer, its
// strings escaped as JSON demands.
//
// The programs' texts are bytes, not UTF-8 (descriptions in KOI8-R or CP866 are common), so each
// byte above 0x7F is written as the escape \u00XX of the character that byte is in Latin-1: every
// JSON reader takes the text, and the byte comes back as the character's code. The quote, the
// backslash and the control bytes below 0x20 are escaped; every other byte stands as it is.
//
// A JsonWriter owns its buffer, which grows to the longest line written and is kept for the next:
// once it has grown, writing a line allocates nothing. A part of a line is written in room made
// for it at once (Reserve), by the Put functions below, each of which writes at most the room it
// names, and ends with Commit. The Put functions may store up to kJsonSlack bytes past the end
// they return, which the next part writes over; the room they name counts that slack.
#ifndef TOOLKIT_JSON_TEXT_H_
#define TOOLKIT_JSON_TEXT_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace toolkit {

inline constexpr std::size_t kJsonSlack = 8;
// The room of a number: "-9223372036854775808".
inline constexpr std::size_t kJsonNumberRoom = 20;

// The room that PutJsonEscaped and PutJsonString take for a text of `size` bytes.
constexpr std::size_t JsonEscapedRoom(std::size_t size) { return 6 * size + kJsonSlack; }
constexpr std::size_t JsonStringRoom(std::size_t size) { return JsonEscapedRoom(size) + 2; }

// Writes the text escaped as inside a JSON string, without quotes, and returns its end.
char* PutJsonEscaped(char* out, std::string_view text);

// Writes the text as a JSON string, in double quotes, and returns its end.
inline char* PutJsonString(char* out, std::string_view text) {
  *out++ = '"';
  if (!text.empty()) out = PutJsonEscaped(out, text);
  *out++ = '"';
  return out;
}

// Writes bytes that need no escape (keys, separators, literals) and returns their end; the room
// is their size.
template <std::size_t N>
char* PutJsonLiteral(char* out, const char (&bytes)[N]) {
  std::memcpy(out, bytes, N - 1);
  return out + (N - 1);
}

// "00" to "99", two characters each.
inline constexpr char kJsonDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes a number below 0 or above 9,999; see PutJsonNumber.
char* PutJsonLargeNumber(char* out, long long value);

// Writes the value in decimal, with a "-" when it is below zero, and returns its end; the room is
// kJsonNumberRoom.
inline char* PutJsonNumber(char* out, long long value) {
  if (value < 0 || value >= 10000) return PutJsonLargeNumber(out, value);
  auto small = static_cast<unsigned>(value);
  if (small < 10) {
    *out = static_cast<char>('0' + small);
    return out + 1;
  }
  if (small < 100) {
    std::memcpy(out, kJsonDigitPairs + 2 * small, 2);
    return out + 2;
  }
  char digits[4];
  std::memcpy(digits, kJsonDigitPairs + 2 * (small / 100), 2);
  std::memcpy(digits + 2, kJsonDigitPairs + 2 * (small % 100), 2);
  std::size_t leading_zero = small < 1000 ? 1 : 0;
  std::memcpy(out, digits + leading_zero, 3);
  out[3] = digits[3];  // the last digit, or a byte of slack past the three
  return out + (4 - leading_zero);
}

class JsonWriter {
 public:
  // Starts a new text; the buffer is kept.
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

#endif  // TOOLKIT_JSON_TEXT_H_
