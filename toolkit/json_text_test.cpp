#include "toolkit/json_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace toolkit {
namespace {

std::string Json(std::string_view text) {
  std::string out = "[";
  AppendJsonString(&out, text);
  return out;
}

TEST(JsonStringTest, EscapesQuotesBackslashesControlBytesAndBytesAboveAscii) {
  const struct {
    std::string text, json;
  } cases[] = {
      {"", "[\"\""},
      {"RU.PL/I", "[\"RU.PL/I\""},
      {"C:\\FD\\\"X\"", "[\"C:\\\\FD\\\\\\\"X\\\"\""},
      {"a\tb\r\n\b\f", "[\"a\\tb\\r\\n\\b\\f\""},
      {std::string("\x00\x01\x1f\x7f", 4), "[\"\\u0000\\u0001\\u001f\x7f\""},
      // KOI8-R "фидо" and UTF-8 "ñ": each byte is the Latin-1 character of its code.
      {"\xC6\xC9\xC4\xCF", "[\"\\u00c6\\u00c9\\u00c4\\u00cf\""},
      {"Espa\xC3\xB1ol", "[\"Espa\\u00c3\\u00b1ol\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(Json(c.text), c.json);
  }
}

// The escape of one byte, plainly.
std::string ModelEscape(unsigned char byte) {
  const std::string shorts = "\"\\\b\f\n\r\t";
  const std::string letters = "\"\\bfnrt";
  if (std::size_t at = shorts.find(static_cast<char>(byte)); at != std::string::npos) {
    return std::string("\\") + letters[at];
  }
  if (byte >= 0x20 && byte < 0x80) return std::string(1, static_cast<char>(byte));
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", byte);
  return escape;
}

// Long texts are read eight bytes a step: a byte to escape is found wherever it stands.
TEST(JsonStringTest, FindsEveryByteToEscapeAtAnyPlaceInALongText) {
  for (int byte = 0; byte < 256; ++byte) {
    for (std::size_t at = 0; at < 24; ++at) {
      std::string text(24, 'a');
      text[at] = static_cast<char>(byte);
      std::string expected = "\"" + std::string(at, 'a') + ModelEscape(static_cast<unsigned char>(byte)) +
                             std::string(23 - at, 'a') + "\"";
      std::string out;
      AppendJsonString(&out, text);
      ASSERT_EQ(out, expected) << "byte " << byte << " at " << at;
    }
  }
}

}  // namespace
}  // namespace toolkit
