/*
 * Holds the steps that areas-file grammars share: upper-casing a line into words, splitting marks
 * from node words and chaining the addresses. ParseLeadWordLine shows the order: start the words,
 * check the tag, reset the record, then let ReadNodeWords pass each remaining word to
 * NodeChain::Link.
 */
#include "kestrel/parsers/line_parser.h"

#include <cstddef>

#include "kestrel/address.h"
#include "toolkit/text_util.h"

namespace kestrel {

toolkit::Text255 BeginUpperCaseWords(WordSplitter& words, std::string_view text) {
  char upper[toolkit::Text255::kCapacity];
  return words.BeginWords(
      std::string_view(upper, toolkit::UpperCaseInto(text, upper, sizeof upper)));
}

toolkit::Text255 BeginUpperCaseWords(WordSplitter& words, std::string_view text, ParseDepth depth,
                                     int tag_word) {
  if (depth == ParseDepth::kUpToTag) text = TextOfFirstWords(text, tag_word);
  return BeginUpperCaseWords(words, text);
}

void SplitNodeMark(std::string_view word, MarkText* mark, std::string_view* address_text) {
  std::size_t stop = 0;
  // For "!W7" the loop passes "!" and "W" and stops at the digit, giving mark "!W" and address
  // "7".
  while (stop + 1 < word.size() && word.substr(stop, 3) != "ALL" &&
         !IsAddressCharacter(word[stop])) {
    ++stop;
  }
  *mark = word.substr(0, stop);
  *address_text = word.substr(stop);
}

void ReadNodeWords(WordSplitter& words, std::string_view working_line, std::string_view word,
                   NodeMarks marks, AreaRecord* record) {
  // The list is set up before the early return, so a line without nodes still has a valid empty
  // list.
  ListInit(record->nodes);
  if (toolkit::IsEmptyText(word)) {
    record->no_nodes = true;
    return;
  }
  NodeChain chain;
  for (std::string_view next = word; !toolkit::IsEmptyText(next);
       next = words.NextWordView(working_line)) {
    MarkText mark;
    std::string_view address_text = next;
    if (marks == NodeMarks::kAheadOfAddress) SplitNodeMark(next, &mark, &address_text);
    if (!chain.Link(address_text, mark, record)) record->unparsed.emplace_back(next);
  }
}

bool NodeChain::Link(std::string_view address_text, const MarkText& mark, AreaRecord* record) {
  AddressForm form = FormOfAddressWord(address_text);
  // Refusing before the append leaves list and chain untouched.
  if (form == AddressForm::kNone || (form == AddressForm::kShorthand && !linked_)) return false;
  NodeItem* item = ListAppend(record->nodes);
  item->mark = mark;
  item->address = ParseAddress(address_text, previous_);
  // The completed address is stored, not the text: after 1:234/5 and 6, a following .2 belongs to
  // 1:234/6.
  previous_ = item->address;
  linked_ = true;
  return true;
}

bool ParseLeadWordLine(std::string_view line, toolkit::Text255 AreaRecord::*first_word,
                       NodeMarks marks, ParseDepth depth, AreaRecord* record,
                       toolkit::Text255* comment) {
  // Cleared ahead of the checks, so rejected lines empty it too.
  comment->Clear();
  std::string_view text = line.substr(0, toolkit::Text255::kCapacity);
  if (toolkit::IsEmptyText(text)) return false;
  if (text[0] == ';') return false;
  WordSplitter words;
  toolkit::Text255 working = BeginUpperCaseWords(words, text, depth, 2);
  std::string_view lead = words.NextWordView(working);
  std::string_view tag = words.NextWordView(working);
  // This must precede the release, or a rejected line would wipe the caller's record.
  if (!MayBeAreaTag(tag)) return false;
  ReleaseAreaRecord(*record);
  record->*first_word = lead;
  record->tag = tag;
  if (depth == ParseDepth::kUpToTag) return true;
  ReadNodeWords(words, working, words.NextWordView(working), marks, record);
  return true;
}

}  // namespace kestrel
