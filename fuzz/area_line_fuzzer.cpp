// Fuzz target: the areas-file line parsers of every processor, JMail over each message base.
//
// Each line of the input, cut as the line reader cuts a text file, goes to every parser, into one
// record per parser that is released after each area as a line source does it. A parse must agree
// with its flag: no area leaves the record empty, an area leaves a set-up node list whose count is
// what a walk finds and which is empty exactly when the no-nodes flag is set. Texts keep to their
// capacities, record texts are upper case, marks are what the grammar allows, and releasing empties
// the record. A plain model of the word positions (leading words, tag, options, node words up to
// the first empty one; blanks, tabs and commas separate) gives the tag, the node words, the Squish
// exclusions and the chain of addresses, and a tag that holds a control byte, "*", "?" or ":"
// makes the line no area; of the node words, those not written as addresses the chain reads are
// unparsed. A parse up to the tag, as the index makes it, agrees with the whole parse. Over the
// whole input as an areas file, each grammar's line source finds the areas that the lines as the
// text reader reads them give, without their leading blanks and tabs, the first line and the
// blank lines left out, each at its line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/text_model.h"
#include "kestrel/address.h"
#include "kestrel/area_record.h"
#include "kestrel/area_source.h"
#include "kestrel/line_areas.h"
#include "kestrel/parsers/area_links.h"
#include "kestrel/parsers/grammars.h"
#include "kestrel/parsers/line_parser.h"
#include "platform/text_file.h"
#include "test_support/platform/memory_file_system.h"
#include "toolkit/short_string.h"
#include "toolkit/text_util.h"

namespace {

using fuzzing::IsUpperCase;
using fuzzing::UpperModel;

enum class MarkRule { kNone, kExclusion, kAheadOfAddress };
// The message base a JMail parser reads its leading words by.
enum class Base { kNone, kHudson, kSquish, kJam };
// Which lines a grammar turns down before looking for an area.
enum class LineRule { kSquishKeyword, kSemicolonFirst, kJMail };

struct Grammar {
  kestrel::LineParseFunction parse;
  Base base;
  MarkRule marks;
  LineRule lines;
  bool skips_leading_blanks;  // QEcho takes blanks off the front itself
  kestrel::HeaderRule header;
  kestrel::LinksTest links;  // the processor's test for an area with links, for the origin line
};

constexpr kestrel::HeaderRule kFirstLine = kestrel::HeaderRule::kFirstLine;
constexpr kestrel::HeaderRule kOriginLine = kestrel::HeaderRule::kOriginLine;

constexpr Grammar kGrammars[] = {
    {kestrel::ParseSquishLine, Base::kNone, MarkRule::kExclusion, LineRule::kSquishKeyword, false,
     kestrel::HeaderRule::kNone, nullptr},
    {kestrel::ParseQMailLine, Base::kNone, MarkRule::kNone, LineRule::kSemicolonFirst, false,
     kOriginLine, kestrel::QMailLineHasLinks},
    {kestrel::ParseQEchoLine, Base::kNone, MarkRule::kNone, LineRule::kSemicolonFirst, true,
     kOriginLine, kestrel::QMailLineHasLinks},
    {kestrel::ParseZMailHLine, Base::kNone, MarkRule::kAheadOfAddress, LineRule::kSemicolonFirst,
     false, kOriginLine, kestrel::ZMailHLineHasLinks},
    {kestrel::ParseJMailHudsonLine, Base::kHudson, MarkRule::kAheadOfAddress, LineRule::kJMail,
     false, kFirstLine, nullptr},
    {kestrel::ParseJMailSquishLine, Base::kSquish, MarkRule::kAheadOfAddress, LineRule::kJMail,
     false, kFirstLine, nullptr},
    {kestrel::ParseJMailJamLine, Base::kJam, MarkRule::kAheadOfAddress, LineRule::kJMail, false,
     kFirstLine, nullptr},
};

bool IsEmptyState(kestrel::AreaRecord& record) {
  return !record.no_nodes && record.board.empty() && record.path.empty() &&
         record.options.empty() && record.tag.empty() && record.unparsed.empty() &&
         record.description.empty() && record.comment.empty() && ListIsEmpty(record.nodes) &&
         record.nodes.count() == 0 && record.nodes.item_size() == 0 &&
         ListFirst(record.nodes) == nullptr;
}

// What the grammar's own first test says of the line (its first 255 characters).
enum class LineKind { kEmpty, kNotAnArea, kArea };

LineKind FirstTestOf(const Grammar& grammar, std::string_view line) {
  if (grammar.skips_leading_blanks) {
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
  }
  line = line.substr(0, toolkit::Text255::kCapacity);
  if (grammar.lines == LineRule::kJMail) {
    return !line.empty() && line[0] == ';' ? LineKind::kNotAnArea : LineKind::kArea;
  }
  if (toolkit::IsEmptyText(line)) return LineKind::kEmpty;
  if (grammar.lines == LineRule::kSemicolonFirst) {
    return line[0] == ';' ? LineKind::kNotAnArea : LineKind::kArea;
  }
  bool keyword = line.size() > 8 && (line[8] == ' ' || line[8] == '\t') &&
                 toolkit::UpperCase(line.substr(0, 8)).view() == "ECHOAREA";
  return keyword ? LineKind::kArea : LineKind::kNotAnArea;
}

// What the model expects of an area line.
struct ModelArea {
  std::string whole_tag;  // the tag word before its cut to 75
  std::string tag;
  std::vector<std::string> node_words;  // every word in a node position
  std::vector<std::string> link_words;  // those that are written as addresses the chain reads
  std::vector<std::string> unparsed;    // the others
  std::vector<std::string> exclusions;  // Squish "-X" words
};

// The address text of a node word: for marked nodes, from the first "ALL", the first address
// character or the last character on.
std::string_view ModelAddressText(const Grammar& grammar, std::string_view word) {
  if (grammar.marks != MarkRule::kAheadOfAddress) return word;
  std::size_t stop = 0;
  while (stop + 1 < word.size() && word.substr(stop, 3) != "ALL" &&
         std::string_view("0123456789./:@").find(word[stop]) == std::string_view::npos) {
    ++stop;
  }
  return word.substr(stop);
}

// Splits the node words into links and unparsed words: a relative address needs a link before it.
void ModelLinks(const Grammar& grammar, ModelArea& area) {
  for (const std::string& word : area.node_words) {
    kestrel::AddressForm form = kestrel::FormOfAddressWord(ModelAddressText(grammar, word));
    bool links = form == kestrel::AddressForm::kWithNet ||
                 (form == kestrel::AddressForm::kShorthand && !area.link_words.empty());
    (links ? area.link_words : area.unparsed).push_back(word);
  }
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The words of an upper-cased line as the splitter's rules give them: leading blanks and tabs
// dropped, each run of them one separator, "," a separator too; a trailing run gives a last empty
// word.
std::vector<std::string> ModelWords(std::string_view text) {
  std::vector<std::string> words(1);
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(" \t")));
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (IsBlankOrTab(text[at]) && IsBlankOrTab(text[at - 1])) continue;
    if (IsBlankOrTab(text[at]) || text[at] == ',') {
      words.emplace_back();
    } else {
      words.back() += text[at];
    }
  }
  return words;
}

// Where the tag stands: after one leading word, or two when JMail's first word is "O" (and it
// does not begin with a character that the message base reads first).
std::size_t TagPosition(const Grammar& grammar, const std::string& first) {
  if (grammar.lines != LineRule::kJMail) return 1;
  char lead = first.empty() ? '\0' : first[0];
  if (grammar.base == Base::kSquish && (lead == '$' || lead == '#')) return 1;
  if (grammar.base == Base::kJam && lead == '$') return 1;
  return first == "O" ? 2 : 1;
}

ModelArea ModelOf(const Grammar& grammar, std::string_view line) {
  if (grammar.skips_leading_blanks) {
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
  }
  line = line.substr(0, toolkit::Text255::kCapacity);
  if (grammar.lines == LineRule::kJMail) line = line.substr(0, line.find(';'));
  std::vector<std::string> words = ModelWords(UpperModel(line));
  auto word = [&words](std::size_t at) { return at < words.size() ? words[at] : std::string(); };
  ModelArea area;
  std::size_t at = TagPosition(grammar, word(0));
  area.whole_tag = word(at++);
  area.tag = area.whole_tag.substr(0, 75);
  if (grammar.lines == LineRule::kSquishKeyword) {
    for (++at; !toolkit::IsEmptyText(word(at)) && word(at)[0] == '-'; ++at) {
      if (word(at).size() >= 2 && word(at)[1] == 'X') area.exclusions.push_back(word(at));
    }
  }
  for (; !toolkit::IsEmptyText(word(at)); ++at) area.node_words.push_back(word(at));
  ModelLinks(grammar, area);
  return area;
}

// What the grammar makes of the line: its first test, then the tag rule.
LineKind KindOf(const Grammar& grammar, std::string_view line) {
  LineKind kind = FirstTestOf(grammar, line);
  if (kind == LineKind::kArea && !fuzzing::HoldsNoTagByte(ModelOf(grammar, line).whole_tag)) {
    return LineKind::kNotAnArea;
  }
  return kind;
}

bool IsMarked(const ModelArea& model, const kestrel::Address& address) {
  for (const std::string& exclusion : model.exclusions) {
    if (kestrel::SameAddress(address,
                             kestrel::ParseAddress(exclusion.substr(2), kestrel::kEmptyAddress)))
      return true;
  }
  return false;
}

bool SameFlags(const kestrel::Address& a, const kestrel::Address& b) {
  return a.all_zones == b.all_zones && a.all_nets == b.all_nets && a.all_nodes == b.all_nodes &&
         a.all_points == b.all_points;
}

// The node's mark and address against its word and the address before it.
void CheckNodeWord(const Grammar& grammar, const ModelArea& model, std::string_view word,
                   const kestrel::NodeItem& node, const kestrel::Address& previous) {
  std::string_view mark = node.mark.view();
  if (grammar.marks == MarkRule::kExclusion) {
    FUZZ_CHECK(mark.empty() == !IsMarked(model, node.address));
  }
  std::string_view address_text = word;
  if (grammar.marks == MarkRule::kAheadOfAddress) {
    FUZZ_CHECK(word.starts_with(mark) && (mark.empty() || mark.size() < word.size()));
    for (char c : mark) FUZZ_CHECK(!kestrel::IsAddressCharacter(c));
    FUZZ_CHECK(mark.find("ALL") == std::string_view::npos);
    if (mark.size() == kestrel::MarkText::kCapacity)
      return;  // the mark may have been cut: text unknown
    address_text.remove_prefix(mark.size());
  }
  kestrel::Address expected = kestrel::ParseAddress(address_text, previous);
  FUZZ_CHECK(kestrel::SameAddress(node.address, expected) && SameFlags(node.address, expected));
}

void CheckNode(const Grammar& grammar, const kestrel::NodeItem& node) {
  FUZZ_CHECK(node.mark.size() <= 10);
  FUZZ_CHECK(IsUpperCase(node.mark.view()));
  if (grammar.marks == MarkRule::kNone) FUZZ_CHECK(node.mark.empty());
  if (grammar.marks == MarkRule::kExclusion) {
    FUZZ_CHECK(node.mark.empty() || node.mark.view() == "X");
  }
  FUZZ_CHECK(node.excluded == (grammar.marks == MarkRule::kExclusion && !node.mark.empty()));
  const kestrel::Address& address = node.address;
  FUZZ_CHECK(address.domain.size() <= 8 && IsUpperCase(address.domain.view()));
  FUZZ_CHECK(address.all_zones + address.all_nets + address.all_nodes + address.all_points <= 1);
}

void CheckArea(const Grammar& grammar, std::string_view line, kestrel::AreaRecord& record) {
  ModelArea model = ModelOf(grammar, line);
  FUZZ_CHECK(record.tag.view() == model.tag);
  FUZZ_CHECK(record.tag.size() <= 75);
  FUZZ_CHECK(IsUpperCase(record.board.view()) && IsUpperCase(record.path.view()));
  FUZZ_CHECK(IsUpperCase(record.options) && IsUpperCase(record.tag.view()));
  FUZZ_CHECK(record.description.empty() && record.comment.empty());
  if (grammar.lines != LineRule::kSquishKeyword) FUZZ_CHECK(record.options.empty());
  FUZZ_CHECK(record.nodes.item_size() == static_cast<std::int16_t>(sizeof(kestrel::NodeItem)));
  std::int32_t walked = 0;
  kestrel::Address previous = kestrel::kEmptyAddress;
  for (kestrel::NodeItem* node = ListFirst(record.nodes); node != nullptr;
       node = ListNext(record.nodes)) {
    CheckNode(grammar, *node);
    FUZZ_CHECK(static_cast<std::size_t>(walked) < model.link_words.size());
    CheckNodeWord(grammar, model, model.link_words[walked], *node, previous);
    previous = node->address;
    ++walked;
  }
  FUZZ_CHECK(static_cast<std::size_t>(walked) == model.link_words.size());
  FUZZ_CHECK(ListNext(record.nodes) == nullptr);
  FUZZ_CHECK(walked == record.nodes.count());
  FUZZ_CHECK(record.unparsed == model.unparsed);
  FUZZ_CHECK(record.no_nodes == model.node_words.empty());
}

void CheckComment(const Grammar& grammar, std::string_view line, LineKind kind,
                  const toolkit::Text255& comment) {
  if (grammar.lines != LineRule::kJMail) {
    FUZZ_CHECK(comment.empty());
    return;
  }
  if (kind != LineKind::kArea) return;  // a comment line leaves the comment text alone
  line = line.substr(0, toolkit::Text255::kCapacity);
  std::size_t start = line.find(';');
  FUZZ_CHECK(comment.view() == (start == std::string_view::npos ? "" : line.substr(start)));
}

// A parse up to the tag against the whole parse of the same line: the same decision, comment, tag
// and fields before the tag (Squish's path follows it), nothing after it, no node list set up.
void CheckUpToTag(const Grammar& grammar, bool is_area, const toolkit::Text255& comment,
                  const kestrel::AreaRecord& whole, std::string_view line,
                  kestrel::AreaRecord& record) {
  toolkit::Text255 tag_comment("left from before");
  FUZZ_CHECK(grammar.parse(line, kestrel::ParseDepth::kUpToTag, &record, &tag_comment) == is_area);
  FUZZ_CHECK(tag_comment == comment);
  if (!is_area) return;
  FUZZ_CHECK(record.tag.view() == whole.tag.view() && record.board == whole.board);
  bool path_after_tag = grammar.lines == LineRule::kSquishKeyword;
  FUZZ_CHECK(record.path.view() == (path_after_tag ? std::string_view() : whole.path.view()));
  FUZZ_CHECK(record.options.empty() && !record.no_nodes && record.nodes.item_size() == 0);
  FUZZ_CHECK(record.unparsed.empty());
  kestrel::ReleaseAreaRecord(record);
}

void ParseOneLine(const Grammar& grammar, std::string_view line, kestrel::AreaRecord& record,
                  kestrel::AreaRecord& up_to_tag) {
  toolkit::Text255 comment("left from before");
  bool is_area = grammar.parse(line, kestrel::ParseDepth::kWholeRecord, &record, &comment);
  LineKind kind = KindOf(grammar, line);
  FUZZ_CHECK(is_area == (kind == LineKind::kArea));
  CheckComment(grammar, line, kind, comment);
  CheckUpToTag(grammar, is_area, comment, record, line, up_to_tag);
  if (kind == LineKind::kArea) {
    CheckArea(grammar, line, record);
    kestrel::ReleaseAreaRecord(record);
  }
  FUZZ_CHECK(IsEmptyState(record) && IsEmptyState(up_to_tag));
}

// The empty test, plainly: the text compares not above a single blank.
bool IsBlankModel(std::string_view text) {
  return text.empty() || static_cast<unsigned char>(text[0]) < 0x20 || text == " ";
}

// "LINE TAG" for each area of the file as the model finds it: every line but the header that is
// not blank without its leading blanks and tabs, and that the grammar takes. The header is the
// first line, none, or the first line that is neither empty nor a ";" comment once its leading
// blanks and tabs are gone, when the processor's links test says it is no area with links.
std::vector<std::string> ModelAreas(const Grammar& grammar, std::string_view bytes, bool* ok) {
  std::vector<std::string> areas;
  testing_support::MemoryFileSystem fs;
  fs.WriteFile("model", bytes);
  std::unique_ptr<platform::File> file;
  FUZZ_CHECK(fs.OpenRead("model", &file).ok());
  platform::TextReader reader(std::move(file));
  kestrel::AreaRecord record;
  toolkit::Text255 comment;
  std::string_view line;
  bool origin_open = grammar.header == kOriginLine;
  for (long number = 1; reader.ReadLine(&line); ++number) {
    if (number == 1 && grammar.header == kFirstLine) continue;
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
    if (origin_open && !line.empty() && line[0] != ';') {
      origin_open = false;
      if (!grammar.links(line)) continue;
    }
    if (IsBlankModel(line)) continue;
    if (!grammar.parse(line, kestrel::ParseDepth::kUpToTag, &record, &comment)) continue;
    areas.push_back(std::to_string(number) + " " + record.tag.str());
    kestrel::ReleaseAreaRecord(record);
  }
  *ok = reader.status().ok();
  return areas;
}

void CheckLineSource(const Grammar& grammar, std::string_view bytes) {
  testing_support::MemoryFileSystem fs;
  fs.SetReadChunk(3);
  fs.WriteFile("areas", bytes);
  std::vector<std::string> areas;
  platform::Status status = kestrel::ReadAreaLines(
      {grammar.parse, grammar.header, grammar.links},
      {.fs = fs, .file = "areas", .depth = kestrel::ParseDepth::kUpToTag},
      [&areas](const kestrel::AreaRecord& record, const kestrel::AreaPlace& place) {
        FUZZ_CHECK(place.file == "areas" && ListIsEmpty(record.nodes));
        areas.push_back(std::to_string(place.line_number) + " " + record.tag.str());
        return platform::Status::Ok();
      });
  bool ok = false;
  FUZZ_CHECK(areas == ModelAreas(grammar, bytes, &ok));
  FUZZ_CHECK(status.ok() == ok);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const Grammar& grammar : kGrammars) {
    kestrel::AreaRecord record;
    kestrel::AreaRecord up_to_tag;
    for (const std::string& line : fuzzing::ModelLines(bytes)) {
      ParseOneLine(grammar, line, record, up_to_tag);
    }
    CheckLineSource(grammar, bytes);
  }
  return 0;
}
