// The echo-area line of a fidoconfig file, the configuration of today's Unix tossers: of the
// lines that the preprocessor (husky_config) hands on, only "EchoArea TAG PATH ..." lines are echo
// areas. The record gets the tag (enclosing quotes removed, upper-cased, cut to 75) and the path,
// as written; a whole parse reads the words after the path too, which are options, message base
// words and links in any order:
//
// - a word that begins with "-" is an option. Those of HuskyValueOptions() take the next word as
//   their value, which is never a link; a value that begins with a double quote runs to the next
//   one, blanks included. -b's value is the area's message base (the record's board), -d's,
//   without its quotes, its description. Options and their values go to the record's options as
//   written, one blank between them.
// - "Squish", "Jam" or "Passthrough" (any letter case) names the message base too.
// - a word written as an address is a link, read in a chain as the nodes of an areas file are.
// - any other word goes to the unparsed words, as it stands.
#ifndef KESTREL_PARSERS_HUSKY_H_
#define KESTREL_PARSERS_HUSKY_H_

#include <span>
#include <string_view>

#include "kestrel/area_record.h"
#include "kestrel/parsers/line_parser.h"

namespace kestrel {

enum class HuskyLineKind { kNotAnArea, kArea, kNoTag };

// Reads one preprocessed line to the depth given (up to the tag: the tag and the path). For an
// echo area the record is put into its empty state and filled; kNoTag is an "EchoArea" line
// without a tag.
HuskyLineKind ParseHuskyLine(std::string_view line, ParseDepth depth, AreaRecord* record);

// The options of an EchoArea line that take a value, without their "-", as the real files write
// them; they match in any letter case.
std::span<const std::string_view> HuskyValueOptions();

}  // namespace kestrel

#endif  // KESTREL_PARSERS_HUSKY_H_
