#include "toolkit/json_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace toolkit {
namespace {

// The text as a JSON string, written after "[" in the room made for it.
std::string Json(std::string_view text) {
  LineWriter line;
  char* out = line.Reserve(1 + JsonStringRoom(text.size()));
  *out++ = '[';
  line.Commit(PutJsonString(out, text));
  return std::string(line.text());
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

// The model's JSON string of a text.
std::string ModelJson(std::string_view text) {
  std::string json = "\"";
  for (char byte : text) json += ModelEscape(static_cast<unsigned char>(byte));
  return json + "\"";
}

// Texts are read eight bytes a step, the last step padded: a byte to escape is found wherever it
// stands, in a text of any length, and next to others.
TEST(JsonStringTest, FindsEveryByteToEscapeAtAnyPlaceInATextOfAnyLength) {
  for (std::size_t size = 1; size <= 24; ++size) {
    for (int byte = 0; byte < 256; ++byte) {
      for (std::size_t at = 0; at < size; ++at) {
        std::string text(size, 'a');
        text[at] = static_cast<char>(byte);
        ASSERT_EQ(Json(text), "[" + ModelJson(text)) << "byte " << byte << " at " << at << " of "
                                                     << size;
      }
    }
  }
  const std::string runs = "\"\\\x01\xff\"abc\x7f\\\\\x80\n\t";
  for (std::size_t from = 0; from < runs.size(); ++from) {
    ASSERT_EQ(Json(runs.substr(from)), "[" + ModelJson(runs.substr(from))) << from;
  }
}

}  // namespace
}  // namespace toolkit
