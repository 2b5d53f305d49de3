/*
 * Feeds area lines to the three JMail parsers and compares board, path, tag, nodes and trailing
 * comment with the expected values. One table serves all the message bases, each row carrying the
 * parser it is meant for, since they differ only in how the leading words are read. ParseWith runs
 * the parser and ExpectParsed does the comparing.
 */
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

// Pairs a line and its expected record with the parser to run, because the same text can give
// different records under different bases.
struct JMailCase {
  LineParseFunction parse;  // the parser of one message base
  AreaCase area;
};

constexpr LineParseFunction kHudson = ParseJMailHudsonLine;
constexpr LineParseFunction kSquish = ParseJMailSquishLine;
constexpr LineParseFunction kJam = ParseJMailJamLine;

// Tells the parsers apart by comparing function pointers; whatever is neither Hudson nor Squish is
// called JAM, so a further parser would need its own branch here.
std::string BaseName(LineParseFunction parse) {
  return parse == kHudson ? "Hudson" : parse == kSquish ? "Squish" : "JAM";
}

TEST(JMailLineTest, ReadsLeadingWordsByMessageBase) {
  // Sixty characters show that a long leading word is kept whole, as a board for JAM and as a path
  // after "$" for Squish.
  const std::string long_word(60, 'B');
  // The first character decides by base: "#D:\..." is split into board "#" and a path for Squish
  // but stays one board for JAM, and "$X" stays whole for Hudson. Squish drops a plain first word
  // such as 12, leaving board and path empty. In "1:234/5 R6" the R is the mark and 6 is completed
  // to 1:234/6. "12;only" is cut at the ";" first, which leaves an area without a tag.
  const JMailCase cases[] = {
      {kHudson, NotAnArea("; echo areas of this system")},
      {kSquish, NotAnArea("; echo areas of this system")},
      {kJam, NotAnArea(";")},
      {kHudson,
       {"12 gardening 1:234/5 6 ; Ask first", false, "12", "", "", "GARDENING",
        {"1:234/5", "1:234/6"}, false, "; Ask first"}},
      {kHudson,
       {"O D:\\MAIL\\PASS GARDENING 1:234/5", false, "O", "D:\\MAIL\\PASS", "", "GARDENING",
        {"1:234/5"}, false, ""}},
      // "O" always takes the next word as the path, so the address stands where the tag does: a
      // tag with ":" is no echo's, and the line is no area.
      {kHudson, NotAnArea("O GARDENING 1:234/5")},
      {kHudson, {"O\tGARDENING\tRU.PL/I\t1:234/5", false, "O", "GARDENING", "", "RU.PL/I",
                 {"1:234/5"}, false, ""}},
      {kHudson, {"o path tag", false, "O", "PATH", "", "TAG", {}, true, ""}},
      {kHudson, {"$X TAG", false, "$X", "", "", "TAG", {}, true, ""}},
      {kSquish,
       {"$D:\\MAIL\\GARDEN GARDENING 1:234/5 R6", false, "$", "D:\\MAIL\\GARDEN", "", "GARDENING",
        {"1:234/5", "R|1:234/6"}, false, ""}},
      {kSquish,
       {"#D:\\MAIL\\GARDEN GARDENING 1:234/5", false, "#", "D:\\MAIL\\GARDEN", "", "GARDENING",
        {"1:234/5"}, false, ""}},
      {kSquish, {"12 GARDENING 1:234/5", false, "", "", "", "GARDENING", {"1:234/5"}, false, ""}},
      {kSquish, {"$ TAG", false, "$", "", "", "TAG", {}, true, ""}},
      {kSquish, {"# TAG", false, "#", "", "", "TAG", {}, true, ""}},
      {kSquish, {"O P TAG", false, "O", "P", "", "TAG", {}, true, ""}},
      {kJam,
       {"D:\\JAM\\GARDEN GARDENING 1:234/5 !W7", false, "D:\\JAM\\GARDEN", "", "", "GARDENING",
        {"1:234/5", "!W|1:234/7"}, false, ""}},
      {kJam,
       {"#D:\\JAM\\GARDEN GARDENING", false, "#D:\\JAM\\GARDEN", "", "", "GARDENING", {}, true,
        ""}},
      {kJam, {"$D:\\JAM\\X TAG", false, "$", "D:\\JAM\\X", "", "TAG", {}, true, ""}},
      {kJam, {"$ TAG", false, "$", "", "", "TAG", {}, true, ""}},
      {kJam, {"O P TAG", false, "O", "P", "", "TAG", {}, true, ""}},
      {kHudson, {"12 GARDENING ;1:234/5", false, "12", "", "", "GARDENING", {}, true, ";1:234/5"}},
      {kJam, {"12 GARDENING ;1:234/5", false, "12", "", "", "GARDENING", {}, true, ";1:234/5"}},
      // The comment runs from the first ";" on, in the line's own letter case.
      {kHudson,
       {"12 Tag 1:2/3 ; One; two", false, "12", "", "", "TAG", {"1:2/3"}, false, "; One; two"}},
      {kHudson, {"12;only", false, "12", "", "", "", {}, true, ";only"}},
      {kHudson, {"12 TAG 1:2/3, 4", false, "12", "", "", "TAG", {"1:2/3"}, false, ""}},
      {kJam,
       {long_word + " TAG", false, long_word, "", "", "TAG", {}, true, ""}},
      {kSquish,
       {"$" + long_word + " TAG", false, "$", long_word, "", "TAG", {}, true, ""}},
  };
  for (const JMailCase& c : cases) {
    // Some lines appear under more than one base, so the line alone would not identify the failing
    // row.
    SCOPED_TRACE(BaseName(c.parse) + " line \"" + c.area.line + "\"");
    ExpectParsed(ParseWith(c.parse, c.area.line), c.area);
  }
}

TEST(JMailLineTest, CommentIsClearedOnEveryAreaLine) {
  // The line has no ";", so nothing is assigned to the comment and only the parser's clearing can
  // empty it.
  parser_testing::Parsed parsed = ParseWith(kHudson, "12 TAG");
  EXPECT_EQ(parsed.comment, "");  // ParseWith starts from a stale comment
}

}  // namespace

}  // namespace kestrel
