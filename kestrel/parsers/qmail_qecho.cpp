// QMail and QEcho area lines: no keyword; the first word is QMail's message path or QEcho's board.
#include <cstddef>

#include "kestrel/parsers/grammars.h"

namespace kestrel {

bool ParseQMailLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                    toolkit::Text255* comment) {
  return ParseLeadWordLine(line, &AreaRecord::path, NodeMarks::kNone, depth, record, comment);
}

bool ParseQEchoLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                    toolkit::Text255* comment) {
  std::size_t start = line.find_first_not_of(kSeparatingBlanks);
  line.remove_prefix(start == std::string_view::npos ? line.size() : start);
  return ParseLeadWordLine(line, &AreaRecord::board, NodeMarks::kNone, depth, record, comment);
}

}  // namespace kestrel
