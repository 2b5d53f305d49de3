// Squish 1.0 area lines: "ECHOAREA tag path", option words beginning with "-", then the nodes.
// Options "-X" name excluded nodes: they are read against the empty address, never chained, and
// every node equal to one gets the mark "X" and is excluded.
#include <string_view>

#include "kestrel/address.h"
#include "kestrel/item_list.h"
#include "kestrel/parsers/grammars.h"
#include "toolkit/text_util.h"

namespace kestrel {

namespace {

constexpr std::string_view kKeyword = "ECHOAREA";  // followed by a blank or a tab

// True when the line begins with the keyword, in any letter case, and a blank or a tab.
bool BeginsWithKeyword(std::string_view text) {
  if (text.size() <= kKeyword.size()) return false;
  char after = text[kKeyword.size()];
  return (after == ' ' || after == '\t') &&
         toolkit::UpperCased<kKeyword.size()>(text).view() == kKeyword;
}

bool IsExclusion(std::string_view word) {
  return word.size() >= 2 && (word[1] == 'X' || word[1] == 'x');
}

// Reads option words until the first empty word or one not beginning with "-", and returns that
// word (a view into the working line). Exclusions go to the list, the other options to the
// record, one blank between them.
std::string_view ReadOptionWords(WordSplitter& words, std::string_view working_line,
                                 ItemList<Address>& exclusions, AreaRecord* record) {
  ListInit(exclusions);
  std::string_view word = words.NextWordView(working_line);
  for (; !toolkit::IsEmptyText(word) && word[0] == '-'; word = words.NextWordView(working_line)) {
    if (IsExclusion(word)) {
      *ListAppend(exclusions) = ParseAddress(word.substr(2), kEmptyAddress);
    } else {
      if (!record->options.empty()) record->options += ' ';
      record->options += word;
    }
  }
  return word;
}

void MarkExcludedNodes(ItemList<Address>& exclusions, ItemList<NodeItem>& nodes) {
  for (Address* excluded = ListFirst(exclusions); excluded != nullptr;
       excluded = ListNext(exclusions)) {
    for (NodeItem* node = ListFirst(nodes); node != nullptr; node = ListNext(nodes)) {
      if (!SameAddress(node->address, *excluded)) continue;
      node->mark = "X";
      node->excluded = true;
    }
  }
}

}  // namespace

bool ParseSquishLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                     toolkit::Text255* comment) {
  comment->Clear();
  std::string_view text = line.substr(0, toolkit::Text255::kCapacity);
  if (toolkit::IsEmptyText(text)) return false;
  if (!BeginsWithKeyword(text)) return false;
  WordSplitter words;
  toolkit::Text255 working = BeginUpperCaseWords(words, text, depth, 2);
  words.NextWordView(working);  // the keyword
  std::string_view tag = words.NextWordView(working);
  if (!MayBeAreaTag(tag)) return false;
  ReleaseAreaRecord(*record);
  record->tag = tag;
  if (depth == ParseDepth::kUpToTag) return true;
  record->path = words.NextWordView(working);
  ItemList<Address> exclusions;  // lives for this line only
  std::string_view first_node = ReadOptionWords(words, working, exclusions, record);
  ReadNodeWords(words, working, first_node, NodeMarks::kNone, record);
  MarkExcludedNodes(exclusions, record->nodes);
  return true;
}

}  // namespace kestrel
