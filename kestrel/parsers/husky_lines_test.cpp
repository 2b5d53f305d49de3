/*
 * Checks the line rules of fidoconfig text one function at a time, mostly with tables of inputs
 * and expected results. The functions keep no state, so the cases do not depend on their order;
 * SCOPED_TRACE names the row in a failure. The expectations fix the edge cases that callers rely
 * on, such as empty text, a lone quote and a missing operator.
 */
#include "kestrel/parsers/husky_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kestrel::ConditionResult;

TEST(HuskyLinesTest, CommentsNeedABlankBeforeAndABlankOrTheEndAfter) {
  const struct {
    const char* line;
    char comment_char;
    const char* kept;
  } cases[] = {
      {"# a whole comment line", '#', ""},
      {"#EchoArea OLD /x", '#', ""},
      {"EchoArea C#.ECHO /x", '#', "EchoArea C#.ECHO /x"},
      {"EchoArea A /x #not-a-comment", '#', "EchoArea A /x #not-a-comment"},
      {"EchoArea A /x # a comment", '#', "EchoArea A /x "},
      {"EchoArea A /x\t#\tafter tabs", '#', "EchoArea A /x\t"},
      {"EchoArea A /x #", '#', "EchoArea A /x "},
      // Quotes do not protect it.
      {"EchoArea A /x -d \"a # b\"", '#', "EchoArea A /x -d \"a "},
      {"EchoArea A /x ; comment", ';', "EchoArea A /x "},
      {"EchoArea A /x # kept", ';', "EchoArea A /x # kept"},
      {"; whole", ';', ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(kestrel::WithoutComment(c.line, c.comment_char), c.kept);
  }
}

TEST(HuskyLinesTest, OnlyTheLettersAToZMatchInAnyCase) {
  EXPECT_TRUE(kestrel::SameInAnyCase("EchoArea", "ECHOAREA"));
  EXPECT_TRUE(kestrel::SameInAnyCase("configdir", "ConfigDir"));
  EXPECT_TRUE(kestrel::SameInAnyCase("", ""));
  EXPECT_FALSE(kestrel::SameInAnyCase("EchoArea", "EchoAreas"));
  // These pairs differ only in bit 0x20, as the two cases of a letter do: "@" is 0x40 and "`" is
  // 0x60. Comparing with that bit set is therefore not enough, and the folded byte must also lie
  // between a and z.
  EXPECT_FALSE(kestrel::SameInAnyCase("@", "`"));
  EXPECT_FALSE(kestrel::SameInAnyCase("[x]", "{x}"));
  // Bytes above 0x7F are not folded, although 0xC1 with bit 0x20 set is 0xE1.
  EXPECT_FALSE(kestrel::SameInAnyCase("\xC1", "\xE1"));
}

TEST(HuskyLinesTest, ContinuationIsABlankAndABackslashAtTheEnd) {
  EXPECT_TRUE(kestrel::ContinuesOnNextLine("EchoArea A \\"));
  EXPECT_TRUE(kestrel::ContinuesOnNextLine("EchoArea A\t\\"));
  EXPECT_FALSE(kestrel::ContinuesOnNextLine("EchoArea A\\"));
  EXPECT_FALSE(kestrel::ContinuesOnNextLine("EchoArea A \\ "));
  // A backslash alone has no blank before it; the length test keeps the function from reading in
  // front of the line.
  EXPECT_FALSE(kestrel::ContinuesOnNextLine("\\"));
}

TEST(HuskyLinesTest, WordsAreSplitAtRunsOfBlanksAndTabs) {
  std::string_view rest;
  EXPECT_EQ(kestrel::SplitFirstWord("EchoArea\t\t pb.test \t/husky", &rest), "EchoArea");
  EXPECT_EQ(rest, "pb.test \t/husky");
  EXPECT_EQ(kestrel::SplitFirstWord("alone", &rest), "alone");
  EXPECT_EQ(rest, "");
  // Words of every length up to 20 end at a blank or a tab wherever it falls in an 8-byte step.
  for (std::size_t length = 0; length <= 20; ++length) {
    // The empty tail makes the word end with the text itself, where fewer than eight bytes may be
    // left to read. With length 0 the line begins with a blank, and the word comes out empty.
    for (const char* after : {" rest", "\trest", "\t \trest", ""}) {
      SCOPED_TRACE(std::to_string(length) + " [" + after + "]");
      std::string word(length, 'w');
      // The line needs a name of its own: rest points into it and is read in a later statement.
      std::string line = word + after;
      EXPECT_EQ(kestrel::SplitFirstWord(line, &rest), word);
      EXPECT_EQ(rest, *after == '\0' ? std::string_view() : std::string_view("rest"));
    }
  }
  EXPECT_EQ(kestrel::WithoutQuotes("\"Ru.Blog\""), "Ru.Blog");
  EXPECT_EQ(kestrel::WithoutQuotes("\"half"), "\"half");
  // The same character is first and last here, so only the length test stops it from counting as a
  // pair.
  EXPECT_EQ(kestrel::WithoutQuotes("\""), "\"");
}

TEST(HuskyLinesTest, ConditionsCompareInAnyCaseAndMatchReversed) {
  const struct {
    const char* expression;
    ConditionResult result;
  } cases[] = {
      {"hpt==HPT", ConditionResult::kTrue},
      {"\"hpt\" == \"htick\"", ConditionResult::kFalse},
      {"\"hpt\"==htick", ConditionResult::kFalse},
      {"hpt!=htick", ConditionResult::kTrue},
      {"hpt != hpt", ConditionResult::kFalse},
      // "=~" is true when the value does not match, "!~" when it does, as the tosser has it.
      {"hpt=~h*", ConditionResult::kFalse},
      {"hpt=~x*", ConditionResult::kTrue},
      {"hpt!~h?t", ConditionResult::kTrue},
      {"hpt!~x*", ConditionResult::kFalse},
      {"HTick!~h*k", ConditionResult::kTrue},
      {"abcabd !~ a*b*d", ConditionResult::kTrue},
      {"htick!~h*c", ConditionResult::kFalse},
      {"==", ConditionResult::kTrue},
      {"hpt", ConditionResult::kNoOperator},
      {"a = b", ConditionResult::kNoOperator},
      {"", ConditionResult::kNoOperator},
  };
  // The row "==" is true because both sides are empty and so equal, while "a = b" holds none of
  // the four operators.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(kestrel::EvaluateCondition(c.expression), c.result);
  }
}

}  // namespace
