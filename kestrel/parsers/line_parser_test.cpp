#include "kestrel/parsers/line_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/parsers/grammars.h"

namespace kestrel {

namespace {

TEST(SplitNodeMarkTest, MarkEndsAtAllAnAddressCharacterOrTheLastCharacter) {
  const struct {
    std::string word, mark, address;
  } cases[] = {
      {"1:234/5", "", "1:234/5"}, {"R6", "R", "6"},           {"!W7", "!W", "7"},
      {"XALL", "X", "ALL"},       {"ALL", "", "ALL"},         {"XYZ", "XY", "Z"},
      {"R", "", "R"},             {"R.1", "R", ".1"},         {"W@NET", "W", "@NET"},
      {"AL", "A", "L"},           {"ABCDEFGHIJKL5", "ABCDEFGHIJ", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    MarkText mark("stale");
    std::string_view address;
    SplitNodeMark(c.word, &mark, &address);
    EXPECT_EQ(mark.view(), c.mark);
    EXPECT_EQ(address, c.address);
  }
}

// A line that is no area leaves the record as it was: an empty one (every grammar but JMail's
// makes its own empty test, the line source never hands such lines over; QEcho takes blanks and
// tabs off first), and one whose tag is no echo tag.
TEST(LineParserTest, ALineThatIsNoAreaLeavesTheRecordAlone) {
  const struct {
    LineParseFunction parse;
    std::vector<const char*> lines;
  } cases[] = {
      {ParseSquishLine, {"", " ", "\tECHOAREA TAG", "ECHOAREA *.* P"}},
      {ParseQMailLine, {"", " ", "\tP TAG", "P 2:5020/1", "P A*B 1:2/3"}},
      {ParseQEchoLine, {"", " ", " \t ", "\t1 2:5020/1"}},
      {ParseZMailHLine, {"", " ", "\tP TAG", "1 WHAT? R6"}},
      {ParseJMailHudsonLine, {"O D:\\P 2:5020/1", "12 BAD\x02TAG 1:2/3 ; note"}},
      {ParseJMailSquishLine, {"$D:\\P URL:X"}},
      {ParseJMailJamLine, {"O P *"}},
  };
  for (const auto& c : cases) {
    for (const char* line : c.lines) {
      SCOPED_TRACE(line);
      AreaRecord record;
      record.tag = "KEPT";
      toolkit::Text255 comment("old");
      for (ParseDepth depth : {ParseDepth::kWholeRecord, ParseDepth::kUpToTag}) {
        EXPECT_FALSE(c.parse(line, depth, &record, &comment));
        EXPECT_EQ(record.tag.view(), "KEPT");
        EXPECT_EQ(record.board.view(), "");
        // JMail's comment is the line's trailing one; the others have none.
        if (c.parse != ParseJMailHudsonLine) {
          EXPECT_TRUE(comment.empty());
        }
      }
    }
  }
}

TEST(LineParserTest, ReusedRecordHoldsOnlyTheLatestLine) {
  AreaRecord record;
  toolkit::Text255 comment;
  ParseZMailHLine("1 FIRST 1:2/3 4 5", ParseDepth::kWholeRecord, &record, &comment);
  EXPECT_EQ(record.nodes.count(), 3);
  ParseZMailHLine("2 SECOND", ParseDepth::kWholeRecord, &record, &comment);
  EXPECT_EQ(record.tag.view(), "SECOND");
  EXPECT_TRUE(ListIsEmpty(record.nodes));
  EXPECT_TRUE(record.no_nodes);
  ReleaseAreaRecord(record);
  EXPECT_TRUE(record.tag.empty());
  EXPECT_FALSE(record.no_nodes);
  EXPECT_EQ(record.nodes.item_size(), 0);
}

}  // namespace

}  // namespace kestrel
