// ZMailH 1.25 area lines: "board tag nodes" with mark characters ahead of each node's address.
#include "kestrel/parsers/grammars.h"

namespace kestrel {

bool ParseZMailHLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                     toolkit::Text255* comment) {
  return ParseLeadWordLine(line, &AreaRecord::board, NodeMarks::kAheadOfAddress, depth, record,
                           comment);
}

}  // namespace kestrel
