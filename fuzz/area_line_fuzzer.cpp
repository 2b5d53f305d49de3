// Fuzz target: the areas-file line parsers of every processor, JMail over each message base.
//
// Each line of the input (split at line feeds) goes to every parser, into one record per parser
// that is released after each area as the index run does it. A parse must agree with its flag:
// no area leaves the record empty, an area leaves a set-up node list whose count is what a walk
// finds and which is empty exactly when the no-nodes flag is set. Texts keep to their capacities,
// record texts are upper case, marks are what the grammar allows, and releasing empties the record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "kestrel/area_record.h"
#include "kestrel/parsers/grammars.h"
#include "kestrel/parsers/line_parser.h"
#include "toolkit/short_string.h"
#include "toolkit/text_util.h"

namespace {

enum class MarkRule { kNone, kExclusion, kAheadOfAddress };
// Which lines a grammar turns down before looking for an area.
enum class LineRule { kSquishKeyword, kSemicolonFirst, kJMail };

struct Grammar {
  LineParseFunction parse;
  MessageBaseKind message_base;
  MarkRule marks;
  LineRule lines;
  bool skips_leading_blanks;  // QEcho takes blanks off the front itself
};

constexpr Grammar kGrammars[] = {
    {ParseSquishLine, MessageBaseKind::kNone, MarkRule::kExclusion, LineRule::kSquishKeyword,
     false},
    {ParseQMailLine, MessageBaseKind::kNone, MarkRule::kNone, LineRule::kSemicolonFirst, false},
    {ParseQEchoLine, MessageBaseKind::kNone, MarkRule::kNone, LineRule::kSemicolonFirst, true},
    {ParseZMailHLine, MessageBaseKind::kNone, MarkRule::kAheadOfAddress, LineRule::kSemicolonFirst,
     false},
    {ParseJMailLine, MessageBaseKind::kHudson, MarkRule::kAheadOfAddress, LineRule::kJMail, false},
    {ParseJMailLine, MessageBaseKind::kSquish, MarkRule::kAheadOfAddress, LineRule::kJMail, false},
    {ParseJMailLine, MessageBaseKind::kJam, MarkRule::kAheadOfAddress, LineRule::kJMail, false},
};

bool IsUpperCase(std::string_view text) {
  for (char c : text) {
    if (c >= 'a' && c <= 'z') return false;
  }
  return true;
}

bool IsEmptyState(AreaRecord& record) {
  return !record.no_nodes && record.board.empty() && record.path.empty() &&
         record.options.empty() && record.tag.empty() && ListIsEmpty(record.nodes) &&
         record.nodes.count() == 0 && record.nodes.item_size() == 0 &&
         ListFirst(record.nodes) == nullptr;
}

// What the grammar's own first test says of the line (its first 255 characters).
enum class LineKind { kEmpty, kNotAnArea, kArea };

LineKind KindOf(const Grammar& grammar, std::string_view line) {
  if (grammar.skips_leading_blanks) {
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(' ')));
  }
  line = line.substr(0, Text255::kCapacity);
  if (grammar.lines == LineRule::kJMail) {
    return !line.empty() && line[0] == ';' ? LineKind::kNotAnArea : LineKind::kArea;
  }
  if (IsEmptyText(line)) return LineKind::kEmpty;
  if (grammar.lines == LineRule::kSemicolonFirst) {
    return line[0] == ';' ? LineKind::kNotAnArea : LineKind::kArea;
  }
  return UpperCase(line.substr(0, 9)).view() == "ECHOAREA " ? LineKind::kArea
                                                            : LineKind::kNotAnArea;
}

void CheckNode(const Grammar& grammar, const NodeItem& node) {
  FUZZ_CHECK(node.mark.size() <= 10);
  FUZZ_CHECK(IsUpperCase(node.mark.view()));
  if (grammar.marks == MarkRule::kNone) FUZZ_CHECK(node.mark.empty());
  if (grammar.marks == MarkRule::kExclusion) {
    FUZZ_CHECK(node.mark.empty() || node.mark.view() == "X");
  }
  const Address& address = node.address;
  FUZZ_CHECK(address.domain.size() <= 8 && IsUpperCase(address.domain.view()));
  FUZZ_CHECK(address.all_zones + address.all_nets + address.all_nodes + address.all_points <= 1);
}

void CheckArea(const Grammar& grammar, AreaRecord& record) {
  FUZZ_CHECK(record.board.size() <= 50 && record.path.size() <= 50);
  FUZZ_CHECK(record.options.size() <= 100 && record.tag.size() <= 75);
  FUZZ_CHECK(IsUpperCase(record.board.view()) && IsUpperCase(record.path.view()));
  FUZZ_CHECK(IsUpperCase(record.options.view()) && IsUpperCase(record.tag.view()));
  if (grammar.lines != LineRule::kSquishKeyword) FUZZ_CHECK(record.options.empty());
  FUZZ_CHECK(record.nodes.item_size() == static_cast<std::int16_t>(sizeof(NodeItem)));
  std::int32_t walked = 0;
  for (NodeItem* node = ListFirst(record.nodes); node != nullptr; node = ListNext(record.nodes)) {
    CheckNode(grammar, *node);
    ++walked;
  }
  FUZZ_CHECK(ListNext(record.nodes) == nullptr);
  FUZZ_CHECK(walked == record.nodes.count());
  FUZZ_CHECK(record.no_nodes == ListIsEmpty(record.nodes));
  FUZZ_CHECK(record.no_nodes == (walked == 0));
}

void CheckComment(const Grammar& grammar, std::string_view line, LineKind kind,
                  const Text255& comment) {
  if (grammar.lines != LineRule::kJMail) {
    FUZZ_CHECK(comment.empty());
    return;
  }
  if (kind != LineKind::kArea) return;  // a comment line leaves the comment text alone
  line = line.substr(0, Text255::kCapacity);
  std::size_t start = line.find(';');
  FUZZ_CHECK(comment.view() == (start == std::string_view::npos ? "" : line.substr(start)));
}

void ParseOneLine(const Grammar& grammar, std::string_view line, AreaRecord& record) {
  LineParser parser(grammar.parse, grammar.message_base);
  bool not_an_area = false;
  Text255 comment("left from before");
  parser.Parse(line, &not_an_area, &record, &comment);
  LineKind kind = KindOf(grammar, line);
  FUZZ_CHECK(not_an_area == (kind == LineKind::kNotAnArea));
  CheckComment(grammar, line, kind, comment);
  if (kind == LineKind::kArea) {
    CheckArea(grammar, record);
    ReleaseAreaRecord(record);
  }
  FUZZ_CHECK(IsEmptyState(record));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const Grammar& grammar : kGrammars) {
    AreaRecord record;
    std::string_view rest = bytes;
    while (true) {
      std::size_t end = rest.find('\n');
      ParseOneLine(grammar, rest.substr(0, end), record);
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  return 0;
}
