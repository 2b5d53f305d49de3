// The line parsers of the mail processors, one source per grammar, each of the LineParseFunction
// shape (line_parser.h). In every grammar blanks and tabs separate words, and a line whose tag is
// no echo tag (MayBeAreaTag) is no area. JMail reads its leading words by the message base that holds its areas,
// so it has one parser for each.
#ifndef KESTREL_PARSERS_GRAMMARS_H_
#define KESTREL_PARSERS_GRAMMARS_H_

#include <string_view>

#include "kestrel/area_record.h"
#include "kestrel/parsers/line_parser.h"
#include "toolkit/short_string.h"

namespace kestrel {

// Squish 1.0: "ECHOAREA tag path [-options] [-Xaddress] nodes", keyword in any letter case and
// followed by a blank or a tab; nodes that an exclusion names get the mark "X".
bool ParseSquishLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                     toolkit::Text255* comment);

// QMail: "path tag nodes"; QEcho: "board tag nodes". A ";" counts only as the first character.
bool ParseQMailLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                    toolkit::Text255* comment);
bool ParseQEchoLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                    toolkit::Text255* comment);

// ZMailH 1.25: "board tag nodes", each node with optional mark characters ahead of its address.
bool ParseZMailHLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                     toolkit::Text255* comment);

// JMail 2.10 and 2.80 over a Hudson, Squish or JAM message base: leading words as the base places
// an area, then the tag and marked nodes; a later ";" starts a trailing comment, kept in the
// line's own letter case.
bool ParseJMailHudsonLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                          toolkit::Text255* comment);
bool ParseJMailSquishLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                          toolkit::Text255* comment);
bool ParseJMailJamLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                       toolkit::Text255* comment);

}  // namespace kestrel

#endif  // KESTREL_PARSERS_GRAMMARS_H_
