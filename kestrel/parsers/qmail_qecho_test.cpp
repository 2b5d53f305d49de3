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
      // A later ";" is part of a word, and the words after it are further nodes.
      {"P TAG 1:2/3 ;4 5", false, "", "P", "", "TAG", {"1:2/3", "1:2/0", "1:2/5"}, false, ""},
      {"P TAG 1:2/3, 4", false, "", "P", "", "TAG", {"1:2/3"}, false, ""},
      {"P TAG R6", false, "", "P", "", "TAG", {"0:0/0"}, false, ""},  // no marks for QMail
      // Leading blanks are not removed here (the line source removes them first).
      {"  ; X", false, "", ";", "", "X", {}, true, ""},
      {std::string(60, 'p') + " " + std::string(80, 't'), false, "", std::string(50, 'P'), "",
       std::string(75, 'T'), {}, true, ""},
      // Tabs separate; a tag that no echo has makes the line no area, "/" stays.
      {"C:\\MAIL\t\tGARDEN\t1:234/5 \t6\t", false, "", "C:\\MAIL", "", "GARDEN",
       {"1:234/5", "1:234/6"}, false, ""},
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
      {"5 TAG 2:3/4.1 .2 ALL", false, "5", "", "", "TAG",
       {"2:3/4.1", "2:3/0.2", "0:0/0 ALL-ZONES"}, false, ""},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    ExpectParsed(ParseWith(ParseQEchoLine, c.line), c);
  }
}

}  // namespace

}  // namespace kestrel
