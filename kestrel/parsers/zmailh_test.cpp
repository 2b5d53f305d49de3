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

TEST(ZMailHLineTest, ReadsBoardTagAndMarkedNodes) {
  const AreaCase cases[] = {
      NotAnArea("; list of echo areas"),
      {"12 LOCAL_CHAT 1:234/5 R6 !W7", false, "12", "", "", "LOCAL_CHAT",
       {"1:234/5", "R|1:234/6", "!W|1:234/7"}, false, ""},
      // The first 10 of the 12 characters ahead of the digit are the mark.
      {"12 LOCAL_CHAT 1:2/3 ABCDEFGHIJKL5", false, "12", "", "", "LOCAL_CHAT",
       {"1:2/3", "ABCDEFGHIJ|1:2/5"}, false, ""},
      // 5 alone has no node before it, XALL is a wildcard, and XYZ, R and W@net hold no address:
      // each is unparsed, whole.
      {"12 LOCAL_CHAT ABCDEFGHIJKL5", false, "12", "", "", "LOCAL_CHAT", {}, false, "",
       {"ABCDEFGHIJKL5"}},
      {"12 LOCAL_CHAT XALL", false, "12", "", "", "LOCAL_CHAT", {}, false, "", {"XALL"}},
      {"12 LOCAL_CHAT XYZ", false, "12", "", "", "LOCAL_CHAT", {}, false, "", {"XYZ"}},
      {"12 LOCAL_CHAT R", false, "12", "", "", "LOCAL_CHAT", {}, false, "", {"R"}},
      {"12 TAG 2:3/4 R.1 W@net", false, "12", "", "", "TAG", {"2:3/4", "R|2:3/4.1"}, false, "",
       {"W@NET"}},
      {"12 TAG 1:2/3 ;4", false, "12", "", "", "TAG", {"1:2/3", ";|1:2/4"}, false, ""},
      {"12 TAG 1:2/3, R4", false, "12", "", "", "TAG", {"1:2/3"}, false, ""},
      {"AREAS FILE", false, "AREAS", "", "", "FILE", {}, true, ""},
      {"12", false, "12", "", "", "", {}, true, ""},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    ExpectParsed(ParseWith(ParseZMailHLine, c.line), c);
  }
}

}  // namespace

}  // namespace kestrel
