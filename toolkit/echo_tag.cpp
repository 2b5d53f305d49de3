#include "toolkit/echo_tag.h"

#include <cstdint>
#include <cstring>

namespace toolkit {
namespace {

// The rule runs on every line that a list or an areas file holds, so blocks of eight bytes are
// tested at once: a high bit is set in BytesBelow for a byte below n (n at most 0x80), and for no
// byte when none is, since only such a byte borrows.
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;
constexpr std::size_t kBlock = sizeof(std::uint64_t);

constexpr std::uint64_t BytesBelow(std::uint64_t bytes, std::uint64_t n) {
  return (bytes - kOnes * n) & ~bytes & kHighBits;
}

constexpr std::uint64_t BytesEqual(std::uint64_t bytes, char byte) {
  return BytesBelow(bytes ^ (kOnes * static_cast<unsigned char>(byte)), 1);
}

constexpr bool HoldsNoTagByte(std::uint64_t bytes) {
  return (BytesBelow(bytes, 0x20) | BytesEqual(bytes, '*') | BytesEqual(bytes, '?') |
          BytesEqual(bytes, ':')) != 0;
}

static_assert(HoldsNoTagByte(kOnes * 'A' - 'A' + 0x1F) && HoldsNoTagByte(kOnes * 'A' - 'A' + ':'));
static_assert(!HoldsNoTagByte(kOnes * 'A') && !HoldsNoTagByte(kOnes * 0xFF));

constexpr bool IsNoTagByte(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == '*' || c == '?' || c == ':';
}

std::uint64_t BlockAt(const char* bytes) {
  std::uint64_t block;
  std::memcpy(&block, bytes, sizeof block);
  return block;
}

}  // namespace

// The block that holds the first such byte, and the bytes after the last whole block, are
// searched one by one.
std::size_t FirstNoTagByte(std::string_view text) {
  std::size_t at = 0;
  while (at + kBlock <= text.size() && !HoldsNoTagByte(BlockAt(text.data() + at))) at += kBlock;
  while (at < text.size() && !IsNoTagByte(text[at])) ++at;
  return at;
}

bool IsEchoTag(std::string_view word) {
  return !word.empty() && FirstNoTagByte(word) == word.size();
}

}  // namespace toolkit
