// ZMailH 1.25 area lines: "board tag nodes" with mark characters ahead of each node's address.
#include "kestrel/parsers/grammars.h"

void ParseZMailHLine(std::string_view line, MessageBaseKind, bool* not_an_area, AreaRecord* record,
                     Text255* comment) {
  ParseLeadWordLine(line, &AreaRecord::board, NodeMarks::kAheadOfAddress, not_an_area, record,
                    comment);
}
