#include <gtest/gtest.h>

#include <string>

#include "kestrel/parsers/grammars.h"
#include "kestrel/parsers/parser_testing.h"

namespace kestrel {

namespace {

using parser_testing::AreaCase;
using parser_testing::ExpectParsed;
using parser_testing::NotAnArea;
using parser_testing::ParseWith;

TEST(SquishLineTest, ReadsEchoAreaStatements) {
  const std::string long_tag(80, 'T');
  const std::string long_path(60, 'P');
  const AreaCase cases[] = {
      NotAnArea("; Squish configuration comment"),
      NotAnArea("SomeOtherStatement C:\\MAIL"),
      NotAnArea("NetArea NETMAIL C:\\MAIL\\NET"),
      NotAnArea("ECHOAREA"),           // eight characters
      NotAnArea("ECHOAREA,TAG PATH"),  // the ninth character must be a blank or a tab
      NotAnArea("ECHOAREAS TAG PATH"),
      {"EchoArea gardening d:\\mail\\garden -$ 1:234/5 6 7", false, "", "D:\\MAIL\\GARDEN", "-$",
       "GARDENING", {"1:234/5", "1:234/6", "1:234/7"}, false, ""},
      {"ECHOAREA LOCAL_CHAT C:\\MAIL\\CHAT -0 -$ -X1:234/6 1:234/5 6 7", false, "",
       "C:\\MAIL\\CHAT", "-0 -$", "LOCAL_CHAT", {"1:234/5", "X|1:234/6", "1:234/7"}, false, ""},
      // An exclusion is read against the empty address: 0:0/6 matches nothing.
      {"ECHOAREA LOCAL_CHAT C:\\MAIL\\CHAT -X6 1:234/5 6", false, "", "C:\\MAIL\\CHAT", "",
       "LOCAL_CHAT", {"1:234/5", "1:234/6"}, false, ""},
      {"ECHOAREA TEST_ECHO C:\\MAIL\\TEST", false, "", "C:\\MAIL\\TEST", "", "TEST_ECHO", {}, true,
       ""},
      {"ECHOAREA TEST_ECHO C:\\MAIL\\TEST 1:234/5, 6", false, "", "C:\\MAIL\\TEST", "",
       "TEST_ECHO", {"1:234/5"}, false, ""},
      // A word after the first node is in a node position even when it begins with "-".
      {"ECHOAREA TEST_ECHO C:\\MAIL\\TEST 1:234/5 -0", false, "", "C:\\MAIL\\TEST", "",
       "TEST_ECHO", {"1:234/5"}, false, "", {"-0"}},
      {"ECHOAREA ", false, "", "", "", "", {}, true, ""},
      {"echoarea tag", false, "", "", "", "TAG", {}, true, ""},
      // Every node equal to an exclusion is marked, by every exclusion; lower-case x too.
      {"ECHOAREA A P -x2:5/6 -X2:5/8 2:5/6 7 8 6", false, "", "P", "", "A",
       {"X|2:5/6", "2:5/7", "X|2:5/8", "X|2:5/6"}, false, ""},
      // Options end at the first word without a dash; exclusions alone leave no options.
      {"ECHOAREA A P -X1:2/3 -$ 1:2/3 -$m", false, "", "P", "-$", "A", {"X|1:2/3"}, false, "",
       {"-$M"}},
      {"ECHOAREA " + long_tag + " " + long_path, false, "", long_path, "",
       std::string(75, 'T'), {}, true, ""},
      // Tabs separate as blanks do, after the keyword too.
      {"ECHOAREA A P -$\t1:2/3", false, "", "P", "-$", "A", {"1:2/3"}, false, ""},
      {"echoArea\tTAG\t\tPATH\t-$\t1:2/3\t4", false, "", "PATH", "-$", "TAG",
       {"1:2/3", "1:2/4"}, false, ""},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    ExpectParsed(ParseWith(ParseSquishLine, c.line), c);
  }
}

// A tag that holds a control byte, "*", "?" or ":" is no echo's: the line is no area. "/" and
// the other bytes stay; an EchoArea without a tag keeps its empty tag.
TEST(SquishLineTest, ALineWhoseTagIsNoEchoTagIsNoArea) {
  for (const char* tag : {"*", "RU.*", "WHAT?", "2:5020/1", "A\x01B", "A\x7F:"}) {
    SCOPED_TRACE(tag);
    EXPECT_TRUE(ParseWith(ParseSquishLine, std::string("ECHOAREA ") + tag + " P 1:2/3").not_an_area);
  }
  for (const char* tag : {"RU.PL/I", "AIDS/ARC", "!CHINESE", "\x82\xE4", "C#.ECHO"}) {
    SCOPED_TRACE(tag);
    parser_testing::Parsed parsed = ParseWith(ParseSquishLine, std::string("ECHOAREA ") + tag);
    EXPECT_FALSE(parsed.not_an_area);
    EXPECT_EQ(parsed.tag, tag);
  }
  // The rule sees the whole word, before the cut to 75 characters.
  EXPECT_TRUE(ParseWith(ParseSquishLine, "ECHOAREA " + std::string(80, 'T') + "*").not_an_area);
}

TEST(SquishLineTest, OptionsKeepEveryWordOneBlankBetween) {
  std::string line = "ECHOAREA A P";
  std::string joined;
  for (int i = 10; i < 40; ++i) {
    line += "  -$" + std::to_string(i);
    joined += (i > 10 ? " -$" : "-$") + std::to_string(i);
  }
  line += " 1:2/3";
  parser_testing::Parsed parsed = ParseWith(ParseSquishLine, line);
  EXPECT_EQ(parsed.options, joined);
  EXPECT_EQ(parsed.nodes, (std::vector<std::string>{"1:2/3"}));
}

}  // namespace

}  // namespace kestrel
