// JSON strings for output that scripts read, written by Put functions of the line writer.
//
// The programs' texts are bytes, not UTF-8 (descriptions in KOI8-R or CP866 are common), so each
// byte above 0x7F is written as the escape \u00XX of the character that byte is in Latin-1: every
// JSON reader takes the text, and the byte comes back as the character's code. The quote, the
// backslash and the control bytes below 0x20 are escaped; every other byte stands as it is.
#ifndef TOOLKIT_JSON_TEXT_H_
#define TOOLKIT_JSON_TEXT_H_

#include <cstddef>
#include <string_view>

#include "toolkit/line_writer.h"

namespace toolkit {

// The room that PutJsonEscaped and PutJsonString take for a text of `size` bytes.
constexpr std::size_t JsonEscapedRoom(std::size_t size) { return 6 * size + kPutSlack; }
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

}  // namespace toolkit

#endif  // TOOLKIT_JSON_TEXT_H_
