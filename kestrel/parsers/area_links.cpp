/*
 * Tells whether a line ends in node addresses by reading its words from the last one back. The
 * grammar tests choose how many leading words to skip and whether marks may precede an address,
 * then share that one walk. Nothing is kept between calls.
 */
#include "kestrel/parsers/area_links.h"

#include <algorithm>
#include <cstddef>

#include "kestrel/address.h"
#include "kestrel/words.h"

namespace kestrel {

namespace {

constexpr std::string_view kWordEnds = " \t,";

// The form of a node word as an address, after its mark where the grammar's nodes carry one.
AddressForm NodeWordForm(std::string_view word, NodeMarks marks) {
  if (marks == NodeMarks::kAheadOfAddress) {
    MarkText mark;
    SplitNodeMark(word, &mark, &word);
  }
  return FormOfAddressWord(word);
}

}  // namespace

bool EndsWithLinks(std::string_view line, int tag_word, NodeMarks marks) {
  std::string_view text = line.substr(0, toolkit::Text255::kCapacity);
  std::string_view after_tag = text.substr(TextOfFirstWords(text, tag_word).size());
  bool with_net = false;
  // From the last word back, while each reads as an address.
  for (std::size_t end = after_tag.find_last_not_of(kWordEnds); end != std::string_view::npos;) {
    std::size_t begin = after_tag.find_last_of(kWordEnds, end);
    begin = begin == std::string_view::npos ? 0 : begin + 1;
    AddressForm form = NodeWordForm(after_tag.substr(begin, end + 1 - begin), marks);
    // In "-d "Fido Linux" 2:2452/110.90 .99" the walk takes .99 and the address, then stops at
    // Linux", so options ahead of the nodes do no harm.
    if (form == AddressForm::kNone) break;
    with_net = with_net || form == AddressForm::kWithNet;
    // At 0, begin - 1 would wrap to npos and start the search again from the end, without end.
    if (begin == 0) break;
    end = after_tag.find_last_not_of(kWordEnds, begin - 1);
  }
  return with_net;
}

bool QMailLineHasLinks(std::string_view line) {
  return EndsWithLinks(line, 2, NodeMarks::kNone);
}

bool ZMailHLineHasLinks(std::string_view line) {
  return EndsWithLinks(line, 2, NodeMarks::kAheadOfAddress);
}

bool JMailLineHasLinks(std::string_view line) {
  // Cut before words are counted, so an address in the comment is no link; without a ";" the whole
  // line stays.
  line = line.substr(0, line.find(';'));
  std::string_view first = TextOfFirstWords(line, 1);
  // The min keeps remove_prefix within bounds when no word is found.
  first.remove_prefix(std::min(first.find_first_not_of(kSeparatingBlanks), first.size()));
  bool other_board = first == "O" || first == "o";
  return EndsWithLinks(line, other_board ? 3 : 2, NodeMarks::kAheadOfAddress);
}

}  // namespace kestrel
