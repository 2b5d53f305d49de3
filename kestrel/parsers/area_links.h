// Areas with links: an area line whose last words, after its tag and any options, read as FTN
// addresses (kestrel/address.h), at least one of them with a net: "1:234/5 6 7", "5025/8.51 18".
// It is what tells an areas file of the AREAS.BBS family or of JMail from any other text, and an
// area from the origin line of such a file. Pure functions on one line, as a grammar gets it.
#ifndef KESTREL_PARSERS_AREA_LINKS_H_
#define KESTREL_PARSERS_AREA_LINKS_H_

#include <string_view>

#include "kestrel/parsers/line_parser.h"

namespace kestrel {

// A grammar's test of one line that it reads as an area: true when the area has links.
using LinksTest = bool (*)(std::string_view line);

// True when the words of the line (its first 255 characters) after its first `tag_word` words
// end with a run of words that read as addresses, with kAheadOfAddress after their mark
// characters, and one of that run has a net. Blanks, tabs and commas separate the words.
bool EndsWithLinks(std::string_view line, int tag_word, NodeMarks marks);

// The tests of the grammars: QMail's and QEcho's nodes carry no marks, ZMailH's do; JMail's come
// before a trailing ";" comment, after the tag, which is the third word after "O" and its path.
bool QMailLineHasLinks(std::string_view line);
bool ZMailHLineHasLinks(std::string_view line);
bool JMailLineHasLinks(std::string_view line);

}  // namespace kestrel

#endif  // KESTREL_PARSERS_AREA_LINKS_H_
