/*
 * Runs EchoArea lines through ParseHuskyLine at both depths and compares the record with what each
 * line should give. The first test settles which lines are areas and how tag and path are read;
 * the second covers the words after the path. There every line is parsed twice, so that the short
 * parse can be held against the whole one.
 */
#include "kestrel/parsers/husky.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/parsers/parser_testing.h"

namespace kestrel {
namespace {

TEST(HuskyLineTest, OnlyEchoAreaLinesAreEchoAreas) {
  const struct {
    const char* line;
    HuskyLineKind kind;
    const char* tag;
    const char* path;
  } cases[] = {
      {"EchoArea pb.test\t\t/husky/echo/pb.test\t-b Squish -g B 2:2435/424", HuskyLineKind::kArea,
       "PB.TEST", "/husky/echo/pb.test"},
      {"echoAREA \"Ru.Blog.Mithgol\" C:\\fido\\blog -d \"x\"", HuskyLineKind::kArea,
       "RU.BLOG.MITHGOL", "C:\\fido\\blog"},
      {"EchoArea C#.ECHO", HuskyLineKind::kArea, "C#.ECHO", ""},
      {"EchoArea", HuskyLineKind::kNoTag, "", ""},
      {"EchoArea \"\" /x", HuskyLineKind::kNoTag, "", ""},
      {"EchoAreaDefaults -b Squish", HuskyLineKind::kNotAnArea, "", ""},
      {"NetmailArea NETMAIL /husky/netmail", HuskyLineKind::kNotAnArea, "", ""},
      {"BadArea BAD /b", HuskyLineKind::kNotAnArea, "", ""},
      {"DupeArea DUPES /d", HuskyLineKind::kNotAnArea, "", ""},
      {"LocalArea PERSONAL /p", HuskyLineKind::kNotAnArea, "", ""},
      {"FileArea FILES /f", HuskyLineKind::kNotAnArea, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    AreaRecord record;
    // A leftover tag shows that an area line replaces what the record held before.
    record.tag = "LEFT";
    EXPECT_EQ(kestrel::ParseHuskyLine(c.line, ParseDepth::kUpToTag, &record), c.kind);
    // For the other kinds only the returned value is checked, so their tag and path columns are
    // unused.
    if (c.kind != HuskyLineKind::kArea) continue;
    EXPECT_EQ(record.tag.view(), c.tag);
    EXPECT_EQ(record.path.view(), c.path);
    EXPECT_TRUE(ListIsEmpty(record.nodes));
    ReleaseAreaRecord(record);
  }
  AreaRecord record;
  // Eighty letters go in and 75 come out, upper-cased: the long tag is cut and the line remains an
  // area.
  std::string long_tag(80, 't');
  ASSERT_EQ(kestrel::ParseHuskyLine("EchoArea " + long_tag + " /x", ParseDepth::kUpToTag, &record), HuskyLineKind::kArea);
  EXPECT_EQ(record.tag.view(), std::string(75, 'T'));
}

// The words after the path: options with their values, message base words, links and the rest.
TEST(HuskyLineTest, AWholeParseReadsOptionsLinksAndTheWordsThatAreNeither) {
  // In the row with 14 and foo, 14 is unparsed because no link stands before it; 2 then takes zone
  // and net from 2:5020/1, and .5 becomes a point of 2:5020/2. In the last row the board goes from
  // passthrough to Jam, so the later base word wins. A -p at the end of the line has no value and
  // is kept alone.
  const struct {
    std::string line;
    // The options keep the quotes as written. The description loses the opening one even when the
    // closing one is missing, and an inner quote stays, as in two"words.
    std::string board, options, description;
    std::vector<std::string> links, unparsed;
  } cases[] = {
      {"EchoArea pb.test\t\t/husky/echo/pb.test\t-b Squish -g B 2:2435/424", "Squish",
       "-b Squish -g B", "", {"2:2435/424"}, {}},
      // A value is never a link, even when it reads as an address.
      {"EchoArea 2432.Points /m/points -a 2:2432/601.29  Squish 2:2432/601 -p 14", "Squish",
       "-a 2:2432/601.29 -p 14", "", {"2:2432/601"}, {}},
      {"EchoArea binkley /m/binkley 2:2432/601  Squish", "Squish", "", "", {"2:2432/601"}, {}},
      {"EchoArea Ru.Blog /b -d \"\xD4\xC9\xC4\xCF \xC2\xCC\xCF\xC7\" -notinysb 2:5020/830 2:5019/40", "",
       "-d \"\xD4\xC9\xC4\xCF \xC2\xCC\xCF\xC7\" -notinysb", "\xD4\xC9\xC4\xCF \xC2\xCC\xCF\xC7",
       {"2:5020/830", "2:5019/40"}, {}},
      {"Echoarea sdn.stat /s -b squish -dupeCheck move -DupeHistory 11 -g Z -$m 1000 "
       "2:5020/9696.*",
       "squish", "-b squish -dupeCheck move -DupeHistory 11 -g Z -$m 1000", "", {},
       {"2:5020/9696.*"}},
      // Links chain as the nodes of an areas file do; a relative one needs a link before it.
      {"EchoArea A /a 14 2:5020/1 2 .5 3:1/1 foo", "", "", "",
       {"2:5020/1", "2:5020/2", "2:5020/2.5", "3:1/1"}, {"14", "foo"}},
      {"EchoArea A /a -D \"\" 2:1/1 -p", "", "-D \"\" -p", "", {"2:1/1"}, {}},
      {"EchoArea A /a -d \"no end 2:1/1", "", "-d \"no end 2:1/1", "no end 2:1/1", {}, {}},
      {"EchoArea A /a -d \"two\"words 2:1/1", "", "-d \"two\"words", "two\"words", {"2:1/1"}, {}},
      {"EchoArea A passthrough -b Jam -tinysb 2:1/1", "Jam", "-b Jam -tinysb", "", {"2:1/1"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    AreaRecord whole, up_to_tag;
    ASSERT_EQ(ParseHuskyLine(c.line, ParseDepth::kWholeRecord, &whole), HuskyLineKind::kArea);
    ASSERT_EQ(ParseHuskyLine(c.line, ParseDepth::kUpToTag, &up_to_tag), HuskyLineKind::kArea);
    EXPECT_EQ(whole.board.view(), c.board);
    EXPECT_EQ(whole.options, c.options);
    EXPECT_EQ(whole.description, c.description);
    std::vector<std::string> links;
    // The addresses are gathered as text in list order, so one comparison checks their number,
    // their order and how each was completed from the link before.
    for (NodeItem* node = ListFirst(whole.nodes); node != nullptr; node = ListNext(whole.nodes)) {
      // Node words carry no marks in this grammar.
      EXPECT_TRUE(node->mark.empty());
      links.push_back(parser_testing::AddressText(node->address));
    }
    EXPECT_EQ(links, c.links);
    EXPECT_EQ(whole.unparsed, c.unparsed);
    // Unparsed words do not count as links: the line whose only address is 2:5020/9696.* must
    // still have the flag set.
    EXPECT_EQ(whole.no_nodes, c.links.empty());
    EXPECT_EQ(up_to_tag.tag, whole.tag);
    EXPECT_EQ(up_to_tag.path, whole.path);
    // The short parse must leave the fields after the path empty, even on lines that have options
    // and links.
    EXPECT_TRUE(up_to_tag.options.empty() && up_to_tag.board.empty() && ListIsEmpty(up_to_tag.nodes));
  }
}

}  // namespace
}  // namespace kestrel
