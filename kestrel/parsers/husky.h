// The echo-area line of a fidoconfig file, the configuration of today's Unix tossers: of the
// lines that the preprocessor (husky_config) hands on, only "EchoArea TAG PATH ..." lines are echo
// areas. The record gets the tag (enclosing quotes removed, upper-cased, cut to 75) and the path;
// its node list stays empty, since the key file needs only the tag.
#ifndef KESTREL_PARSERS_HUSKY_H_
#define KESTREL_PARSERS_HUSKY_H_

#include <string_view>

#include "kestrel/area_record.h"

namespace kestrel {

enum class HuskyLineKind { kNotAnArea, kArea, kNoTag };

// Reads one preprocessed line. For an echo area the record is put into its empty state and
// filled; kNoTag is an "EchoArea" line without a tag.
HuskyLineKind ParseHuskyLine(std::string_view line, AreaRecord* record);

}  // namespace kestrel

#endif  // KESTREL_PARSERS_HUSKY_H_
