// Test support for the line parsers: runs one parser on one line and describes the record it
// filled in plain texts, so that tables of cases can state expected results briefly. Every line
// is parsed whole and up to the tag, and the two are held to agree.
#ifndef KESTREL_PARSERS_PARSER_TESTING_H_
#define KESTREL_PARSERS_PARSER_TESTING_H_

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestrel/area_record.h"
#include "kestrel/parsers/grammars.h"
#include "kestrel/parsers/line_parser.h"

namespace kestrel {

namespace parser_testing {

// "2:345/6", "2:345/6.1@DOMAIN"; a wildcard address ends in " ALL-ZONES", " ALL-NETS",
// " ALL-NODES" or " ALL-POINTS".
inline std::string AddressText(const Address& a) {
  std::string text = std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" +
                     std::to_string(a.node);
  if (a.point != 0) text += "." + std::to_string(a.point);
  if (!a.domain.empty()) text += "@" + a.domain.str();
  if (a.all_zones) text += " ALL-ZONES";
  if (a.all_nets) text += " ALL-NETS";
  if (a.all_nodes) text += " ALL-NODES";
  if (a.all_points) text += " ALL-POINTS";
  return text;
}

// The address, after its mark and a "|" when it has one: "R|1:234/6".
inline std::string NodeText(const NodeItem& item) {
  std::string address = AddressText(item.address);
  return item.mark.empty() ? address : item.mark.str() + "|" + address;
}

struct Parsed {
  bool not_an_area = false;
  std::string board, path, options, tag;
  std::vector<std::string> nodes;
  bool no_nodes = false;
  std::string comment;
  std::vector<std::string> unparsed;
};

// The fields of an area line's parse; of a line that is no area, only the decision.
inline void ExpectSameParse(const Parsed& parsed, const Parsed& expected) {
  EXPECT_EQ(parsed.not_an_area, expected.not_an_area);
  if (expected.not_an_area) return;
  EXPECT_EQ(parsed.board, expected.board);
  EXPECT_EQ(parsed.path, expected.path);
  EXPECT_EQ(parsed.options, expected.options);
  EXPECT_EQ(parsed.tag, expected.tag);
  EXPECT_EQ(parsed.nodes, expected.nodes);
  EXPECT_EQ(parsed.no_nodes, expected.no_nodes);
  EXPECT_EQ(parsed.comment, expected.comment);
  EXPECT_EQ(parsed.unparsed, expected.unparsed);
}

// Parses the line with the depth given, the record in the state the previous line left it
// (empty).
inline Parsed ParseTo(ParseDepth depth, LineParseFunction parse, const std::string& line) {
  AreaRecord record;
  toolkit::Text255 comment("stale comment");
  Parsed parsed;
  parsed.not_an_area = !parse(line, depth, &record, &comment);
  if (depth == ParseDepth::kUpToTag) {
    EXPECT_EQ(record.nodes.item_size(), 0);  // not set up
  }
  parsed.board = record.board.str();
  parsed.path = record.path.str();
  parsed.options = record.options;
  parsed.tag = record.tag.str();
  for (NodeItem* item = ListFirst(record.nodes); item != nullptr; item = ListNext(record.nodes)) {
    parsed.nodes.push_back(NodeText(*item));
  }
  parsed.no_nodes = record.no_nodes;
  parsed.comment = comment.str();
  parsed.unparsed = record.unparsed;
  return parsed;
}

// Parses the line whole, and checks that a parse up to the tag, as the index makes it, agrees:
// the same decision, comment, tag and fields before the tag (all but Squish's path and options),
// and nothing after it.
inline Parsed ParseWith(LineParseFunction parse, const std::string& line) {
  Parsed whole = ParseTo(ParseDepth::kWholeRecord, parse, line);
  Parsed up_to_tag = ParseTo(ParseDepth::kUpToTag, parse, line);
  Parsed expected = whole;
  if (!whole.not_an_area) {
    if (parse == ParseSquishLine) expected.path.clear();
    expected.options.clear();
    expected.nodes.clear();
    expected.no_nodes = false;
    expected.unparsed.clear();
  }
  ExpectSameParse(up_to_tag, expected);
  return whole;
}

// An area line's expected record, or a line that is no area; the words in link positions that
// are no address last.
struct AreaCase {
  std::string line;
  bool not_an_area;
  std::string board, path, options, tag;
  std::vector<std::string> nodes;
  bool no_nodes;
  std::string comment;
  std::vector<std::string> unparsed = {};
};

inline void ExpectParsed(const Parsed& parsed, const AreaCase& c) {
  ExpectSameParse(parsed, {c.not_an_area, c.board, c.path, c.options, c.tag, c.nodes, c.no_nodes,
                           c.comment, c.unparsed});
}

inline AreaCase NotAnArea(std::string line) {
  return {std::move(line), true, "", "", "", "", {}, false, "", {}};
}

}  // namespace parser_testing

}  // namespace kestrel

#endif  // KESTREL_PARSERS_PARSER_TESTING_H_
