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

TEST(QMailLineTest, ReadsPathTagAndNodes) {
  const AreaCase cases[] = {
      NotAnArea("; list of echo areas"),
      {"c:\\mail\\garden gardening 1:234/5 2:345/6 7", false, "", "C:\\MAIL\\GARDEN", "",
       "GARDENING", {"1:234/5", "2:345/6", "2:345/7"}, false, ""},
      // No keyword: a heading is an area too.
      {"AREAS FILE", false, "", "AREAS", "", "FILE", {}, true, ""},
      {"ALONE", false, "", "ALONE", "", "", {}, true, ""},
      // A later ";" is part of a word, and the words after it are further nodes; a word that is
      // no address is unparsed and no link of the chain.
      {"P TAG 1:2/3 ;4 5", false, "", "P", "", "TAG", {"1:2/3", "1:2/5"}, false, "", {";4"}},
      {"P TAG 1:2/3, 4", false, "", "P", "", "TAG", {"1:2/3"}, false, ""},
      {"P TAG R6", false, "", "P", "", "TAG", {}, false, "", {"R6"}},  // no marks for QMail
      // A node or point alone needs a node before it.
      {"P TAG 6 .1 1:2/3 6 .1", false, "", "P", "", "TAG", {"1:2/3", "1:2/6", "1:2/6.1"}, false,
       "", {"6", ".1"}},
      // Leading blanks are not removed here (the line source removes them first).
      {"  ; X", false, "", ";", "", "X", {}, true, ""},
      {std::string(60, 'p') + " " + std::string(80, 't'), false, "", std::string(60, 'P'), "",
       std::string(75, 'T'), {}, true, ""},
      // Tabs separate; a tag that no echo has makes the line no area, "/" stays.
      {"C:\\MAIL\t\tGARDEN\t1:234/5 \t6\t", false, "", "C:\\MAIL", "", "GARDEN",
       {"1:234/5", "1:234/6"}, false, ""},
      // Words that tabs part are node words too: one that is no address is unparsed.
      {"P\tTAG\t2:5020/1\tALL\t.4\t2:5020/1@fidonet.org", false, "", "P", "", "TAG",
       {"2:5020/1", "2:5020/1.4"}, false, "", {"ALL", "2:5020/1@FIDONET.ORG"}},
      NotAnArea("Address 2:5020/1.5"),
      NotAnArea("LIST https://fido.example/list"),
      NotAnArea("P BAD*.WILDCARD 1:2/3"),
      {"#X RU.PL/I 2:5020/204", false, "", "#X", "", "RU.PL/I", {"2:5020/204"}, false, ""},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    ExpectParsed(ParseWith(ParseQMailLine, c.line), c);
  }
}

TEST(QEchoLineTest, ReadsBoardTagAndNodes) {
  const AreaCase cases[] = {
      NotAnArea("; list of echo areas"),
      NotAnArea("   ; QEcho removes leading blanks first"),
      {"5 GARDENING 1:234/5 6 7", false, "5", "", "", "GARDENING",
       {"1:234/5", "1:234/6", "1:234/7"}, false, ""},
      {"5 GARDENING", false, "5", "", "", "GARDENING", {}, true, ""},
      {"AREAS FILE", false, "AREAS", "", "", "FILE", {}, true, ""},
      {"5", false, "5", "", "", "", {}, true, ""},
      // A point alone is one of the node before it; a wildcard is no node.
      {"5 TAG 2:3/4.1 .2 ALL", false, "5", "", "", "TAG", {"2:3/4.1", "2:3/4.2"}, false, "",
       {"ALL"}},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    ExpectParsed(ParseWith(ParseQEchoLine, c.line), c);
  }
}

}  // namespace

}  // namespace kestrel
