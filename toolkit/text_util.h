// Text utilities shared by both programs: upper-casing, the empty test and the progress counter
// that rewrites a running count in place. None holds state.
#ifndef TOOLKIT_TEXT_UTIL_H_
#define TOOLKIT_TEXT_UTIL_H_

#include <cstddef>
#include <string_view>

#include "platform/console.h"
#include "toolkit/short_string.h"

namespace toolkit {

// Copies the text (its first `capacity` bytes) to `out` with a to z replaced by A to Z; every other
// byte, 0x80 to 0xFF included, is copied unchanged. Returns the number of bytes copied.
inline std::size_t UpperCaseInto(std::string_view text, char* out, std::size_t capacity) {
  std::size_t length = text.size() < capacity ? text.size() : capacity;
  for (std::size_t i = 0; i < length; ++i) {
    char c = text[i];
    out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
  }
  return length;
}

// An upper-cased copy of the text's first N bytes (UpperCaseInto).
template <std::size_t N>
ShortString<N> UpperCased(std::string_view text) {
  char upper[N];
  return ShortString<N>(std::string_view(upper, UpperCaseInto(text, upper, N)));
}

// UpperCased with the capacity of every text value, 255.
inline Text255 UpperCase(std::string_view text) { return UpperCased<Text255::kCapacity>(text); }

// The empty test: true when the text compares not above a single blank, byte by byte as unsigned
// values, that is when it is empty, is one blank, or begins with a byte below the blank.
inline bool IsEmptyText(std::string_view text) {
  return text.empty() || static_cast<unsigned char>(text[0]) < 0x20 ||
         (text[0] == ' ' && text.size() == 1);
}

// Rewrites a running count in place: moves to the column of the current row, writes five blanks,
// moves back and writes the count in decimal. The cursor stays just behind the last digit.
void ShowProgress(platform::Console& console, int column, long count);

}  // namespace toolkit

#endif  // TOOLKIT_TEXT_UTIL_H_
