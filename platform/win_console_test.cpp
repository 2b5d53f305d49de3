// What a console window is given for the bytes the programs write: UTF-8 names as their
// characters, other 8-bit bytes as the console's code page shows them, and a UTF-8 sequence cut
// by a flush kept whole for the next one.
#include <gtest/gtest.h>

#include <string>

#include "platform/win_console.h"

namespace platform {
namespace {

constexpr unsigned kUsCodePage = 437;
constexpr unsigned kCyrillicCodePage = 866;

TEST(ConsoleCharacters, Utf8ShowsItsCharactersOtherBytesTheCodePages) {
  const struct {
    const char* what;
    std::string bytes;
    unsigned code_page;
    std::wstring shown;
  } cases[] = {
      {"ASCII and escape sequences as they are", "\x1b[37mECHOES.TXT\r\n", kUsCodePage,
       L"\x1b[37mECHOES.TXT\r\n"},
      {"a name in UTF-8", "Compiling \xc3\x89" "CHOS.TXT", kUsCodePage, L"Compiling \u00c9CHOS.TXT"},
      {"three and four bytes", "\xe2\x82\xac \xf0\x9f\x90\xa6", kUsCodePage,
       L"\u20ac \xd83d\xdc26"},
      {"a CP437 byte", "\x8e" "DITION", kUsCodePage, L"\u00c4DITION"},
      {"a CP866 byte", "\x8e" "\xa1", kCyrillicCodePage, L"\u041e\u0431"},
      {"UTF-8 and CP866 on one row", "\xc3\x89 \x8e", kCyrillicCodePage, L"\u00c9 \u041e"},
      {"overlong forms and surrogates are no UTF-8", "\xc0\xaf\xed\xa0\x80", kUsCodePage,
       L"\u2514\u00bb\u03c6\u00e1\u00c7"},
      {"a lead byte without its continuation", "\xc3" "A", kUsCodePage, L"\u251cA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string held;
    EXPECT_EQ(ConsoleCharacters(c.bytes, c.code_page, &held), c.shown);
    EXPECT_EQ(held, "");
  }
}

TEST(ConsoleCharacters, ASequenceCutByAFlushIsShownWithTheNextBytes) {
  std::string held;
  EXPECT_EQ(ConsoleCharacters("caf\xc3", kUsCodePage, &held), L"caf");
  EXPECT_EQ(held, "\xc3");
  EXPECT_EQ(ConsoleCharacters("\xa9 list", kUsCodePage, &held), L"\u00e9 list");
  EXPECT_EQ(held, "");
  EXPECT_EQ(ConsoleCharacters("\xf0\x9f", kUsCodePage, &held), L"");
  EXPECT_EQ(ConsoleCharacters("\x90", kUsCodePage, &held), L"");
  EXPECT_EQ(held, "\xf0\x9f\x90");
  // Held at the end of the run, it is shown byte by byte as the code page has them.
  EXPECT_EQ(ConsoleCharacters(held, kUsCodePage, nullptr), L"\u2261\u0192\u00c9");
}

}  // namespace
}  // namespace platform
