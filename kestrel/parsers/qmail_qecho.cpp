// QMail and QEcho area lines: no keyword; the first word is QMail's message path or QEcho's board.
#include <cstddef>

#include "kestrel/parsers/grammars.h"

void ParseQMailLine(std::string_view line, MessageBaseKind, bool* not_an_area, AreaRecord* record,
                    Text255* comment) {
  ParseLeadWordLine(line, &AreaRecord::path, NodeMarks::kNone, not_an_area, record, comment);
}

void ParseQEchoLine(std::string_view line, MessageBaseKind, bool* not_an_area, AreaRecord* record,
                    Text255* comment) {
  std::size_t start = line.find_first_not_of(' ');
  line.remove_prefix(start == std::string_view::npos ? line.size() : start);
  ParseLeadWordLine(line, &AreaRecord::board, NodeMarks::kNone, not_an_area, record, comment);
}
