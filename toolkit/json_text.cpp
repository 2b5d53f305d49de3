#include "toolkit/json_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace toolkit {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::size_t kStep = 8;  // bytes tested at once, and stored at once
static_assert(kPutSlack >= kStep);

// The short escape of a byte that JSON gives one, else 0.
char ShortEscape(unsigned char byte) {
  switch (byte) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    default: return 0;
  }
}

bool NeedsEscape(unsigned char byte) {
  return byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\';
}

// The high bit of each of the eight bytes that may need an escape: one below 0x20 or above 0x7F,
// a quote or a backslash. None is set when no byte needs one, and the bit of the byte first in
// memory is exact on a little-endian host: the borrows of the subtractions only run towards the
// bytes after a byte that needs one.
std::uint64_t EscapeBits(std::uint64_t bytes) {
  std::uint64_t quotes = bytes ^ (kOnes * '"');
  std::uint64_t backslashes = bytes ^ (kOnes * '\\');
  std::uint64_t flagged = ((bytes - kOnes * 0x20) & ~bytes) | bytes |
                          ((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes);
  return flagged & kHighBits;
}

// How many of the step's bytes at `in` come before the first that needs an escape; `bits` are
// the step's EscapeBits, not 0.
std::size_t PlainBytesBefore(const char* in, std::uint64_t bits) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(bits)) / 8;
  } else {
    std::size_t plain = 0;
    while (!NeedsEscape(static_cast<unsigned char>(in[plain]))) ++plain;
    return plain;
  }
}

// The fewer than eight bytes at `in` and blanks after them, as eight bytes: copied four, two and
// one at a time, which needs no call of the library.
std::uint64_t BlankPadded(const char* in, std::size_t size) {
  std::array<char, kStep> bytes = std::bit_cast<std::array<char, kStep>>(kOnes * ' ');
  std::size_t at = 0;
  if (size & 4) {
    std::memcpy(bytes.data(), in, 4);
    at = 4;
  }
  if (size & 2) {
    std::memcpy(bytes.data() + at, in + at, 2);
    at += 2;
  }
  if (size & 1) bytes[at] = in[at];
  return std::bit_cast<std::uint64_t>(bytes);
}

// Writes the escape of a byte that needs one and returns its end: \" \\ \b \f \n \r \t, or \u00XX.
char* PutEscape(char* out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out[0] = '\\';
  if (char short_escape = ShortEscape(byte); short_escape != 0) {
    out[1] = short_escape;
    return out + 2;
  }
  const char escape[] = {'u', '0', '0', kHex[byte >> 4], kHex[byte & 0x0F]};
  std::memcpy(out + 1, escape, sizeof escape);
  return out + 1 + sizeof escape;
}

}  // namespace

char* PutJsonEscaped(char* out, std::string_view text) {
  // Each step stores the next eight bytes as they are. Where one of them needs an escape, the
  // bytes before it stand, it is escaped, and the next step begins after it. A step of fewer
  // than eight bytes, the last, is padded with blanks, which need no escape.
  const char* in = text.data();
  const char* const end = in + text.size();
  while (in != end) {
    std::size_t size = kStep;
    std::uint64_t bytes;
    if (end - in >= static_cast<std::ptrdiff_t>(kStep)) {
      std::memcpy(&bytes, in, kStep);
    } else {
      size = static_cast<std::size_t>(end - in);
      bytes = BlankPadded(in, size);
    }
    std::memcpy(out, &bytes, sizeof bytes);
    std::uint64_t bits = EscapeBits(bytes);
    if (bits == 0) {
      in += size;
      out += size;
      continue;
    }
    std::size_t plain = PlainBytesBefore(in, bits);
    in += plain;
    out = PutEscape(out + plain, static_cast<unsigned char>(*in++));
  }
  return out;
}

}  // namespace toolkit
