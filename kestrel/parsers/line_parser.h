// The shape every areas-file line parser has, and the pieces of node-list reading that several
// grammars share.
//
// A line parser takes one line (it works on its own copy of the first 255 characters) and returns
// true when the line defines an echo area; it then puts the area record into its empty state and
// fills it, whole or only up to the tag. A line that defines no area, an empty one included, leaves
// the record as it was. The comment text receives a trailing comment where the grammar has one,
// else it is left empty. Parsers never touch a file or the console and have no error result.
#ifndef KESTREL_PARSERS_LINE_PARSER_H_
#define KESTREL_PARSERS_LINE_PARSER_H_

#include <string_view>

#include "kestrel/address.h"
#include "kestrel/area_record.h"
#include "kestrel/words.h"
#include "toolkit/echo_tag.h"
#include "toolkit/short_string.h"

namespace kestrel {

// How much of an area line a parse reads. kUpToTag, all that the index needs, stops after the
// tag: the decision, the comment, the tag and the fields before it are those of kWholeRecord, the
// fields after it stay empty and the node list is not set up.
enum class ParseDepth : bool { kWholeRecord, kUpToTag };

using LineParseFunction = bool (*)(std::string_view line, ParseDepth depth, AreaRecord* record,
                                   toolkit::Text255* comment);

// The working line (WordSplitter::BeginWords) of the text upper-cased, as every grammar reads it.
// A parse up to the tag, whose tag is word `tag_word` at the latest, takes only the text of the
// words up to it (TextOfFirstWords): the words after it are empty.
toolkit::Text255 BeginUpperCaseWords(WordSplitter& words, std::string_view text);
toolkit::Text255 BeginUpperCaseWords(WordSplitter& words, std::string_view text, ParseDepth depth,
                                     int tag_word);

// True when the word that stands where a line's tag stands leaves the line an area: an empty word
// (an area line without a tag, which is kept) or one that the echo-tag rule allows. The whole
// word counts, before the cut to a tag's 75 characters.
inline bool MayBeAreaTag(std::string_view word) {
  return toolkit::FirstNoTagByte(word) == word.size();
}

// How the node words of a grammar carry marks.
enum class NodeMarks : bool { kNone, kAheadOfAddress };

// Splits the mark characters off a node word: the mark runs up to the first "ALL", the first
// address character or the word's last character, whichever comes first (kept to 10 characters);
// a word that stops at its first character has no mark. *address_text gets the rest of the word.
void SplitNodeMark(std::string_view word, MarkText* mark, std::string_view* address_text);

// The chain of a line's node addresses: each is read against the node before it, the first
// against the empty address.
class NodeChain {
 public:
  // Appends the node item of the address text, with its mark, when the text is written as an
  // address that the chain can read: with its net, or relative to a node before it. False, and
  // nothing appended, for any other text.
  bool Link(std::string_view address_text, const MarkText& mark, AreaRecord* record);

 private:
  Address previous_ = kEmptyAddress;
  bool linked_ = false;
};

// Sets the record's node list up and reads node words, starting with `word`, until an empty one.
// A word whose address (after its mark) is written as one becomes a node item read against the
// node before it (the first against the empty address); one written relative to the node before
// it needs a node before it. Any other word goes whole to the unparsed words and is no link in
// the chain. When `word` itself is empty the no-nodes flag is set instead.
void ReadNodeWords(WordSplitter& words, std::string_view working_line, std::string_view word,
                   NodeMarks marks, AreaRecord* record);

// The keyword-free grammar of QMail, QEcho and ZMailH: a line beginning with ";" is no area; any
// other line that is not empty and whose tag may be one is: its first word goes to `first_word`,
// the second is the tag and the rest are nodes.
bool ParseLeadWordLine(std::string_view line, toolkit::Text255 AreaRecord::*first_word,
                       NodeMarks marks, ParseDepth depth, AreaRecord* record,
                       toolkit::Text255* comment);

}  // namespace kestrel

#endif  // KESTREL_PARSERS_LINE_PARSER_H_
