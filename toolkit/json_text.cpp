#include "toolkit/json_text.h"

#include <cstdint>
#include <cstring>

namespace toolkit {

namespace {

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

// True when one of the eight bytes needs an escape: one below 0x20 or above 0x7F, a quote or a
// backslash (the exact zero-byte test for the last two).
bool AnyNeedsEscape(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::uint64_t quotes = bytes ^ (kOnes * '"');
  std::uint64_t backslashes = bytes ^ (kOnes * '\\');
  std::uint64_t flagged = ((bytes - kOnes * 0x20) & ~bytes) | bytes |
                          ((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes);
  return (flagged & kHighBits) != 0;
}

void AppendUnicodeEscape(std::string* out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0x0F]};
  out->append(escape, sizeof escape);
}

}  // namespace

void AppendJsonString(std::string* out, std::string_view text) {
  out->push_back('"');
  AppendJsonEscaped(out, text);
  out->push_back('"');
}

void AppendJsonEscaped(std::string* out, std::string_view text) {
  std::size_t plain_from = 0;  // bytes that need no escape are appended a run at a time
  for (std::size_t at = 0; at < text.size(); ++at) {
    for (std::uint64_t bytes; text.size() - at >= 8; at += 8) {  // eight plain bytes a step
      std::memcpy(&bytes, text.data() + at, sizeof bytes);
      if (AnyNeedsEscape(bytes)) break;
    }
    if (at == text.size()) break;
    auto byte = static_cast<unsigned char>(text[at]);
    if (!NeedsEscape(byte)) continue;
    out->append(text.substr(plain_from, at - plain_from));
    plain_from = at + 1;
    if (char short_escape = ShortEscape(byte); short_escape != 0) {
      out->push_back('\\');
      out->push_back(short_escape);
    } else {
      AppendUnicodeEscape(out, byte);
    }
  }
  out->append(text.substr(plain_from));
}

}  // namespace toolkit
