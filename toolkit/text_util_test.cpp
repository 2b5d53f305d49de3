/*
 * Checks the text helpers against tables of inputs with their expected results, chosen at the
 * edges where an answer changes. The progress tests write through a PlainConsole into a string, so
 * they can compare the cursor column while the console lives and the finished row once it is gone.
 */
#include "toolkit/text_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

#include "platform/console.h"
#include "platform/file_system.h"
#include "test_support/platform/temp_dir.h"

namespace toolkit {

namespace {

TEST(UpperCaseTest, FoldsOnlyAToZ) {
  struct Case {
    std::string text;
    std::string upper;
  };
  // 0x60 and 0x7B lie just outside a to z and must stay as they are.
  const Case cases[] = {
      {"", ""},
      {"abcXYZ", "ABCXYZ"},
      {"az", "AZ"},
      {"\x60\x7B", "\x60\x7B"},
      {"\x82\xE4\xFF", "\x82\xE4\xFF"},
      {"echo_1.x-Y", "ECHO_1.X-Y"},
      {std::string("a\0b\r", 4), std::string("A\0B\r", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UpperCase(c.text).view(), c.upper);
  }
}

TEST(UpperCaseTest, KeepsTheFirst255BytesOrTheCapacityAskedFor) {
  Text255 upper = UpperCase(std::string(300, 'q'));
  EXPECT_EQ(upper.view(), std::string(255, 'Q'));
  // The ninth byte is the blank, so the cut falls just behind it.
  EXPECT_EQ(UpperCased<9>("echoarea tag").view(), "ECHOAREA ");
  char out[4];
  EXPECT_EQ(UpperCaseInto("abcdef", out, sizeof out), 4u);
  EXPECT_EQ(std::string_view(out, 4), "ABCD");
}

TEST(IsEmptyTextTest, EmptyMeansNotAboveOneBlank) {
  struct Case {
    std::string text;
    bool empty;
  };
  const Case cases[] = {
      {"", true},
      {" ", true},
      {"\x1F", true},
      {std::string("\0X", 2), true},
      {"\tTAB", true},
      {"  ", false},
      {" X", false},
      {"!", false},
      {"A", false},
      {"\x80", false},
      {"\xFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(IsEmptyText(c.text), c.empty);
  }
}

// A label that leaves the cursor at column 20, where the counter goes.
constexpr std::string_view kLabel = "  -- Loading tags [";
// Columns count from 1, so 19 characters leave the cursor at column 20.
static_assert(kLabel.size() == 19);

TEST(ShowProgressTest, RewritesTheCountInPlace) {
  struct Case {
    std::vector<long> counts;
    std::string row;
  };
  // Each row is five wide, blanks included: -9999 fills it, and 12 after it leaves three blanks.
  const Case cases[] = {
      {{5, 125}, "125  "},
      {{5}, "5    "},
      {{32767, 7}, "7    "},
      {{-9999, 12}, "12   "},
      {{125, -5}, "-5   "},
      {{0}, "0    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    std::string output;
    {
      platform::PlainConsole console(&output);
      console.Write(kLabel);
      ASSERT_EQ(console.Column(), 20);
      for (long count : c.counts) ShowProgress(console, 20, count);
      std::string last = std::to_string(c.counts.back());
      EXPECT_EQ(console.Column(), 20 + static_cast<int>(last.size()));
      console.EndLine();
    }
    EXPECT_EQ(output, std::string(kLabel) + c.row + "\n");
  }
}

TEST(ShowProgressTest, CursorStaysBehindTheLastDigit) {
  std::string output;
  {
    platform::PlainConsole console(&output);
    console.Write(kLabel);
    ShowProgress(console, 20, 5);
    ShowProgress(console, 20, 125);
    EXPECT_EQ(console.Column(), 23);
    console.Write("]");
    console.EndLine();
  }
  // The bracket takes the fourth of the five cells, right behind 125, and the last blank stays.
  EXPECT_EQ(output, std::string(kLabel) + "125] \n");
}

}  // namespace

}  // namespace toolkit
