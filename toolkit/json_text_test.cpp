#include "toolkit/json_text.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace toolkit
